// The entry of setcontrol-check.exe; the whole process lives in src/check, where the native tests
// run it too.
#include "check/check_process.h"

int main() { sc::check::run_check_process(); }
