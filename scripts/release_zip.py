#!/usr/bin/env python3
"""Writes a release zip that depends only on the files' contents.

usage: release_zip.py ZIP NAME=FILE ...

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


def main(argv):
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
