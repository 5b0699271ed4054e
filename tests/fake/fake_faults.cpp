// Injected failures of the fake OS's operations: queued per operation, or, for fault sweeps, the
// n-th call of any operation that can fail.
#include "fake/fake_faults.h"

#include <algorithm>
#include <stdexcept>

namespace sc::fake {

const std::vector<std::string>& failable_operations() {
    static const std::vector<std::string> ops = {
        "get_command_line", "get_environment_block", "get_std_handle",   "get_file_type",
        "is_double_byte_code_page", "allocate",     "create_file",       "read_file",
        "write_file",       "close_handle",          "get_file_identity", "file_exists",
        "delete_file",      "set_file_pointer",      "set_end_of_file",   "create_process",
        "wait_for_process", "get_exit_code",
        // a run with a time limit
        "create_owning_job", "assign_to_job", "resume_thread", "terminate_process", "terminate_job",
        "count_job_processes", "start_watch",
        // the journal's and strict mode's
        "open_append_file", "get_file_stamp", "get_module_path", "ansi_to_utf8",
        // the pre-flight check
        "get_entry_kind",   "list_process_names", "can_open_for_writing",
    };
    return ops;
}

void inject(fault f) {
    const auto& ops = failable_operations();
    if (std::find(ops.begin(), ops.end(), f.op) == ops.end())
        throw std::invalid_argument("the fake cannot fail \"" + f.op + "\": no such operation, or one that always succeeds");
    os().faults.push_back(std::move(f));
}

std::optional<fault> take_fault(const std::string& op, platform::handle h, const std::string& text) {
    state& s = os();
    std::optional<fault> taken;
    // The sweep counts every call of an operation that can fail, once.
    ++s.failable_calls;
    const call_fault& sweep = s.sweep;
    if (sweep.at > 0 && (s.failable_calls == sweep.at || (sweep.persistent && s.hit.met && s.hit.op == op &&
                                                           s.failable_calls > sweep.at)))
        taken = fault{op, 1, sweep.error};
    for (auto it = s.faults.begin(); !taken && it != s.faults.end(); ++it) {
        if (it->op != op || (it->h != platform::no_handle && it->h != h)) continue;
        if (it->nth > 1) {
            --it->nth;
            continue;
        }
        taken = *it;
        if (!it->persistent) s.faults.erase(it);
        break;
    }
    if (taken) {
        s.failures.push_back(fault_hit{true, op, h, text});
        if (!s.hit.met) s.hit = s.failures.back();
    }
    return taken;
}

}  // namespace sc::fake
