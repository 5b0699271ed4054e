#!/usr/bin/env bash
# The e2e tests' Wine prefix, as a ctest fixture (tests/e2e/CMakeLists.txt):
#   wine_fixture.sh setup PREFIX     makes PREFIX with wineboot when it is not ready, and starts a
#                                    persistent wineserver for it (each Wine start then takes
#                                    about 0.05 s instead of 0.9 s)
#   wine_fixture.sh cleanup PREFIX   stops that wineserver and what runs under it
# The prefix is private to the build folder; ~/.wine is never touched. Wine's own output goes to
# PREFIX.log, not to ctest: processes Wine leaves running must not hold ctest's output pipe.
set -euo pipefail
action=${1:?usage: wine_fixture.sh setup|cleanup PREFIX}
prefix=${2:?usage: wine_fixture.sh setup|cleanup PREFIX}
# The same small environment as the harness (tests/e2e/harness.cpp).
env_for_wine=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  "WINEPREFIX=$prefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d" LANG=C.UTF-8
  "HOME=${HOME:-/root}" ${USER:+"USER=$USER"} ${LOGNAME:+"LOGNAME=$LOGNAME"})
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
log=$prefix.log

case $action in
setup)
  # A server left by an interrupted run is stopped first, so this run's server is known.
  if [ -d "$prefix" ]; then
    "${env_for_wine[@]}" "$wineserver" -k >/dev/null 2>&1 || true
  fi
  if [ ! -f "$prefix/.sc-ready" ]; then
    echo "Making the Wine prefix $prefix (wineboot, a few seconds)"
    start=$(date +%s)
    rm -rf "$prefix"
    mkdir -p "$prefix"
    if ! (cd / && "${env_for_wine[@]}" /usr/lib/wine/wine64 wineboot -i </dev/null >>"$log" 2>&1); then
      echo "wineboot failed; its output is in $log" >&2
      exit 1
    fi
    # The server that wineboot started writes the registry out when it ends.
    "${env_for_wine[@]}" "$wineserver" -w </dev/null >>"$log" 2>&1 || true
    [ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix; see $log" >&2; exit 1; }
    touch "$prefix/.sc-ready"
    echo "Wine prefix made in $(( $(date +%s) - start )) s"
  else
    echo "Wine prefix $prefix is ready"
  fi
  (cd / && setsid "${env_for_wine[@]}" "$wineserver" -p </dev/null >>"$log" 2>&1)
  echo "wineserver running for it"
  ;;
cleanup)
  if [ -d "$prefix" ]; then
    "${env_for_wine[@]}" "$wineserver" -k >/dev/null 2>&1 || true
    "${env_for_wine[@]}" "$wineserver" -w >/dev/null 2>&1 || true
  fi
  echo "wineserver stopped"
  ;;
*)
  echo "usage: wine_fixture.sh setup|cleanup PREFIX" >&2
  exit 2
  ;;
esac
