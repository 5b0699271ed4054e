#!/usr/bin/env bash
# Builds everything and runs every test: unit tests against the fake OS and end-to-end tests of
# the Windows build under Wine. The output ends with ctest's summary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
cd "$top/build/native"
ctest --output-on-failure -j "$(nproc)" "$@"
