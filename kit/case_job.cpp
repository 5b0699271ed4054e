#include "case_job.h"

#include <vector>

namespace sc::kit {

case_job::case_job() {
    job_ = CreateJobObjectA(nullptr, nullptr);
    port_ = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (!job_ || !port_) return;
    // Whatever the kit fails to end on its own goes when the kit's handle does.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    // The job tells the port when its last process has ended.
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job_, port_};
    SetInformationJobObject(job_, JobObjectAssociateCompletionPortInformation, &association, sizeof association);
}

case_job::~case_job() {
    if (program_) CloseHandle(program_);
    if (job_) CloseHandle(job_);
    if (port_) CloseHandle(port_);
}

namespace {

// A program that is started but cannot be held (or let run) is ended before anything of it runs;
// the error of the step that failed stays the one to report.
bool abandon(const PROCESS_INFORMATION& pi) {
    DWORD error = GetLastError();
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    SetLastError(error);
    return false;
}

}  // namespace

bool case_job::start(const std::string& program, const std::string& command_line, const char* environment,
                     const std::string& current_directory, STARTUPINFOA& si) {
    if (!job_ || !port_) return false;
    std::vector<char> writable(command_line.begin(), command_line.end());
    writable.push_back('\0');
    PROCESS_INFORMATION pi{};
    // Suspended until it is in the job, so that nothing it starts can escape the job.
    if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        const_cast<char*>(environment), current_directory.c_str(), &si, &pi))
        return false;
    if (!AssignProcessToJobObject(job_, pi.hProcess)) return abandon(pi);
    if (ResumeThread(pi.hThread) == static_cast<DWORD>(-1)) return abandon(pi);
    program_ = pi.hProcess;
    CloseHandle(pi.hThread);
    return true;
}

bool case_job::wait_for_program(DWORD limit_ms, DWORD& status) {
    if (WaitForSingleObject(program_, limit_ms) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(program_, &status) != 0;
}

bool case_job::end_program(DWORD code) { return TerminateProcess(program_, code) != 0; }

bool case_job::no_process_left() {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    return QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                     nullptr) &&
           accounting.ActiveProcesses == 0;
}

void case_job::end_all() {
    if (!job_) return;
    // The count decides, not the port's messages: Windows does not promise to deliver them, an
    // earlier wait may have taken one, and a terminated process is counted until it has really
    // gone. The job is ended again on each turn, for a process that joined it after the last
    // time (one its parent was starting just then); a message only ends the turn sooner.
    while (!no_process_left()) {
        TerminateJobObject(job_, 1);
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED detail = nullptr;
        GetQueuedCompletionStatus(port_, &message, &key, &detail, 100);
    }
}

unsigned long case_job::processes_started() {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!job_ || !QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &accounting,
                                            sizeof accounting, nullptr))
        return 0;
    return accounting.TotalProcesses;
}

}  // namespace sc::kit
