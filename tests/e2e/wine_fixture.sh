#!/usr/bin/env bash
# The e2e tests' Wine prefix, as a ctest fixture (tests/e2e/CMakeLists.txt):
#   wine_fixture.sh setup PREFIX     sets up the emulation 32-bit programs need (emulation.sh);
#                                    makes PREFIX with wineboot when it is not ready, and starts a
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
# Left only while 32-bit programs cannot run, with the reason: the i686 tests skip on it.
no_i686=$prefix.no-i686

case $action in
setup)
  # A server left by an interrupted run is stopped first, so this run's server is known.
  if [ -d "$prefix" ]; then
    "${env_for_wine[@]}" "$wineserver" -k >/dev/null 2>&1 || true
  fi
  # 32-bit programs need emulation here, and a prefix made while it worked: wineboot puts the
  # 32-bit system files in place only then (in a prefix made without them, a 32-bit program
  # finds no kernel32.dll). Such a prefix takes minutes to make instead of seconds.
  i686_said=$("$(dirname "$0")/emulation.sh" 2>&1) && i686=yes || i686=no
  echo "$i686_said"
  if [ $i686 = yes ]; then
    rm -f "$no_i686"
    if [ -f "$prefix/.sc-ready" ] && [ "$(cat "$prefix/.sc-ready")" != 32-bit ]; then
      echo "The prefix was made without 32-bit support: making it again"
      rm -f "$prefix/.sc-ready"
    fi
  else
    printf '%s\n' "$i686_said" >"$no_i686"
  fi
  if [ ! -f "$prefix/.sc-ready" ]; then
    echo "Making the Wine prefix $prefix (wineboot: seconds, or minutes with 32-bit support)"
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
    if [ $i686 = yes ]; then echo 32-bit; else echo 64-bit; fi >"$prefix/.sc-ready"
    echo "Wine prefix made in $(( $(date +%s) - start )) s"
  else
    echo "Wine prefix $prefix is ready"
  fi
  (cd / && setsid "${env_for_wine[@]}" "$wineserver" -p </dev/null >>"$log" 2>&1)
  echo "wineserver running for it"
  # Wine nests job objects as Windows 8 and later do, yet reports Windows 7 (6.1). The kit runs
  # each case's second pass with time limits only where jobs nest, so it is told Windows 10.
  if ! (cd / && "${env_for_wine[@]}" /usr/lib/wine/wine64 reg add \
      'HKCU\Software\Wine\AppDefaults\setcontrol-accept.exe' /v Version /t REG_SZ /d win10 /f \
      </dev/null >>"$log" 2>&1); then
    echo "cannot set the kit's Windows version; see $log" >&2
    exit 1
  fi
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
