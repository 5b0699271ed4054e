// The few Win32 declarations the kit's job and report code use, for building those files natively
// against a fake (tests/kit/win32_fake.cpp) that records each call and plays a scripted machine.
// Types and values are Windows' own; only what those files use is here.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using ULONGLONG = std::uint64_t;
using ULONG_PTR = std::uintptr_t;
using HANDLE = void*;
using LPVOID = void*;
using PVOID = void*;
using LPCSTR = const char*;
using LPSTR = char*;
using LPDWORD = DWORD*;
using PULONG_PTR = ULONG_PTR*;

#define WINAPI
// Values for the declarations below; the fake and the kit's code see the same numbers.
#define TRUE 1
#define FALSE 0
// The handle with value -1, which is not the same as a null handle. Passed to
// CreateIoCompletionPort as the file, it asks for a new port.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
// As a wait time, this means the wait never times out.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
// The new process's first thread is held until ResumeThread. The job test relies on this order:
// CreateProcessA suspended, then AssignProcessToJobObject, then ResumeThread.
#define CREATE_SUSPENDED 0x00000004u
// 0x00002000 is 8192, the number the job test expects to see recorded as "SetInformationJobObject
// limits 8192".
#define JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE 0x00002000u
// The job messages that arrive through the associated completion port. The job test pushes the
// exit message onto the fake port when a program ends itself.
#define JOB_OBJECT_MSG_EXIT_PROCESS 7u
#define JOB_OBJECT_MSG_NEW_PROCESS 6u
#define JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO 4u
// Holds the name without its terminating zero, so a name buffer needs one more byte.
#define MAX_COMPUTERNAME_LENGTH 15
#define TOKEN_QUERY 0x0008u

union LARGE_INTEGER {
    std::int64_t QuadPart;
};

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Callers set cb to the structure's size. The job test hands over a zero-filled one.
struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved, lpDesktop, lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
    WORD wShowWindow, cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

// CreateProcessA fills in two handles, and the caller must close both. The job test shows a
// "CloseHandle thread" call and a "CloseHandle process" call.
struct PROCESS_INFORMATION {
    HANDLE hProcess, hThread;
    DWORD dwProcessId, dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Declared only, because it is used just as a pointer in GetQueuedCompletionStatus.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// The class chosen here decides which structure the information pointer of Set- or
// QueryInformationJobObject points at.
enum JOBOBJECTINFOCLASS {
    JobObjectBasicAccountingInformation = 1,
    JobObjectAssociateCompletionPortInformation = 7,
    JobObjectExtendedLimitInformation = 9,
};

struct JOBOBJECT_BASIC_LIMIT_INFORMATION {
    LARGE_INTEGER PerProcessUserTimeLimit, PerJobUserTimeLimit;
    DWORD LimitFlags;
    std::size_t MinimumWorkingSetSize, MaximumWorkingSetSize;
    DWORD ActiveProcessLimit;
    ULONG_PTR Affinity;
    DWORD PriorityClass, SchedulingClass;
};

struct IO_COUNTERS {
    ULONGLONG ReadOperationCount, WriteOperationCount, OtherOperationCount, ReadTransferCount, WriteTransferCount,
        OtherTransferCount;
};

struct JOBOBJECT_EXTENDED_LIMIT_INFORMATION {
    JOBOBJECT_BASIC_LIMIT_INFORMATION BasicLimitInformation;
    IO_COUNTERS IoInfo;
    std::size_t ProcessMemoryLimit, JobMemoryLimit, PeakProcessMemoryUsed, PeakJobMemoryUsed;
};

// The key set here comes back with each message the job posts to the port.
struct JOBOBJECT_ASSOCIATE_COMPLETION_PORT {
    PVOID CompletionKey;
    HANDLE CompletionPort;
};

// ActiveProcesses counts the processes in the job right now. end_all in the job test returns only
// once the fake's count of them is zero.
struct JOBOBJECT_BASIC_ACCOUNTING_INFORMATION {
    LARGE_INTEGER TotalUserTime, TotalKernelTime, ThisPeriodTotalUserTime, ThisPeriodTotalKernelTime;
    DWORD TotalPageFaultCount, TotalProcesses, ActiveProcesses, TotalTerminatedProcesses;
};

struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

struct TIME_ZONE_INFORMATION;

enum TOKEN_INFORMATION_CLASS { TokenElevation = 20 };

struct TOKEN_ELEVATION {
    DWORD TokenIsElevated;
};

// The job test checks that a failed start leaves the failed step's code here.
DWORD GetLastError();
void SetLastError(DWORD error);
BOOL CloseHandle(HANDLE object);
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

HANDLE CreateJobObjectA(LPSECURITY_ATTRIBUTES attributes, LPCSTR name);
HANDLE CreateIoCompletionPort(HANDLE file, HANDLE existing_port, ULONG_PTR key, DWORD threads);
BOOL SetInformationJobObject(HANDLE job, JOBOBJECTINFOCLASS what, LPVOID information, DWORD length);
BOOL QueryInformationJobObject(HANDLE job, JOBOBJECTINFOCLASS what, LPVOID information, DWORD length,
                               LPDWORD returned);
BOOL AssignProcessToJobObject(HANDLE job, HANDLE process);
BOOL TerminateJobObject(HANDLE job, unsigned exit_code);
BOOL GetQueuedCompletionStatus(HANDLE port, LPDWORD bytes, PULONG_PTR key, LPOVERLAPPED* overlapped,
                               DWORD milliseconds);

BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit, DWORD flags, LPVOID environment,
                    LPCSTR current_directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION information);
// Returns the thread's previous suspend count, or (DWORD)-1 if it fails.
DWORD ResumeThread(HANDLE thread);
BOOL TerminateProcess(HANDLE process, unsigned exit_code);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD status);
HANDLE GetCurrentProcess();

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local);
ULONGLONG GetTickCount64();

// On entry, size is the buffer's length. On success it is set to the name's length without the
// terminating zero.
BOOL GetComputerNameA(LPSTR name, LPDWORD size);
BOOL GetUserNameA(LPSTR name, LPDWORD size);
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS what, LPVOID information, DWORD length,
                         LPDWORD returned);
