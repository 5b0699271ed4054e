// Units under Wine: opening real files (access fallback, sharing refusals, missing folders,
// existing files), the buffered record reaching the file at close, and a real full disk.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "harness.h"

namespace {

using namespace sc::e2e;

const std::string control = "C:\\KVRA\\CONTROL.TXT";
const std::string flag = "C:\\KVRA\\FLAG1.TXT";

// The steps are the driver's command words. hold lists files another process keeps open, with the
// given sharing, for the whole run.
result drive(const std::string& steps, const std::vector<held_file>& hold = {}) {
    run_request s;
    s.program = tool("units_driver");
    s.command_line = "units_driver.exe " + steps;
    s.hold = hold;
    return run(s);
}

// Builds the expected open report. open_report(6416, "C:\X", "file or folder not found") gives
// "\r\nrun-time error F6416: OPEN(C:\X)\r\n- file or folder not found\r\n".
std::string open_report(int number, const std::string& name, const std::string& message) {
    return "\r\nrun-time error F" + std::to_string(number) + ": OPEN(" + name + ")\r\n- " + message + "\r\n";
}

class UnitsE2E : public ::testing::Test {
protected:
    void SetUp() override { clear_kvra(); }
};

TEST_F(UnitsE2E, AFileHeldWithReadSharingOnlyOpensWithTheReadOnlyAttempt) {
    write_kvra("CONTROL.TXT", "3 1\r\n");
    // Read sharing refuses the first attempt, so the driver reports access=read. It echoes the
    // record, then meets end of file. The file is left unchanged.
    result r = drive("open 1 " + control + " access 1 read 1", {{control, share::read}});
    EXPECT_EQ(r.out, "access=read\r\n3 1\r\n");
    EXPECT_EQ(r.err, "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n");
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(read_kvra("CONTROL.TXT"), "3 1\r\n");
}

TEST_F(UnitsE2E, AFileHeldWithoutSharingIsRefused) {
    write_kvra("CONTROL.TXT", "3 1\r\n");
    // With no sharing, no attempt opens the file: F6414, and nothing reaches standard output.
    result r = drive("open 1 " + control, {{control, share::none}});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, open_report(6414, control, "access denied or file in use"));
    EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(UnitsE2E, AMissingFolderIsReportedWithTheTrimmedName) {
    // Blanks inside the quotes surround the name, but the report shows it trimmed.
    result r = drive("open 1 \"  C:\\NOWHERE\\CONTROL.TXT   \"");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, open_report(6416, "C:\\NOWHERE\\CONTROL.TXT", "file or folder not found"));
    EXPECT_EQ(r.exit_code, 1u);
}

TEST_F(UnitsE2E, AnExistingMarkerWithStatusNewIsLeftUntouched) {
    write_kvra("FLAG1.TXT", "earlier run\r\n");
    // An open with the new status on an existing file fails with F6415 and leaves the file's bytes
    // as they were.
    result r = drive("open 15 " + flag + " new");
    EXPECT_EQ(r.err, open_report(6415, flag, "file already exists"));
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(read_kvra("FLAG1.TXT"), "earlier run\r\n");
}

TEST_F(UnitsE2E, AMissingFileWithNoStatusIsCreatedEmptyAndARecordReachesTheFileAtClose) {
    // CONTROL.TXT is opened with no status and closed, which creates it empty. The status word is
    // NEW here and new above, and both are taken as the same status.
    result r = drive("open 1 " + control + " close 1 open 15 " + flag + " NEW record 15 \" OK\" close 15");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    // Exactly these two names remain, so the steps made no other file.
    EXPECT_EQ(list_kvra(), (std::vector<std::string>{"CONTROL.TXT", "FLAG1.TXT"}));
    EXPECT_EQ(read_kvra("CONTROL.TXT"), "");
    EXPECT_EQ(read_kvra("FLAG1.TXT"), "\x20\x4F\x4B\x0D\x0A");
}

// A small tmpfs mounted on C:\KVRA\FULL for the length of one test.
class small_disk {
public:
    // Mounting needs the rights to mount filesystems. When the mount fails, the strerror text is
    // kept for the skip message and the destructor leaves the path alone.
    explicit small_disk(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directories(at_);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=16k") == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~small_disk() {
        // MNT_DETACH unmounts lazily, so teardown does not fail if a process still holds a file
        // there.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    // Copying is deleted, so a copy cannot unmount the same path a second time.
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string why_;
};

TEST_F(UnitsE2E, AFullDiskAtCloseIsReportedAndAgainAtExit) {
    small_disk disk(kvra() / "FULL");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.why() << "): no real full disk";
    // 16 blocks fill the 16 KiB; the marker record at close finds no room, and the exit's
    // second try neither.
    const std::string name = "C:\\KVRA\\FULL\\FLAG1.TXT";
    result r = drive("open 15 " + name + " NEW fill 15 16384 record 15 \" OK\" close 15");
    // Both the failed close and the retry at exit give this same report, so standard error holds
    // it twice.
    const std::string report = "\r\nrun-time error F6422: CLOSE(" + name + ")\r\n- disk full\r\n";
    EXPECT_EQ(r.err, report + report);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exit_code, 1u);
    // The file holds exactly the 16384 filler bytes: the record never reached it.
    EXPECT_EQ(read_file(host_path(name)), std::string(16384, 'x'));
}

}  // namespace
