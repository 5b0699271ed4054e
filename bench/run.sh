#!/usr/bin/env bash
# Benchmarks setcontrol.exe under Wine against the bare chain of the same child starts and
# against a batch file doing the same work; writes bench/README.md and bench/per-set.png.
#   bench/run.sh [rounds]      (default 7 rounds; about ten minutes on two cores)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
if ! dpkg-query -W -f='${Status}' python3-matplotlib 2>/dev/null | grep -q "install ok installed"; then
  [ "$(id -u)" -eq 0 ] || { echo "Install python3-matplotlib as root" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends python3-matplotlib </dev/null >/dev/null
fi
cmake -S "$top" -B "$top/build/win64" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build/win64" -j "$(nproc)" >/dev/null
exec /usr/bin/python3 "$top/bench/bench.py" "$top" "${1:-7}"
