#!/usr/bin/env bash
# The main job: builds what the demo runs (the x86_64 setcontrol.exe and the two stand-in
# programs; no tests, no i686 build), lays out a demo tool chain in C:\KVRA of the project's own
# Wine prefix (build/demo/prefix), runs setcontrol.exe on it in monitor mode and shows what the
# run left behind.
#
# On a terminal you answer the pauses yourself (an empty line goes on; two or more characters
# are run as a command, "dir" for example). With standard input redirected, each line of it
# answers one pause:  scripts/demo.sh < demo/replies.txt
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" --demo

wine=/usr/lib/wine/wine64
export WINEPREFIX=$top/build/demo/prefix WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX ..."
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1
fi
# One server for every start of the run, gone a minute after the last (one that is already
# running, such as wineboot's, serves as well).
wineserver -p 60 </dev/null >/dev/null 2>&1 || true
# Wine starts its own background services with the first program; start them here, away from
# this script's output, which they would otherwise hold open after the run.
"$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

# The demo tool chain: control file, the inputs of three sets, the two stand-in programs.
kvra=$WINEPREFIX/drive_c/KVRA
rm -rf "$kvra" && mkdir -p "$kvra"
cp "$top"/demo/KVRA/* "$kvra/"
bin=$top/build/win64/bin
cp "$bin/nuvor_standin.exe" "$kvra/NUVOR.EXE"
cp "$bin/ravolinex_standin.exe" "$kvra/ravolinex.exe"
cp "$bin/setcontrol.exe" "$kvra/setcontrol.exe"

echo "Running setcontrol.exe on C:\\KVRA (control file: $(tr -d '\r' <"$kvra/CONTROL.TXT"))"
echo "------------------------------------------------------------------------"
status=0
if [ -t 0 ]; then
  # Wine's console takes the keys as typed and echoes them itself: Enter must reach it as CR,
  # so the terminal passes bytes through unchanged while the run lasts.
  saved_tty=$(stty -g)
  trap 'stty "$saved_tty"' EXIT
  stty raw -echo
fi
(cd "$kvra" && "$wine" 'C:\KVRA\setcontrol.exe') || status=$?
if [ -t 0 ]; then stty "$saved_tty"; fi
echo
echo "------------------------------------------------------------------------"
echo "setcontrol.exe ended with exit status $status"
echo
echo "What the run left in C:\\KVRA:"
(cd "$kvra" && ls -l --time-style=+ | sed 1d | awk '{print "  " $NF "  (" $5 " bytes)"}')
for k in 1 2 3; do
  if [ -f "$kvra/DaridOut$k.txt" ]; then
    echo; echo "DaridOut$k.txt:"; tr -d '\r' <"$kvra/DaridOut$k.txt" | sed 's/^/  /'
  fi
done
if [ -f "$kvra/SUMMARY.TXT" ]; then
  echo; echo "SUMMARY.TXT (written by the final program):"; tr -d '\r' <"$kvra/SUMMARY.TXT" | sed 's/^/  /'
fi
if [ -f "$kvra/FLAG1.TXT" ]; then
  echo; echo "FLAG1.TXT (the marker), byte by byte:"; od -An -c "$kvra/FLAG1.TXT"
fi
exit "$status"
