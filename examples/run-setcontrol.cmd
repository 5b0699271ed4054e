@echo off
rem run-setcontrol.cmd: runs setcontrol.exe with no one at the console, for Task Scheduler or
rem another scheduler, and ends with a status that tells the outcomes apart.
rem
rem   run-setcontrol.cmd [/moveflag] [/stage] [/nostrict]
rem
rem   /moveflag  a C:\KVRA\FLAG1.TXT left from an earlier run is renamed FLAG1-<date-time>.TXT
rem              first; without it the run is refused while that file is there.
rem   /stage     for a job started in a folder of its own (HTCondor's scratch folder): removes
rem              what earlier jobs left in C:\KVRA (FSM1.TXT ... FSM10.TXT, D1.TXT ... D10.TXT,
rem              FSM.TXT, disc-line.dat, DaridOut*.txt), copies CONTROL.TXT and the set inputs
rem              found in the current folder into C:\KVRA, and afterwards copies DaridOut1.txt ...
rem              DaridOut10.txt, the log and the journal into the folder "results" there and
rem              moves FLAG1.TXT into it.
rem   /nostrict  runs the controller without strict mode (SETCONTROL_STRICT is then not set): it
rem              goes on after a failed step, as it does when started by hand.
rem
rem One run at a time: for the whole run the wrapper holds C:\KVRA\setcontrol.lock open for
rem writing (its standard output is redirected there), and a second wrapper, which cannot open
rem it, is refused. Before the controller, the wrapper runs C:\KVRA\setcontrol-check.exe, deployed
rem beside it; what it finds goes into the log. The controller then runs with standard input from
rem NUL, so each pause goes on at once instead of waiting for a reply no one can type, with
rem SETCONTROL_STRICT=1 and its journal in C:\KVRA\logs\setcontrol-<date-time>.jsonl. Its standard
rem output and error go to C:\KVRA\logs\setcontrol-<date-time>.log, followed by what
rem "setcontrol-check.exe --journal" says of the journal (a line per set and its verdict) and one
rem line of this file's verdict. A refusal goes to that log too, and to standard error.
rem
rem Exit status: the journal's verdict (0, 1, 2, 3, 5 or 6), or 4 when the controller was not started.
rem   0  good run: every copy and calculation ended 0 and each calculation wrote its output
rem   1  run-time error: the report is in the log
rem   2  a calculation could not be started
rem   3  crash, Ctrl+C or any other end: keep the log and the journal and tell the developers
rem   4  not started: another run holds C:\KVRA, FLAG1.TXT is there (or could not be moved),
rem      setcontrol.exe or setcontrol-check.exe is not there, the check found problems or could
rem      not check, a job's inputs could not be staged, the log could not be made, an option
rem      is unknown, or setcontrol.exe refused the run (its status 4: a limit it could not read
rem      or set up; the journal then says whether sets ran before it)
rem   5  results suspect: a strict stop, or (with /nostrict) a failed copy, a calculation that
rem      did not end with 0 (65535 included) or did not write its output, a final program that
rem      failed, a journal without its end, or a journal whose last run is older than this run
rem   6  limit stop: a step ran longer than SETCONTROL_STEP_LIMIT, or the run longer than
rem      SETCONTROL_RUN_LIMIT (set them in the scheduler's environment); its processes were ended
setlocal EnableExtensions
set "KVRA=C:\KVRA"
set "CONTROLLER=%KVRA%\setcontrol.exe"
set "CHECK=%KVRA%\setcontrol-check.exe"
set "LOGS=%KVRA%\logs"
set "LOCK=%KVRA%\setcontrol.lock"
set "JOBDIR=%CD%"
set "MOVEFLAG="
set "STAGE="
set "STRICT=1"
set "UNKNOWN="
set "RESULT=4"
set "MOVED="
set "VERDICT="

:options
if "%~1"=="" goto options_done
if /i "%~1"=="/moveflag" (
  set "MOVEFLAG=1"
  shift
  goto options
)
if /i "%~1"=="/stage" (
  set "STAGE=1"
  shift
  goto options
)
if /i "%~1"=="/nostrict" (
  set "STRICT="
  shift
  goto options
)
set "UNKNOWN=%1"
:options_done
rem The results folder is made first, so that a job that is refused still returns one.
if defined STAGE if not exist "%JOBDIR%\results\" mkdir "%JOBDIR%\results"

if not exist "%KVRA%\" (
  >&2 echo run-setcontrol: the folder %KVRA% is not there; nothing was started
  exit /b 4
)

rem One stamp names the log, the journal and a moved marker. Its form follows the regional
rem settings; the characters a file name cannot hold are replaced.
set "STAMP=%DATE%-%TIME%"
set "STAMP=%STAMP:/=-%"
set "STAMP=%STAMP:\=-%"
set "STAMP=%STAMP::=-%"
set "STAMP=%STAMP:.=-%"
set "STAMP=%STAMP:,=-%"
set "STAMP=%STAMP: =_%"
rem A clock that shows no seconds (Wine's) gives one stamp to runs of the same minute: a number
rem is added until no log, journal or moved marker of that name exists.
set "BASE=%STAMP%"
set "N=0"
:unique_stamp
if not exist "%LOGS%\setcontrol-%STAMP%.log" if not exist "%LOGS%\setcontrol-%STAMP%.jsonl" if not exist "%KVRA%\FLAG1-%STAMP%.TXT" goto stamp_done
set /a N+=1
set "STAMP=%BASE%-%N%"
goto unique_stamp
:stamp_done

rem The log is made before anything else is looked at, so that every refusal is kept in it. It
rem is only ever appended to: two wrappers started at once may pick the same name.
if not exist "%LOGS%\" mkdir "%LOGS%" >nul 2>&1
set "LOG=%LOGS%\setcontrol-%STAMP%.log"
set "JOURNAL=%LOGS%\setcontrol-%STAMP%.jsonl"
rem What the check prints, before it goes into the log (and to standard error on a refusal).
set "CHECKED=%LOGS%\setcontrol-%STAMP%.check"
rem Called, so that cmd.exe's own message on a failed redirection goes to NUL too.
call :make_log 2>nul
if not exist "%LOG%" (
  >&2 echo run-setcontrol: the log %LOG% could not be made; nothing was started
  exit /b 4
)

if not defined UNKNOWN goto options_known
set "SAY=unknown option %UNKNOWN%; the options are /moveflag, /stage and /nostrict"
call :refuse
goto finish
:options_known

rem Standard output of the locked part is the lock file, held open until it returns; what it
rem has to show on standard output waits until then. When the lock file cannot be opened, cmd.exe
rem says why on standard error and the locked part does not run.
set "LOCKED="
call :locked >"%LOCK%"
if defined LOCKED goto finish
set "SAY=another run holds %LOCK% (or it cannot be written); only one run at a time may use %KVRA%"
call :refuse
goto finish

:locked
set "LOCKED=1"
rem The controller never overwrites the marker: a run started while it is there does every set
rem again and then stops with F6415. Better not to start at all.
if not exist "%KVRA%\FLAG1.TXT" goto marker_clear
if not defined MOVEFLAG (
  set "SAY=%KVRA%\FLAG1.TXT from an earlier run is there; move it away, or start with /moveflag"
  goto refuse
)
move "%KVRA%\FLAG1.TXT" "%KVRA%\FLAG1-%STAMP%.TXT" >nul 2>&1
if exist "%KVRA%\FLAG1.TXT" (
  set "SAY=%KVRA%\FLAG1.TXT could not be moved"
  goto refuse
)
set "MOVED=run-setcontrol: the earlier marker is now %KVRA%\FLAG1-%STAMP%.TXT"
>>"%LOG%" echo %MOVED%
:marker_clear

if not defined STAGE goto staged
if not exist "%JOBDIR%\CONTROL.TXT" (
  set "SAY=no CONTROL.TXT in %JOBDIR% to stage"
  goto refuse
)
rem What an earlier job left must go: a set this job does not bring would otherwise run on the
rem earlier job's inputs, and its saved outputs would come back as this job's.
del /q "%KVRA%\DaridOut*.txt" "%KVRA%\FSM.TXT" "%KVRA%\disc-line.dat" >nul 2>&1
for /l %%k in (1,1,10) do del /q "%KVRA%\FSM%%k.TXT" "%KVRA%\D%%k.TXT" >nul 2>&1
set "LEFT="
for %%f in ("%KVRA%\DaridOut*.txt" "%KVRA%\FSM.TXT" "%KVRA%\disc-line.dat") do if exist "%%~f" set "LEFT=%%~f"
for /l %%k in (1,1,10) do (
  if exist "%KVRA%\FSM%%k.TXT" set "LEFT=%KVRA%\FSM%%k.TXT"
  if exist "%KVRA%\D%%k.TXT" set "LEFT=%KVRA%\D%%k.TXT"
)
if defined LEFT (
  set "SAY=%LEFT%, left by an earlier job, could not be removed"
  goto refuse
)
set "UNSTAGED="
copy /y "%JOBDIR%\CONTROL.TXT" "%KVRA%\CONTROL.TXT" >nul 2>&1
if errorlevel 1 set "UNSTAGED=CONTROL.TXT"
for /l %%k in (1,1,10) do (
  if exist "%JOBDIR%\FSM%%k.TXT" copy /y "%JOBDIR%\FSM%%k.TXT" "%KVRA%\FSM%%k.TXT" >nul 2>&1
  if exist "%JOBDIR%\FSM%%k.TXT" if not exist "%KVRA%\FSM%%k.TXT" set "UNSTAGED=FSM%%k.TXT"
  if exist "%JOBDIR%\D%%k.TXT" copy /y "%JOBDIR%\D%%k.TXT" "%KVRA%\D%%k.TXT" >nul 2>&1
  if exist "%JOBDIR%\D%%k.TXT" if not exist "%KVRA%\D%%k.TXT" set "UNSTAGED=D%%k.TXT"
)
if defined UNSTAGED (
  set "SAY=%JOBDIR%\%UNSTAGED% could not be copied into %KVRA%"
  goto refuse
)
:staged

rem Without this, cmd.exe would report a missing controller as status 9009, like a crash.
if not exist "%CONTROLLER%" (
  set "SAY=%CONTROLLER% is not there; nothing was started"
  goto refuse
)
if not exist "%CHECK%" (
  set "SAY=%CHECK% is not there (deploy it beside setcontrol.exe); setcontrol.exe was not started"
  goto refuse
)
cd /d "%KVRA%"
"%CHECK%" >"%CHECKED%" 2>&1
set "CHECK_STATUS=%ERRORLEVEL%"
type "%CHECKED%" >>"%LOG%"
if "%CHECK_STATUS%"=="0" goto checked
>&2 type "%CHECKED%"
del "%CHECKED%" >nul 2>&1
set "SAY=setcontrol-check.exe ended with status %CHECK_STATUS%; setcontrol.exe was not started"
if "%CHECK_STATUS%"=="1" set "SAY=setcontrol-check.exe found problems (status 1); setcontrol.exe was not started"
if "%CHECK_STATUS%"=="2" set "SAY=setcontrol-check.exe could not check (status 2); setcontrol.exe was not started"
goto refuse
:checked
del "%CHECKED%" >nul 2>&1

set "SETCONTROL_JOURNAL=%JOURNAL%"
set "SETCONTROL_STRICT="
if defined STRICT set "SETCONTROL_STRICT=1"
"%CONTROLLER%" <NUL >>"%LOG%" 2>&1
set "STATUS=%ERRORLEVEL%"
set "SETCONTROL_JOURNAL="
set "SETCONTROL_STRICT="

rem The verdict is the journal's, as setcontrol-check.exe reads it: its last line is
rem "verdict <n>: <what, naming the sets and the run>", and its status is <n>. Only a run that
rem started after this wrapper took the lock counts: the lock file was written then, and not since.
if not exist "%JOURNAL%" goto no_journal
"%CHECK%" --journal "%JOURNAL%" --newer-than "%LOCK%" >"%CHECKED%" 2>&1
set "RESULT=%ERRORLEVEL%"
type "%CHECKED%" >>"%LOG%"
set "LAST="
for /f "usebackq delims=" %%l in ("%CHECKED%") do set "LAST=%%l"
del "%CHECKED%" >nul 2>&1
set "SAID=%LAST:*: =%"
for %%r in (0 1 2 3 5 6) do if "%RESULT%"=="%%r" if "%LAST%"=="verdict %%r: %SAID%" goto verdict
set "SAID=setcontrol-check.exe could not read the journal %JOURNAL% (status %RESULT%)"
set "RESULT=3"
goto verdict

rem No journal at all: the controller could not write it, or ended before it could. Only its
rem status is left to go by, and a status 0 proves nothing about the sets.
:no_journal
rem A crash, Ctrl+C and -1 give negative values here, which "if errorlevel 1" would not see.
set "RESULT=3"
set "SAID=crash, Ctrl+C or another status; no journal was written"
if "%STATUS%"=="1" (
  set "RESULT=1"
  set "SAID=run-time error; no journal was written"
)
if "%STATUS%"=="0" (
  set "RESULT=5"
  set "SAID=results suspect: no journal was written"
)
rem A refusal writes no journal when it comes before anything ran.
if "%STATUS%"=="4" set "SAID=no journal was written"

:verdict
rem The controller's own refusal is the wrapper's 4, whatever the journal says; its line in the log
rem says why.
if not "%STATUS%"=="4" goto judged
set "RESULT=4"
set "SAID=setcontrol.exe refused the run (its line above says why); %SAID%"
:judged
set "VERDICT=run-setcontrol: setcontrol.exe ended with status %STATUS%; result %RESULT%, %SAID%"
>>"%LOG%" echo %VERDICT%

rem Still under the lock, so that no other job has changed C:\KVRA in between.
if not defined STAGE exit /b 0
for /l %%k in (1,1,10) do (
  if exist "%KVRA%\DaridOut%%k.txt" copy /y "%KVRA%\DaridOut%%k.txt" "%JOBDIR%\results\DaridOut%%k.txt" >nul
)
rem The marker goes with the results, which leaves the machine ready for the next job.
if exist "%KVRA%\FLAG1.TXT" move "%KVRA%\FLAG1.TXT" "%JOBDIR%\results\FLAG1.TXT" >nul
exit /b 0

:make_log
type nul >>"%LOG%"
exit /b 0

rem A refusal: the line in SAY goes to the log and to standard error, and the status is 4.
:refuse
>>"%LOG%" echo run-setcontrol: %SAY%
>&2 echo run-setcontrol: %SAY%
set "RESULT=4"
exit /b 0

:finish
rem Shown on lines of their own, not after "if": Wine's cmd.exe takes a bracket in the text there
rem (the check's "(status 7)", "(error 2)") for the start of a block, and loses the rest.
if not defined MOVED goto moved_shown
echo %MOVED%
:moved_shown
if not defined VERDICT goto verdict_shown
echo %VERDICT%
:verdict_shown
rem A job gets its log back whatever happened; the outputs and the marker only from its own run.
if defined STAGE copy /y "%LOG%" "%JOBDIR%\results\setcontrol.log" >nul
if defined STAGE if exist "%JOURNAL%" copy /y "%JOURNAL%" "%JOBDIR%\results\setcontrol.jsonl" >nul
exit /b %RESULT%
