// The process entry. Command-line arguments are not used; the whole order lives in start_up.cpp,
// where the native tests run it too.
#include "main/start_up.h"

int main() { sc::main::run_process(); }
