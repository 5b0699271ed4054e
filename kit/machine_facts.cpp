/*
 * Gathers facts about this Windows machine and the controller under test as CRLF-ended "Name:
 * value" lines for the report. machine_facts reads the OS version through true_version and works
 * out Windows' width from the pointer size or WOW64. It then adds the controller's version
 * resource and SHA-256 from the two helpers, each of which returns a bracketed text instead of
 * failing. jobs_nest makes its decision from the same version read.
 */
#include "machine_facts.h"

#include <windows.h>

#include <bcrypt.h>

#include <vector>

#include "shared/tool_io.h"

namespace sc::kit {

namespace {

std::string sha256_of(const std::string& path) {
    std::string bytes;
    // An unreadable controller puts a text in the digest's place, so the report line is never
    // empty.
    if (!tool_io::read_whole_file(path, bytes)) return "(cannot read the file)";
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    unsigned char digest[32] = {};
    // BCryptHash runs only when the provider opened, because of the short-circuit &&. A zero
    // status is success, and the whole file goes into one call with its size cast to ULONG.
    bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
              BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(bytes.size()),
                         digest, sizeof digest) == 0;
    // The provider is closed whether or not hashing succeeded; the handle stays null when opening
    // failed.
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok ? tool_io::hex(reinterpret_cast<const char*>(digest), sizeof digest) : "(no SHA-256 on this machine)";
}

std::string version_resource(const std::string& path) {
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return "(none)";
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // "\\" asks for the root block, which is the fixed-size VS_FIXEDFILEINFO.
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
        return "(unreadable)";
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

// RtlGetVersion tells the true version; GetVersionEx is capped by the manifest.
OSVERSIONINFOW true_version() {
    using rtl_get_version = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    // When ntdll has no RtlGetVersion, the zeroed structure is returned and the version reads as
    // 0.0 build 0.
    auto get = reinterpret_cast<rtl_get_version>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    if (get) get(&version);
    return version;
}

}  // namespace

bool jobs_nest() {
    const OSVERSIONINFOW v = true_version();
    // 6.2 and later nest: 6.1 gives false, 10.0 gives true, and a failed lookup (0.0) gives false.
    return v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion >= 2);
}

std::string machine_facts(const std::string& controller) {
    const OSVERSIONINFOW version = true_version();
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    // A 64-bit build runs only on 64-bit Windows; a 32-bit build is on one when WOW64 says so. A
    // failed IsWow64Process leaves wow64 FALSE.
    bool windows64 = sizeof(void*) == 8 || wow64;
    std::string facts;
    facts += "Windows version: " + std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) +
             ", build " + std::to_string(version.dwBuildNumber) + "\r\n";
    facts += std::string("Windows width: ") + (windows64 ? "64-bit" : "32-bit") + "\r\n";
    facts += "ANSI code page: " + std::to_string(GetACP()) + "\r\n";
    facts += "Controller: " + controller + "\r\n";
    facts += "Controller version resource: " + version_resource(controller) + "\r\n";
    facts += "Controller SHA-256: " + sha256_of(controller) + "\r\n";
    // This is the kit's own width, taken from its pointer size, apart from Windows' width above.
    facts += std::string("Kit version: ") + SC_KIT_VERSION + (sizeof(void*) == 8 ? " (x64)" : " (x86)") + "\r\n";
    return facts;
}

}  // namespace sc::kit
