// The case's job, kit/case_job.cpp, on the fake machine (win32_fake.h): the program is held in the
// job before anything of it runs, so that what it starts at once is held too; a program the kit
// cannot hold or let run is ended unrun; and end_all returns only once the job counts no process,
// however slowly the processes go and whether or not the port tells of it. Under Wine a program
// starts far slower than the kit puts it in its job, and ended processes go at once, so no
// end-to-end test can show these faults; the fake plays the machine where they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_job.h"
#include "win32_fake.h"

namespace sc::kit {
namespace {

using kit_fake::the_machine;

const std::vector<std::string> job_made = {"CreateJobObjectA", "CreateIoCompletionPort",
                                           "SetInformationJobObject limits 8192", "SetInformationJobObject port port"};

std::vector<std::string> with_job_made(std::vector<std::string> calls) {
    calls.insert(calls.begin(), job_made.begin(), job_made.end());
    return calls;
}

bool start(case_job& job) {
    STARTUPINFOA si{};
    return job.start("C:\\KVRA\\controller.exe", "controller.exe", "A=1\0", "C:\\KVRA", si);
}

TEST(KitCaseJob, TheProgramIsInItsJobBeforeItRunsAndSoIsAChildItStartsAtOnce) {
    kit_fake::reset_machine();
    the_machine().program_starts = {"a child started at once"};
    case_job job;
    ASSERT_TRUE(start(job));
    EXPECT_EQ(the_machine().calls,
              with_job_made({"CreateProcessA C:\\KVRA\\controller.exe suspended", "AssignProcessToJobObject process",
                             "ResumeThread thread", "CloseHandle thread"}));
    EXPECT_EQ(the_machine().escaped, std::vector<std::string>{});
    EXPECT_EQ(job.processes_started(), 2ul);
}

// A program held but not let run, or not held at all, is ended before it runs: nothing of it
// runs outside the job or unseen, and the error is the failed step's.
TEST(KitCaseJob, AProgramItCannotHoldOrLetRunIsEndedUnrunWithTheStepsError) {
    struct row {
        const char* failing;
        DWORD assign_error, resume_error;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> ended = {"TerminateProcess process", "WaitForSingleObject process",
                                            "CloseHandle thread", "CloseHandle process"};
    std::vector<row> rows = {
        {"AssignProcessToJobObject", 5, 0,
         {"CreateProcessA C:\\KVRA\\controller.exe suspended", "AssignProcessToJobObject process"}},
        {"ResumeThread", 0, 8,
         {"CreateProcessA C:\\KVRA\\controller.exe suspended", "AssignProcessToJobObject process",
          "ResumeThread thread"}},
    };
    for (row& r : rows) {
        SCOPED_TRACE(r.failing);
        kit_fake::reset_machine();
        the_machine().program_starts = {"a child started at once"};
        the_machine().assign_error = r.assign_error;
        the_machine().resume_error = r.resume_error;
        {
            case_job job;
            EXPECT_FALSE(start(job));
            EXPECT_EQ(GetLastError(), r.assign_error + r.resume_error);
        }
        r.calls.insert(r.calls.end(), ended.begin(), ended.end());
        r.calls.insert(r.calls.end(), {"CloseHandle job", "CloseHandle port"});
        EXPECT_EQ(the_machine().calls, with_job_made(r.calls));
        EXPECT_EQ(the_machine().escaped, std::vector<std::string>{});
        EXPECT_FALSE(the_machine().processes[0].running);
    }
}

// However the case's processes go, end_all returns only once none is counted, and never waits
// on the port for a message that may not come.
TEST(KitCaseJob, EndsAllOnlyOnceTheJobCountsNoProcess) {
    struct row {
        const char* machine;
        bool program_ended_itself;
        int child_turns_to_go;  // how slowly the child goes once ended
        bool messages_lost, joins_after_end;
    };
    const row rows[] = {
        {"the program and its child still running", false, 1, false, false},
        {"the program ended, its child slow to end", true, 3, false, false},
        {"the program ended, its child slow to end, no message delivered", true, 3, true, false},
        {"a child its parent was starting joins the job after it was ended", false, 1, false, true},
        {"the same, no message delivered", false, 1, true, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.machine);
        kit_fake::reset_machine();
        the_machine().program_starts = {"a child started at once"};
        case_job job;
        ASSERT_TRUE(start(job));
        kit_fake::machine& m = the_machine();
        m.messages_lost = r.messages_lost;
        m.joins_after_end = r.joins_after_end;
        if (r.messages_lost) m.port.clear();
        if (r.program_ended_itself) {
            m.processes[0].ended = m.processes[0].gone = true;
            if (!r.messages_lost) m.port.push_back(JOB_OBJECT_MSG_EXIT_PROCESS);
        }
        m.processes[1].turns_to_go = r.child_turns_to_go;
        job.end_all();
        EXPECT_EQ(kit_fake::active_in_job(), 0u);
        for (const kit_fake::process& p : m.processes) EXPECT_TRUE(p.gone) << p.name;
        EXPECT_FALSE(m.waited_for_ever);
        EXPECT_EQ(job.processes_started(), r.joins_after_end ? 3ul : 2ul);
    }
}

}  // namespace
}  // namespace sc::kit
