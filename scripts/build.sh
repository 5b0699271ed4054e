#!/usr/bin/env bash
# Builds the project. Build folders: build/<name>; each build's output goes to build/<name>.log
# and is shown only when the build fails.
#   scripts/build.sh            the three configurations: the Windows product and tools for x86_64
#                               and for i686 (its programs run in the i686 tests, through
#                               emulation), and the native logic with its tests
#   scripts/build.sh --demo     only what the demo runs: the x86_64 product and the two stand-in
#                               programs (no tests, no i686 build)
#   scripts/build.sh --release  only the product (the controller and its pre-flight check) and the
#                               acceptance kit with its stand-ins, for
#                               both Windows builds, in build/release-x64 and build/release-x86
#                               (scripts/release.sh packs them)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-all}
case $mode in all|--demo|--release) ;; *) echo "usage: scripts/build.sh [--demo|--release]" >&2; exit 2 ;; esac
"$top/scripts/install-deps.sh"
jobs=$(nproc)
build() {  # folder, targets ("" for all), extra cmake arguments...
  local name=$1 dir=$top/build/$1 targets=$2; shift 2
  mkdir -p "$top/build"
  # shellcheck disable=SC2086  # the target list is split on purpose
  if ! { cmake -S "$top" -B "$dir" "$@" && cmake --build "$dir" -j "$jobs" ${targets:+--target $targets}; } >"$dir.log" 2>&1; then
    tail -n 60 "$dir.log" >&2
    echo "Building $name failed; the whole output is in $dir.log" >&2
    exit 1
  fi
  echo "Built $name ($dir${targets:+: $targets})"
}
x64=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release)
x86=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release)
case $mode in
all)
  build win64 "" "${x64[@]}"
  build win32 "" "${x86[@]}"
  # The fuzz targets: a clang project of its own in tests/fuzz (the later -S wins), whose short
  # runs the native ctest runs.
  build fuzz "" -S "$top/tests/fuzz" -DCMAKE_CXX_COMPILER=clang++
  build native "" -DCMAKE_BUILD_TYPE=Debug -DSC_SANITIZE=ON -DSC_WINDOWS_BIN="$top/build/win64/bin" \
    -DSC_WINDOWS32_BIN="$top/build/win32/bin" -DSC_FUZZ_BIN="$top/build/fuzz"
  ;;
--demo)
  build win64 "setcontrol nuvor_standin ravolinex_standin" "${x64[@]}"
  ;;
--release)
  build release-x64 "setcontrol setcontrol-check setcontrol-accept" "${x64[@]}"
  build release-x86 "setcontrol setcontrol-check setcontrol-accept" "${x86[@]}"
  ;;
esac
