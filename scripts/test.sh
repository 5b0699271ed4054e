#!/usr/bin/env bash
# Builds everything and runs every test: unit tests against the fake OS, fault sweeps, the
# layering and release checks, and end-to-end tests of the Windows builds under Wine. The output
# ends with ctest's summary. Arguments go to ctest as they are (scripts/test.sh -L unit).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
# The i686 tests run 32-bit programs through emulation; where it cannot be set up they are
# skipped, and this line says why.
"$top/tests/e2e/emulation.sh" || true
cd "$top/build/native"
jobs=$(nproc)
if [ $# -gt 0 ]; then
  exec ctest --output-on-failure -j "$jobs" "$@"
fi
# The fault sweeps first, so that their figures can be shown: one line per sweep, from the log
# of that run; then the acceptance kit's tests, whose whole run of the x64 kit against the x64
# controller under Wine (typed replies on a pseudo-terminal) shows the kit's closing line. Then
# everything else, ending with the summary.
ctest --output-on-failure -j "$jobs" -L faults
grep -h '^fault sweep ' Testing/Temporary/LastTest.log
ctest --output-on-failure -j "$jobs" -R '^AcceptanceKit\.'
grep -h '^setcontrol-accept under Wine: ' Testing/Temporary/LastTest.log
ctest --output-on-failure -j "$jobs" -LE faults -E '^AcceptanceKit\.'
