#!/usr/bin/env bash
# Builds everything and runs every test: unit tests against the fake OS and end-to-end tests of
# the Windows build under Wine. The output ends with ctest's summary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
# The i686 tests run 32-bit programs through emulation; where it cannot be set up they are
# skipped, and this line says why.
"$top/tests/e2e/emulation.sh" || true
cd "$top/build/native"
ctest --output-on-failure -j "$(nproc)" "$@"
