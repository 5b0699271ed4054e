#!/usr/bin/env bash
# Builds the three configurations: the Windows product and tools (x86_64), the i686 product
# (compiled and linked only), and the native logic with its tests. Build folders: build/<name>;
# each build's output goes to build/<name>.log and is shown only when the build fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=$(nproc)
configure() {  # folder, extra cmake arguments...
  local name=$1 dir=$top/build/$1; shift
  mkdir -p "$top/build"
  if ! { cmake -S "$top" -B "$dir" "$@" && cmake --build "$dir" -j "$jobs"; } >"$dir.log" 2>&1; then
    tail -n 60 "$dir.log" >&2
    echo "Building $name failed; the whole output is in $dir.log" >&2
    exit 1
  fi
  echo "Built $name ($dir)"
}
configure win64 -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
configure win32 -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release
# The fuzz targets: a clang project of its own in tests/fuzz (the later -S wins), whose short runs
# the native ctest runs.
configure fuzz -S "$top/tests/fuzz" -DCMAKE_CXX_COMPILER=clang++
configure native -DCMAKE_BUILD_TYPE=Debug -DSC_SANITIZE=ON -DSC_WINDOWS_BIN="$top/build/win64/bin" \
  -DSC_FUZZ_BIN="$top/build/fuzz"
