#!/usr/bin/env bash
# Lets this machine run 32-bit Windows programs: Wine's 32-bit side is an i386 Linux program,
# which the kernel here cannot execute itself, so qemu-i386-static is registered for i386 ELF
# programs through binfmt_misc. Idempotent; needs root the first time after a boot.
#
# Exit status: 0 when 32-bit programs can run; 77 (ctest's skip code for the i686 tests) with one
# line saying why when they cannot here.
set -uo pipefail
binfmt=/proc/sys/fs/binfmt_misc
qemu=/usr/bin/qemu-i386-static
# i386 ELF executables and shared objects, as qemu's own binfmt rules describe them.
rule=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F'

cannot() {
  echo "32-bit Windows programs cannot run here: $*; the i686 tests are skipped"
  exit 77
}

dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed" ||
  cannot "wine32:i386 is not installed (scripts/install-deps.sh installs it as root)"
[ -x "$qemu" ] || cannot "$qemu is missing (package qemu-user-static)"

if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
    cannot "binfmt_misc cannot be mounted on $binfmt (not root, or not allowed in this container)"
fi
if [ ! -e "$binfmt/qemu-i386" ]; then
  printf '%s' "$rule" >"$binfmt/register" 2>/dev/null ||
    cannot "qemu-i386-static cannot be registered in $binfmt"
fi
grep -qx enabled "$binfmt/status" || cannot "binfmt_misc is disabled ($binfmt/status)"
grep -qx enabled "$binfmt/qemu-i386" || cannot "the qemu-i386 entry of binfmt_misc is disabled"
# The proof: Wine's 32-bit loader starts and answers.
/usr/lib/wine/wine --version >/dev/null 2>&1 || cannot "/usr/lib/wine/wine does not start even with qemu-i386 registered"
echo "32-bit programs run here through qemu-i386-static"
