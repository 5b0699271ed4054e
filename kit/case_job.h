// The processes of one case: the program under test and everything it starts, held in a job
// object so that the kit can tell when the last of them has ended.
#pragma once

#include <windows.h>

#include <string>

namespace sc::kit {

class case_job {
public:
    case_job();
    ~case_job();
    case_job(const case_job&) = delete;
    case_job& operator=(const case_job&) = delete;

    // Starts `program` suspended, puts it in the job, then lets it run. False with the error in
    // GetLastError when it did not start, could not be held (a process outside the job could
    // outlive the case unseen) or could not be let run; a program held but not run is ended.
    bool start(const std::string& program, const std::string& command_line, const char* environment,
               const std::string& current_directory, STARTUPINFOA& si);
    // Waits up to limit_ms for the program itself; true when it ended, with its exit status.
    bool wait_for_program(DWORD limit_ms, DWORD& status);
    // Ends the program alone, as Task Manager would, leaving what it started to what it arranged.
    bool end_program(DWORD code);
    // Ends whatever of the case still runs and returns only when the job counts no process: each
    // case starts with nothing of the previous one running or holding its files.
    void end_all();
    // How many processes ever ran in the job: the program and all it started.
    unsigned long processes_started();

private:
    bool no_process_left();
    HANDLE job_ = nullptr, port_ = nullptr, program_ = nullptr;
};

}  // namespace sc::kit
