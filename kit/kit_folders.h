// The folders the kit makes, C:\KVRA and its own folder under %TEMP%, and their removal however
// the kit ends: at the end of its run, or stopped by a console event (Ctrl+C, a closed window).
//
// C:\KVRA is used only when the kit made it. The kit holds the kit lock whenever it changes
// files or what the cleanup knows, so the console control handler (on a thread of its own)
// cleans up only while the kit waits for the program under test or between cases, and the kit
// does nothing after it.
#pragma once

#include <string>

#include "case_job.h"

namespace sc::kit {

extern const std::string kvra;  // "C:\KVRA"

// Removes a file or a folder with all it holds; the folder itself last.
void remove_tree(const std::string& path);

// Whether the C:\KVRA there carries the kit's own file, as a stopped kit leaves it.
bool folder_made_by_kit();
// Makes C:\KVRA, the kit's own from here, with the file that says so.
bool make_kvra();
// Removes C:\KVRA, taken for the kit's own.
void remove_kvra();
// Whether the cleanup removes C:\KVRA: not once the kit removed it (or found it made by someone
// else), again once the program under test ran there.
void kvra_is_ours(bool ours);

// Removes the folders that kits stopped before they could remove them left in %TEMP%, and names
// this run's own (no other kit is running).
void name_temp_folder();
// Makes the folder named; false, and the name forgotten, when it cannot.
bool make_temp_folder();
const std::string& temp_folder();

// From here a console event ends the kit cleanly (cleans up under the lock, then exits with 1).
void clean_up_when_stopped();
// The case whose processes the cleanup ends first, or none.
void running_case(case_job* job);
// Ends the running case, then removes C:\KVRA when it is the kit's and the temporary folder.
void clean_up();
// The cleanup at the end of a run, under the lock; nothing is left to clean up after it.
void clean_up_at_end();

// The kit lock, held for the scope; released while the kit waits on the program under test.
class holding_kit_lock {
public:
    holding_kit_lock();
    ~holding_kit_lock();
    holding_kit_lock(const holding_kit_lock&) = delete;
    holding_kit_lock& operator=(const holding_kit_lock&) = delete;
    void release();
    void take();

private:
    bool held = true;
};

}  // namespace sc::kit
