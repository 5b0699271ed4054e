// libFuzzer target for the PATH search, the lookup of a program file and the splitting of an
// argument text: the real path_search, locate_program_file, text_to_string and split_arguments.
//
// Input: byte 0 holds options (bit 0: a double-byte code page whose lead bytes are 0x81 to 0xFE);
// the rest is split at zero bytes into the PATH value, the program name, the argument text and
// then the names of the files that exist.
//
// Properties:
//   - every candidate is shorter than 260 characters, ends with the whole name, and the candidates
//     are the PATH elements in order (each with a '\' when it ends in neither slash), as an
//     independent reading of the PATH value gives them;
//   - the lookup probes at most 4 names per candidate, each the candidate (or ".\" and a bare
//     name) alone or with one of the four extensions, and finds the first that exists;
//   - no argument is empty or holds a blank or tab, unless it is the quoted first one; the
//     arguments are those an independent split gives, and joined back by single blanks they
//     never hold more characters than the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "runners/argument_vector.h"
#include "runners/program_lookup.h"
#include "runners/text_string.h"

namespace {

using namespace sc;

constexpr std::size_t name_limit = 260;
constexpr std::size_t element_limit = 258;
const char* const extensions[] = {".com", ".exe", ".bat", ".cmd"};

bool wide_lead(std::uint32_t, unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool slash(char c) { return c == '\\' || c == '/'; }

// A bare file name: no '\', '/' or ':' standing for itself.
bool is_bare(std::string_view name, bool double_byte) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (double_byte && wide_lead(0, static_cast<unsigned char>(name[i])) && i + 1 < name.size())
            ++i;
        else if (slash(name[i]) || name[i] == ':')
            return false;
    }
    return true;
}

// Whether the last character of `text` is a slash standing for itself (not the second byte of a
// double-byte character).
bool ends_in_slash(std::string_view text, bool double_byte) {
    bool last_is_slash = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (double_byte && wide_lead(0, static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;
            last_is_slash = false;
            continue;
        }
        last_is_slash = slash(text[i]);
    }
    return last_is_slash;
}

// The candidates of a PATH search, read from the value by its rules: elements separated by ';'
// (runs skipped), double quotes removed and a ';' between two of them kept; the search ends at
// the value's end, at an empty element, at an element of 258 characters or more and at a
// candidate of 260 or more.
struct expected_candidate {
    std::string name;
    bool two_slashes;
};
std::vector<expected_candidate> expected_candidates(std::string_view path, std::string_view name, bool double_byte) {
    std::vector<expected_candidate> out;
    std::size_t at = 0;
    for (;;) {
        while (at < path.size() && path[at] == ';') ++at;
        std::string element;
        bool quoted = false;
        for (; at < path.size() && (quoted || path[at] != ';'); ++at) {
            if (path[at] == '"')
                quoted = !quoted;
            else
                element += path[at];
        }
        if (element.empty() || element.size() >= element_limit) return out;
        bool two = element.size() >= 2 && slash(element[0]) && slash(element[1]);
        if (!ends_in_slash(element, double_byte)) element += '\\';
        if (element.size() + name.size() >= name_limit) return out;
        out.push_back({element + std::string(name), two});
    }
}

void check_lookup(const std::string& candidate, const std::set<std::string>& existing, runners::lead_byte_test lead,
                  bool bare) {
    std::vector<std::string> probes;
    runners::exists_test exists = [&](const std::string& name, std::uint32_t& error) {
        probes.push_back(name);
        if (existing.count(name)) return true;
        error = 2 + static_cast<std::uint32_t>(probes.size());  // tells which probe failed last
        return false;
    };
    runners::located_file file = runners::locate_program_file(candidate, lead, exists);
    CHECK(!probes.empty() && probes.size() <= 4);
    const std::string base = bare ? ".\\" + candidate : candidate;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (probes.size() == 1)
            CHECK(probes[i] == base || probes[i] == base + extensions[0]);
        else
            CHECK(probes[i] == base + extensions[i]);
    }
    // The first name that exists is the one found; none is probed after it.
    for (std::size_t i = 0; i + 1 < probes.size(); ++i) CHECK(!existing.count(probes[i]));
    if (file.found) {
        CHECK(file.name == probes.back() && existing.count(file.name));
    } else {
        CHECK(!existing.count(probes.back()));
        CHECK(file.os_error == 2 + probes.size());
    }
}

// The arguments of `text` by the splitting rules: after an opening double quote the first runs
// (past further quotes) to the next quote; every other one is a run of neither blank nor tab.
std::vector<std::string> expected_arguments(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    auto separator = [](char c) { return c == ' ' || c == '\t'; };
    if (!text.empty() && text[0] == '"') {
        at = text.find_first_not_of('"');
        if (at == std::string::npos) return out;
        std::size_t end = text.find('"', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
    for (;;) {
        while (at < text.size() && separator(text[at])) ++at;
        if (at >= text.size()) return out;
        std::size_t end = at;
        while (end < text.size() && !separator(text[end])) ++end;
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
}

void check_arguments(std::string_view argument_text, const char* program) {
    runtime::os_buffer<char> text = runners::text_to_string(argument_text);
    CHECK(text);
    const std::string held(text.get());
    runners::argument_vector vector;
    CHECK(vector.append(program));
    CHECK(runners::split_arguments(text.get(), vector));
    CHECK(vector.capacity() % runners::argument_vector::growth == 0 && vector.size() < vector.capacity());
    const char* const* entries = vector.entries();
    CHECK(entries[0] == program && entries[vector.size()] == nullptr);

    const bool quoted_first = !held.empty() && held[0] == '"';
    std::vector<std::string> arguments;
    std::size_t joined = 0;
    for (std::size_t i = 1; i < vector.size(); ++i) {
        std::string_view a(entries[i]);
        CHECK(!a.empty());
        if (!(i == 1 && quoted_first)) CHECK(a.find_first_of(" \t") == std::string_view::npos);
        joined += a.size() + (i > 1 ? 1 : 0);
        arguments.emplace_back(a);
    }
    CHECK(joined <= held.size());
    CHECK(arguments == expected_arguments(held));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool double_byte = data[0] & 1;
    std::vector<std::string> fields(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(data[i]);
    }
    fields.resize(std::max<std::size_t>(fields.size(), 3));
    const std::string& path = fields[0];
    const std::string& name = fields[1];
    const std::set<std::string> existing(fields.begin() + 3, fields.end());
    runners::lead_byte_test lead;
    if (double_byte) lead = {wide_lead, 932};

    // The name as given, then each candidate of the search, as the program runner tries them.
    check_lookup(name, existing, lead, is_bare(name, double_byte));
    const std::vector<expected_candidate> expected = expected_candidates(path, name, double_byte);
    runners::path_search search(path, name, lead);
    char buffer[runners::path_search::buffer_size];
    bool two_slashes = false;
    std::size_t n = 0;
    while (search.next(buffer, two_slashes)) {
        const std::string candidate(buffer);
        CHECK(candidate.size() < name_limit);
        CHECK(candidate.size() >= name.size() && candidate.compare(candidate.size() - name.size(), name.size(), name) == 0);
        CHECK(n < expected.size() && candidate == expected[n].name && two_slashes == expected[n].two_slashes);
        ++n;
        check_lookup(candidate, existing, lead, is_bare(candidate, double_byte));
    }
    CHECK(n == expected.size());

    check_arguments(fields[2], name.c_str());
    return 0;
}
