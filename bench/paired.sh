#!/usr/bin/env bash
# Benchmarks a 10-set run with one opt-in setting against the same run without it, under Wine,
# in turn; writes that setting's section of bench/README.md.
#   bench/paired.sh journal|limits [rounds]   (default 15 rounds; a few minutes on two cores)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build/win64" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build/win64" -j "$(nproc)" >/dev/null
exec /usr/bin/python3 "$top/bench/paired_bench.py" "$top" "${2:-15}" "$1"
