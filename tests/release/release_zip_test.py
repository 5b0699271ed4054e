#!/usr/bin/env python3
"""The release zip: what scripts/release_zip.py writes and what scripts/release.sh packs.

usage: release_zip_test.py SOURCE_DIR

- a zip made from files written here holds each one under its name, byte for byte, with
  SHA256SUMS listing them, and the same files give the same zip again;
- ZIP.sha256 beside it names the zip with its SHA-256, in the format `sha256sum -c` reads;
- the release's entries (release_zip.release_entries, which scripts/release.sh packs): both
  widths of the controller and of its pre-flight check, the acceptance kit and its stand-ins beside each, the kit's Windows
  Sandbox pattern, the guide, the changelog and every file of examples/ under its name;
- the sandbox pattern maps the kit read-only and a results folder writable, and runs the kit
  at logon with its report and output in the results folder.
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE = sys.argv.pop(1)
RELEASE_ZIP = os.path.join(SOURCE, "scripts", "release_zip.py")


def make_zip(folder, files):
    """Writes files {name: bytes} under folder/in and packs them; returns the zip's path."""
    arguments = []
    for i, (name, data) in enumerate(files.items()):
        path = os.path.join(folder, "in", str(i))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        arguments.append(f"{name}={path}")
    zip_path = os.path.join(folder, "setcontrol-9.8.7.zip")
    subprocess.run([sys.executable, RELEASE_ZIP, zip_path, *arguments], check=True)
    return zip_path


FILES = {
    "x64/setcontrol.exe": b"MZ\x00\x01 not a real program",
    "operators.md": b"# guide\n",
    "examples/run-setcontrol.cmd": b"@echo off\r\nexit /b 0\r\n",
}


class ReleaseZip(unittest.TestCase):
    def test_entries_sums_and_the_zips_own_checksum(self):
        with tempfile.TemporaryDirectory() as folder:
            zip_path = make_zip(folder, FILES)
            with zipfile.ZipFile(zip_path) as z:
                self.assertEqual(z.namelist(), sorted([*FILES, "SHA256SUMS"]))
                for name, data in FILES.items():
                    self.assertEqual(z.read(name), data, name)
                sums = "".join(f"{hashlib.sha256(FILES[n]).hexdigest()}  {n}\n" for n in sorted(FILES))
                self.assertEqual(z.read("SHA256SUMS").decode(), sums)
            with open(zip_path, "rb") as f:
                zip_bytes = f.read()
            with open(zip_path + ".sha256", "rb") as f:
                self.assertEqual(f.read(), f"{hashlib.sha256(zip_bytes).hexdigest()}  setcontrol-9.8.7.zip\n".encode())
            checked = subprocess.run(["sha256sum", "-c", "setcontrol-9.8.7.zip.sha256"], cwd=folder,
                                     capture_output=True, text=True)
            self.assertEqual((checked.returncode, checked.stdout), (0, "setcontrol-9.8.7.zip: OK\n"))

            with tempfile.TemporaryDirectory() as again:
                with open(make_zip(again, FILES), "rb") as f:
                    self.assertEqual(f.read(), zip_bytes)

    def test_a_changed_zip_fails_its_checksum(self):
        with tempfile.TemporaryDirectory() as folder:
            zip_path = make_zip(folder, FILES)
            with open(zip_path, "ab") as f:
                f.write(b"\0")
            checked = subprocess.run(["sha256sum", "--quiet", "-c", "setcontrol-9.8.7.zip.sha256"], cwd=folder,
                                     capture_output=True, text=True)
            self.assertEqual(checked.returncode, 1)


sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import release_zip  # noqa: E402  (the script under test, found once SOURCE is known)


class ReleaseEntries(unittest.TestCase):
    def test_the_release_holds_both_widths_the_check_the_kit_the_pattern_the_docs_and_every_example(self):
        entries = release_zip.release_entries(SOURCE)
        examples = sorted("examples/" + n for n in os.listdir(os.path.join(SOURCE, "examples")))
        programs = ["setcontrol", "setcontrol-check", "setcontrol-accept", "nuvor_standin", "ravolinex_standin",
                    "record_shell"]
        self.assertEqual(
            sorted(name for name, _ in entries),
            sorted([f"{w}/{p}.exe" for w in ("x64", "x86") for p in programs]
                   + ["setcontrol-accept.wsb", "operators.md", "CHANGELOG.md", *examples]))
        sources = dict(entries)
        rel = {name: os.path.relpath(path, SOURCE) for name, path in sources.items()}
        for width in ("x64", "x86"):
            for program in programs:
                self.assertEqual(rel[f"{width}/{program}.exe"], f"build/release-{width}/bin/{program}.exe")
        self.assertEqual(rel["setcontrol-accept.wsb"], "kit/setcontrol-accept.wsb")
        self.assertTrue(all(rel[e] == e for e in examples), rel)

    def test_release_sh_packs_those_entries(self):
        with open(os.path.join(SOURCE, "scripts", "release.sh"), encoding="utf-8") as f:
            calls = re.findall(r'release_zip\.py" (.*)', f.read())
        self.assertEqual(calls, ['--release "$top" "$zip"'])


class SandboxPattern(unittest.TestCase):
    """kit/setcontrol-accept.wsb: what Windows Sandbox reads, as the kit fills it in."""

    def test_two_mapped_folders_and_the_x64_kit_run_at_logon(self):
        import xml.etree.ElementTree as ET
        root = ET.parse(os.path.join(SOURCE, "kit", "setcontrol-accept.wsb")).getroot()
        self.assertEqual(root.tag, "Configuration")
        self.assertEqual([c.tag for c in root], ["Networking", "VGpu", "MappedFolders", "LogonCommand"])
        folders = [{c.tag: c.text for c in m} for m in root.find("MappedFolders")]
        self.assertEqual([(f["SandboxFolder"], f["ReadOnly"]) for f in folders],
                         [("C:\\setcontrol-kit", "true"), ("C:\\setcontrol-results", "false")])
        self.assertTrue(all(re.fullmatch(r"[A-Z]:\\.+", f["HostFolder"]) for f in folders), folders)
        # The release folder is mapped, both widths; the sandbox is 64-bit Windows: its x64 kit runs.
        self.assertEqual([c.text for c in root.find("LogonCommand")],
                         ["cmd.exe /c cd /d C:\\setcontrol-results && C:\\setcontrol-kit\\x64\\setcontrol-accept.exe "
                          "> setcontrol-accept-output.txt 2>&1"])


if __name__ == "__main__":
    unittest.main()
