// The lookup of a program file and the PATH candidates, as functions of the name, the PATH value
// and an existence test: no disk involved.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runners/program_lookup.h"

namespace {

using namespace sc::runners;
using list = std::vector<std::string>;

struct disk {
    std::set<std::string> files;
    list probes;
    exists_test test() {
        return [this](const std::string& name, std::uint32_t& error) {
            probes.push_back(name);
            if (files.count(name)) return true;
            error = 2;
            return false;
        };
    }
};

TEST(ProgramLookup, ProbesInOrderAndStopsAtTheFirstThatExists) {
    struct {
        std::string name;
        std::set<std::string> files;
        list probes;
        std::string found;  // empty: not found
    } const cases[] = {
        {"NUVOR", {}, {".\\NUVOR.com", ".\\NUVOR.exe", ".\\NUVOR.bat", ".\\NUVOR.cmd"}, ""},
        {"NUVOR", {".\\NUVOR.bat", ".\\NUVOR.cmd"}, {".\\NUVOR.com", ".\\NUVOR.exe", ".\\NUVOR.bat"}, ".\\NUVOR.bat"},
        {"cmd.exe", {".\\cmd.exe"}, {".\\cmd.exe"}, ".\\cmd.exe"},
        {"", {}, {".\\.com", ".\\.exe", ".\\.bat", ".\\.cmd"}, ""},
        {"C:\\KVRA\\NUVOR.EXE", {}, {"C:\\KVRA\\NUVOR.EXE"}, ""},
        {"C:\\KVRA\\NUVOR", {"C:\\KVRA\\NUVOR.exe"}, {"C:\\KVRA\\NUVOR.com", "C:\\KVRA\\NUVOR.exe"}, "C:\\KVRA\\NUVOR.exe"},
        // The file part starts at the last slash: a dot in a folder name does not count.
        {"C:\\K.V\\NUVOR", {}, {"C:\\K.V\\NUVOR.com", "C:\\K.V\\NUVOR.exe", "C:\\K.V\\NUVOR.bat", "C:\\K.V\\NUVOR.cmd"}, ""},
        {"a/b\\c.x", {}, {"a/b\\c.x"}, ""},
        {"a\\b/c", {}, {"a\\b/c.com", "a\\b/c.exe", "a\\b/c.bat", "a\\b/c.cmd"}, ""},
        // A drive letter without a slash: not bare, so no ".\".
        {"C:NUVOR.EXE", {"C:NUVOR.EXE"}, {"C:NUVOR.EXE"}, "C:NUVOR.EXE"},
        {"C:FOLDER", {}, {"C:FOLDER.com", "C:FOLDER.exe", "C:FOLDER.bat", "C:FOLDER.cmd"}, ""},
    };
    for (const auto& c : cases) {
        disk d{c.files, {}};
        located_file result = locate_program_file(c.name, {}, d.test());
        EXPECT_EQ(d.probes, c.probes) << c.name;
        EXPECT_EQ(result.found, !c.found.empty()) << c.name;
        EXPECT_EQ(result.name, c.found) << c.name;
        EXPECT_EQ(result.os_error, result.found ? 0u : 2u) << c.name;
    }
}

TEST(ProgramLookup, TheErrorIsThatOfTheLastTest) {
    int n = 0;
    exists_test test = [&n](const std::string&, std::uint32_t& error) {
        error = ++n == 4 ? 5u : 3u;
        return false;
    };
    EXPECT_EQ(locate_program_file("X", {}, test).os_error, 5u);
}

// A double-byte code page whose only lead byte is 0x81.
bool lead_byte_81(std::uint32_t, unsigned char c) { return c == 0x81; }

TEST(ProgramLookup, SecondBytesOfDoubleByteCharactersNeverCountAsSeparators) {
    // 0x81 is a lead byte here; "\x81\\" is one character, "\x81." too.
    lead_byte_test lead{lead_byte_81, 932};
    EXPECT_EQ(file_part_start("A\x81\\B", lead), std::string::npos);
    EXPECT_EQ(file_part_start("A\x81\\B", {}), 2u);
    EXPECT_EQ(file_part_start("\x81:X:Y", lead), 3u);
    EXPECT_FALSE(contains_slash("A\x81/B", lead));
    EXPECT_TRUE(contains_slash("A\x81/B", {}));
    EXPECT_TRUE(contains_slash("A\x81x/B", lead));
    disk d{{}, {}};
    locate_program_file("C:\\P\x81.", lead, d.test());  // the '.' is a second byte: extensions
    EXPECT_EQ(d.probes, (list{"C:\\P\x81..com", "C:\\P\x81..exe", "C:\\P\x81..bat", "C:\\P\x81..cmd"}));
}

struct search_result {
    list candidates;
    std::vector<bool> two_slashes;
};

search_result candidates(std::string path, std::string name, lead_byte_test lead = {}) {
    path_search search(path, name, lead);
    char buffer[path_search::buffer_size];
    search_result out;
    bool two = false;
    while (search.next(buffer, two)) {
        out.candidates.emplace_back(buffer);
        out.two_slashes.push_back(two);
    }
    return out;
}

TEST(ProgramLookup, CandidatesInOrderAndWhereTheSearchEnds) {
    const std::string e257(257, 'e'), e258(258, 'e');
    struct {
        std::string path;
        std::string name;
        list expected;
    } const cases[] = {
        {"C:\\A;C:\\B\\;D:/C/", "cmd.exe", {"C:\\A\\cmd.exe", "C:\\B\\cmd.exe", "D:/C/cmd.exe"}},
        {";;;C:\\A;;;;C:\\B;;", "X", {"C:\\A\\X", "C:\\B\\X"}},
        {"", "X", {}},
        {";;;", "X", {}},
        // Quotes are removed; a ';' between them belongs to the element.
        {"\"C:\\A;B\";C:\\\"Q\"", "X", {"C:\\A;B\\X", "C:\\Q\\X"}},
        // An element made only of quotes ends the search.
        {"C:\\A;\"\";C:\\B", "X", {"C:\\A\\X"}},
        // The whole name follows the element, drive letter and all.
        {"C:\\A", "C:\\KVRA\\NUVOR.EXE", {"C:\\A\\C:\\KVRA\\NUVOR.EXE"}},
        // 257 characters pass; 258 end the search.
        {e257 + ";C:\\B", "X", {e257 + "\\X", "C:\\B\\X"}},
        {e258 + ";C:\\B", "X", {}},
        {"C:\\B;" + e258, "X", {"C:\\B\\X"}},
        // Element with its '\' plus the name: 259 passes, 260 ends the search.
        {"C:\\B;" + std::string(200, 'f'), std::string(58, 'n'), {"C:\\B\\" + std::string(58, 'n'), std::string(200, 'f') + "\\" + std::string(58, 'n')}},
        {"C:\\B;" + std::string(200, 'f') + ";C:\\C", std::string(59, 'n'), {"C:\\B\\" + std::string(59, 'n')}},
    };
    for (const auto& c : cases) EXPECT_EQ(candidates(c.path, c.name).candidates, c.expected) << c.path;
}

// The two limits of a PATH search, swept around their bounds: an element of 258 characters or more
// ends the search, and so does a candidate (element, its '\\' when it has none, and the name) of
// 260 or more, the ANSI calls' MAX_PATH with its zero byte. The limits are the tests' own.
TEST(ProgramLookup, BothLimitsAtAndAroundTheirBounds) {
    constexpr std::size_t element_limit = 258, candidate_limit = 260;
    for (std::size_t element = 240; element <= 270; ++element)
        for (std::size_t name = 1; name <= 30; ++name)
            for (bool slash : {false, true}) {
                const std::string e = std::string(element - (slash ? 1 : 0), 'e') + (slash ? "\\" : "");
                const std::string candidate = e + (slash ? "" : "\\") + std::string(name, 'n');
                const bool fits = element < element_limit && candidate.size() < candidate_limit;
                const list expected = fits ? list{candidate, "C:\\B\\" + std::string(name, 'n')} : list{};
                EXPECT_EQ(candidates(e + ";C:\\B", std::string(name, 'n')).candidates, expected)
                    << "element " << element << (slash ? " with its slash" : "") << ", name " << name;
            }
}

TEST(ProgramLookup, TellsWhichElementsBeginWithTwoSlashes) {
    auto r = candidates("\\\\srv\\share;//srv/x;\\/mixed;\\one;C:\\", "X");
    EXPECT_EQ(r.candidates, (list{"\\\\srv\\share\\X", "//srv/x\\X", "\\/mixed\\X", "\\one\\X", "C:\\X"}));
    EXPECT_EQ(r.two_slashes, (std::vector<bool>{true, true, true, false, false}));
}

TEST(ProgramLookup, ASecondByteAtTheEndIsNoSlash) {
    lead_byte_test lead{lead_byte_81, 932};
    EXPECT_EQ(candidates("C:\\A\x81\\", "X", lead).candidates, list{"C:\\A\x81\\\\X"});
    EXPECT_EQ(candidates("C:\\A\x81\\", "X").candidates, list{"C:\\A\x81\\X"});
}

}  // namespace
