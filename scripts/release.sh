#!/usr/bin/env bash
# Builds the deliverable: both Windows builds of setcontrol.exe in Release (build/release-x64,
# build/release-x86) and of its pre-flight check, checks them (stripped, version resource,
# manifest), and packs
# dist/setcontrol-VERSION.zip with x64/setcontrol.exe, x86/setcontrol.exe, the pre-flight check
# setcontrol-check.exe beside each, the acceptance kit
# beside each (setcontrol-accept.exe and its stand-ins) with its Windows Sandbox pattern, the
# operators' guide, the changelog, the scheduler examples (examples/) and SHA256SUMS, and writes
# the zip's own checksum beside it (dist/setcontrol-VERSION.zip.sha256). The zip is the same, byte for byte,
# for every run on one commit. Its path is the last line of the output.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Entries under "Unreleased" would ship under an old version number: refused before any build.
if ! problems=$(/usr/bin/python3 "$top/scripts/changelog_check.py" "$top"); then
  echo "$problems" >&2
  echo "No release: the changelog does not name this version." >&2
  exit 1
fi
"$top/scripts/build.sh" --release

version=$(cat "$top/build/release-x64/version.txt")
if [ "$version" != "$(cat "$top/build/release-x86/version.txt")" ]; then
  echo "The two builds disagree on the version; build them again." >&2
  exit 1
fi
if ! grep -q "^## $version " "$top/CHANGELOG.md"; then
  echo "CHANGELOG.md has no entry for $version; add one before a release." >&2
  exit 1
fi
/usr/bin/python3 "$top/tests/release/check_exe.py" --version "$version" \
  x64="$top/build/release-x64/bin/setcontrol.exe" x86="$top/build/release-x86/bin/setcontrol.exe" \
  x64="$top/build/release-x64/bin/setcontrol-check.exe" x86="$top/build/release-x86/bin/setcontrol-check.exe"

zip=$top/dist/setcontrol-$version.zip
mkdir -p "$top/dist"
# Its entries: scripts/release_zip.py release_entries.
/usr/bin/python3 "$top/scripts/release_zip.py" --release "$top" "$zip"
echo "$zip"
