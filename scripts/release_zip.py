#!/usr/bin/env python3
"""Writes a release zip that depends only on the files' contents.

usage: release_zip.py ZIP NAME=FILE ...
       release_zip.py --release SOURCE_DIR ZIP   (the release's entries, release_entries below)

The zip holds each FILE under NAME, plus SHA256SUMS (sha256sum's format) listing them all.
Entries are sorted by name and carry a fixed date and fixed permissions; all are deflated at
level 9. So the same files give the same zip, byte for byte. Beside it, ZIP.sha256 holds the
zip's own SHA-256 in the same format, for checking the download before it is unpacked.
"""
import hashlib
import os
import sys
import zipfile

FIXED_DATE = (1980, 1, 1, 0, 0, 0)  # the earliest date a zip can hold


def entry(name, executable):
    info = zipfile.ZipInfo(name, date_time=FIXED_DATE)
    info.create_system = 3  # Unix, so that the permissions below are read as such
    info.external_attr = (0o100755 if executable else 0o100644) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


# The controller and its pre-flight check, of each width.
PRODUCT_PROGRAMS = ["setcontrol", "setcontrol-check"]
# The acceptance kit and the stand-ins it lays out, beside the controller of each width.
KIT_PROGRAMS = ["setcontrol-accept", "nuvor_standin", "ravolinex_standin", "record_shell"]


def release_entries(top):
    """[(name in the zip, file)] of the release, from the source tree and its release builds."""
    entries = []
    for width in ("x64", "x86"):
        for program in [*PRODUCT_PROGRAMS, *KIT_PROGRAMS]:
            entries.append((f"{width}/{program}.exe", os.path.join(top, "build", f"release-{width}", "bin", f"{program}.exe")))
    entries.append(("setcontrol-accept.wsb", os.path.join(top, "kit", "setcontrol-accept.wsb")))
    entries.append(("operators.md", os.path.join(top, "docs", "operators.md")))
    entries.append(("CHANGELOG.md", os.path.join(top, "CHANGELOG.md")))
    for name in sorted(os.listdir(os.path.join(top, "examples"))):
        entries.append((f"examples/{name}", os.path.join(top, "examples", name)))
    return entries


def main(argv):
    if len(argv) == 4 and argv[1] == "--release":
        items = [f"{name}={path}" for name, path in release_entries(argv[2])]
        argv = [argv[0], argv[3], *items]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    zip_path = argv[1]
    contents = {}
    for item in argv[2:]:
        name, _, path = item.partition("=")
        with open(path, "rb") as f:
            contents[name] = f.read()
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in sorted(contents.items()))
    contents["SHA256SUMS"] = sums.encode()
    partial = zip_path + ".partial"
    with zipfile.ZipFile(partial, "w") as z:
        for name in sorted(contents):
            z.writestr(entry(name, name.endswith(".exe")), contents[name], compresslevel=9)
    os.replace(partial, zip_path)
    with open(zip_path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(zip_path + ".sha256", "w", encoding="ascii", newline="\n") as f:
        f.write(f"{digest}  {os.path.basename(zip_path)}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
