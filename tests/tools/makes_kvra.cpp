// makes_kvra.exe: a "controller" for the kit's test of its own comparisons that does what a case
// expects on its standard error and exit status, but makes C:\KVRA, which the case expects not to
// be there: only the kit's look at the folder can tell it from the real controller.
//
// It writes the bytes of C:\TOOLS\MAKES_KVRA.ERR to its standard error, makes the folder C:\KVRA
// and exits with status 1; with status 2 when the file cannot be read or the folder not made.
#include <windows.h>

#include <string>

#include "shared/tool_io.h"

int main() {
    std::string err;
    if (!tool_io::read_whole_file("C:\\TOOLS\\MAKES_KVRA.ERR", err)) return 2;
    tool_io::write_all(GetStdHandle(STD_ERROR_HANDLE), err);
    return CreateDirectoryA("C:\\KVRA", nullptr) ? 1 : 2;
}
