#!/usr/bin/env python3
"""The release zip: what scripts/release_zip.py writes and what scripts/release.sh packs.

usage: release_zip_test.py SOURCE_DIR

- a zip made from files written here holds each one under its name, byte for byte, with
  SHA256SUMS listing them, and the same files give the same zip again;
- ZIP.sha256 beside it names the zip with its SHA-256, in the format `sha256sum -c` reads;
- scripts/release.sh packs every file of examples/, under examples/ and with its own bytes.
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


class ReleaseScript(unittest.TestCase):
    def test_every_example_is_packed_under_its_name(self):
        with open(os.path.join(SOURCE, "scripts", "release.sh"), encoding="utf-8") as f:
            packed = re.findall(r'(examples/[^=\s]+)="\$top/(examples/[^"]+)"', f.read())
        examples = sorted("examples/" + n for n in os.listdir(os.path.join(SOURCE, "examples")))
        self.assertEqual(sorted(entry for entry, _ in packed), examples)
        self.assertTrue(all(entry == source for entry, source in packed), packed)


if __name__ == "__main__":
    unittest.main()
