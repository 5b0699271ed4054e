@echo off
rem run-setcontrol.cmd: runs setcontrol.exe with no one at the console, for Task Scheduler or
rem another scheduler, and ends with a status that tells the outcomes apart.
rem
rem   run-setcontrol.cmd [/moveflag] [/stage]
rem
rem   /moveflag  a C:\KVRA\FLAG1.TXT left from an earlier run is renamed FLAG1-<date-time>.TXT
rem              first; without it the run is refused while that file is there.
rem   /stage     for a job started in a folder of its own (HTCondor's scratch folder): copies
rem              CONTROL.TXT and the set inputs FSM1.TXT ... FSM10.TXT, D1.TXT ... D10.TXT from
rem              the current folder into C:\KVRA (removing the saved outputs of earlier jobs),
rem              and afterwards copies DaridOut1.txt ... DaridOut10.txt and the log into the
rem              folder "results" there and moves FLAG1.TXT into it.
rem
rem The controller runs with standard input from NUL, so each pause goes on at once instead of
rem waiting for a reply no one can type. Its standard output and error go to
rem C:\KVRA\logs\setcontrol-<date-time>.log, followed by one line of this file's verdict.
rem
rem Exit status:
rem   0  good run: status 0 and no ABNORMAL END in the log
rem   1  run-time error: status 1; the report is in the log
rem   2  a set was not calculated: status 0, but ABNORMAL END is in the log
rem   3  crash, Ctrl+C or any other status: keep the log and tell the developers
rem   4  not started: FLAG1.TXT is there (or could not be moved), an input could not be staged,
rem      the log could not be made, or an option is unknown
setlocal EnableExtensions
set "KVRA=C:\KVRA"
set "CONTROLLER=%KVRA%\setcontrol.exe"
set "LOGS=%KVRA%\logs"
set "JOBDIR=%CD%"
set "MOVEFLAG="
set "STAGE="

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
>&2 echo run-setcontrol: unknown option %1; the options are /moveflag and /stage
exit /b 4
:options_done
rem The results folder is made first, so that a job that is refused still returns one.
if defined STAGE if not exist "%JOBDIR%\results\" mkdir "%JOBDIR%\results"

rem One stamp names the log and a moved marker. Its form follows the regional settings; the
rem characters a file name cannot hold are replaced.
set "STAMP=%DATE%-%TIME%"
set "STAMP=%STAMP:/=-%"
set "STAMP=%STAMP:\=-%"
set "STAMP=%STAMP::=-%"
set "STAMP=%STAMP:.=-%"
set "STAMP=%STAMP:,=-%"
set "STAMP=%STAMP: =_%"
rem A clock that shows no seconds (Wine's) gives one stamp to runs of the same minute: a number
rem is added until neither the log nor a moved marker of that name exists.
set "BASE=%STAMP%"
set "N=0"
:unique_stamp
if not exist "%LOGS%\setcontrol-%STAMP%.log" if not exist "%KVRA%\FLAG1-%STAMP%.TXT" goto stamp_done
set /a N+=1
set "STAMP=%BASE%-%N%"
goto unique_stamp
:stamp_done

rem The controller never overwrites the marker: a run started while it is there does every set
rem again and then stops with F6415. Better not to start at all.
if not exist "%KVRA%\FLAG1.TXT" goto marker_clear
if not defined MOVEFLAG (
  >&2 echo run-setcontrol: %KVRA%\FLAG1.TXT from an earlier run is there; move it away, or start with /moveflag
  exit /b 4
)
move "%KVRA%\FLAG1.TXT" "%KVRA%\FLAG1-%STAMP%.TXT" >nul 2>&1
if exist "%KVRA%\FLAG1.TXT" (
  >&2 echo run-setcontrol: %KVRA%\FLAG1.TXT could not be moved
  exit /b 4
)
echo run-setcontrol: the earlier marker is now %KVRA%\FLAG1-%STAMP%.TXT
:marker_clear

if not defined STAGE goto staged
if not exist "%JOBDIR%\CONTROL.TXT" (
  >&2 echo run-setcontrol: no CONTROL.TXT in %JOBDIR% to stage
  exit /b 4
)
del /q "%KVRA%\DaridOut*.txt" >nul 2>&1
copy /y "%JOBDIR%\CONTROL.TXT" "%KVRA%\CONTROL.TXT" >nul
for /l %%k in (1,1,10) do (
  if exist "%JOBDIR%\FSM%%k.TXT" copy /y "%JOBDIR%\FSM%%k.TXT" "%KVRA%\FSM%%k.TXT" >nul
  if exist "%JOBDIR%\D%%k.TXT" copy /y "%JOBDIR%\D%%k.TXT" "%KVRA%\D%%k.TXT" >nul
)
:staged

if not exist "%LOGS%\" mkdir "%LOGS%" >nul 2>&1
set "LOG=%LOGS%\setcontrol-%STAMP%.log"
type nul >"%LOG%" 2>nul
if not exist "%LOG%" (
  >&2 echo run-setcontrol: the log %LOG% could not be made
  exit /b 4
)

cd /d "%KVRA%"
"%CONTROLLER%" <NUL >"%LOG%" 2>&1
set "STATUS=%ERRORLEVEL%"

find "ABNORMAL END" <"%LOG%" >nul
set "FOUND=%ERRORLEVEL%"
rem A crash, Ctrl+C and -1 give negative values here, which "if errorlevel 1" would not see.
set "RESULT=3"
set "SAID=crash, Ctrl+C or another status"
if %STATUS% EQU 1 (
  set "RESULT=1"
  set "SAID=run-time error"
)
if %STATUS% EQU 0 if %FOUND% EQU 0 (
  set "RESULT=2"
  set "SAID=ABNORMAL END: a set was not calculated"
)
if %STATUS% EQU 0 if %FOUND% NEQ 0 (
  set "RESULT=0"
  set "SAID=good run"
)
set "VERDICT=run-setcontrol: setcontrol.exe ended with status %STATUS%; result %RESULT%, %SAID%"
>>"%LOG%" echo %VERDICT%
echo %VERDICT%

if not defined STAGE exit /b %RESULT%
for /l %%k in (1,1,10) do (
  if exist "%KVRA%\DaridOut%%k.txt" copy /y "%KVRA%\DaridOut%%k.txt" "%JOBDIR%\results\DaridOut%%k.txt" >nul
)
copy /y "%LOG%" "%JOBDIR%\results\setcontrol.log" >nul
rem The marker goes with the results, which leaves the machine ready for the next job.
if exist "%KVRA%\FLAG1.TXT" move "%KVRA%\FLAG1.TXT" "%JOBDIR%\results\FLAG1.TXT" >nul
exit /b %RESULT%
