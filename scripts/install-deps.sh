#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing. The 32-bit
# Windows programs run through emulation: Wine's 32-bit side (wine32, an i386 package) executed
# by qemu-i386-static; tests/e2e/emulation.sh registers that with the kernel.
set -euo pipefail
packages=(cmake make g++ g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 libgtest-dev libgmock-dev clang python3
  qemu-user-static wine32:i386)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Add the i386 architecture first, as root: dpkg --add-architecture i386 && apt-get update" >&2
  fi
  echo "Install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null >/dev/null
