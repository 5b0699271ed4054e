// libFuzzer target for the layout of list-directed output: lay_out_statement into a collecting
// sink, and the same items through list_write_begin/_text/_int32/_end to the console and to a
// file unit on the fake OS.
//
// Input: a list of items. Each starts with a byte b: b % 4 of 0 or 1 is a text of b / 4
// characters (0 to 63), 2 a text of 4 * (b / 4) characters (0 to 252; 252 stands for a negative
// length, an empty text), 3 an integer in the 4 bytes that follow (little-endian). A text takes
// its characters from the bytes that follow, as many as there are.
//
// Properties of the records:
//   - every record holds at most 80 characters and starts with a blank; a record whose first
//     column holds a moved integer field has 79 columns from there on;
//   - each integer stands right-aligned in a field of 11 columns (12 right after another
//     integer), in the record where it is reached or, when it does not fit there, at the start of
//     the next record;
//   - the records without their leading blanks and integer fields hold every text's characters in
//     order, and nothing else;
//   - a record breaks only where the next character or field no longer fits;
//   - the console shows each record without its first character, each after the first behind a
//     CR LF; the file unit holds each record followed by CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fake/fake_platform.h"
#include "fuzz_check.h"
#include "recordio/close_unit.h"
#include "recordio/list_write.h"
#include "recordio/list_write_layout.h"
#include "recordio/open_unit.h"
#include "recordio/record_io_start.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/inherited_descriptors.h"
#include "support/fresh_process.h"

namespace {

using namespace sc;

const std::vector<std::string>* shown_records = nullptr;  // shown when a property fails

void show_records() {
    for (const std::string& r : *shown_records) std::fprintf(stderr, "record [%s]\n", r.c_str());
}

constexpr std::size_t record_limit = 80;  // the leading blank and 79 columns
const char* const marker = "C:\\KVRA\\OUT.TXT";
constexpr int file_unit = 15;

struct item {
    bool is_text;
    std::string text;
    std::int32_t length;  // as passed: negative for an empty text
    std::int32_t value;
};

std::vector<item> parse(const std::uint8_t* data, std::size_t size) {
    std::vector<item> items;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t b = data[at++];
        if (b % 4 == 3) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4 && at < size; ++i) v |= static_cast<std::uint32_t>(data[at++]) << (8 * i);
            items.push_back({false, {}, 0, static_cast<std::int32_t>(v)});
            continue;
        }
        std::size_t n = b % 4 == 2 ? 4u * (b / 4u) : b / 4u;
        const bool negative = n == 252;
        if (negative) n = 0;
        n = std::min(n, size - at);
        std::string text(reinterpret_cast<const char*>(data + at), n);
        at += n;
        items.push_back({true, text, negative ? -7 : static_cast<std::int32_t>(n), 0});
    }
    return items;
}

class collecting_sink : public recordio::record_sink {
public:
    runtime::error put(int blanks, std::string_view chars) override {
        current_.append(static_cast<std::size_t>(blanks), ' ');
        current_ += chars;
        return {};
    }
    runtime::error end_record() override {
        records.push_back(current_);
        current_.clear();
        return {};
    }
    std::vector<std::string> records;

private:
    std::string current_;
};

void check_records(const std::vector<item>& items, const std::vector<std::string>& records) {
    CHECK(!records.empty());
    for (const std::string& r : records) CHECK(!r.empty() && r.size() <= record_limit && r[0] == ' ');

    // Walk the records along the items: r is the record, c the next column in it, full the
    // column where it is full. A record has 79 columns after its leading blank; a field that
    // moves to a new record takes the leading blank's place, and the 79 columns count from there.
    std::size_t r = 0, c = 1, full = record_limit;
    bool after_number = false;
    std::string texts, seen;
    auto next_record = [&] {
        ++r;
        c = 1;
        full = record_limit;
        CHECK(r < records.size());
    };
    for (const item& it : items) {
        if (it.is_text) {
            texts += it.text;
            for (char ch : it.text) {
                CHECK(c < full && c < records[r].size() && records[r][c] == ch);
                seen += ch;
                // A text that reaches the last column ends the record; the next one is started.
                if (++c == full) {
                    CHECK(records[r].size() == full);
                    next_record();
                }
            }
            after_number = false;
            continue;
        }
        const std::size_t width = after_number ? 12 : 11;
        after_number = true;
        char digits[16];
        const std::size_t d = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%d", it.value));
        const std::string field = std::string(width - d, ' ') + digits;
        if (c + width < full) {
            // It fits: right here, right-aligned in its field.
            CHECK(records[r].compare(c, width, field) == 0);
            c += width;
        } else {
            // It does not fit: this record ends, and the field opens the next one in the
            // record's first column; a field with no blank of its own gets the leading blank.
            CHECK(records[r].size() == c);
            next_record();
            const std::string& next = records[r];
            if (field[0] == ' ') {
                CHECK(next.compare(0, width, field) == 0);
                c = width;
                full = record_limit - 1;
            } else {
                CHECK(next.compare(0, width + 1, " " + field) == 0);
                c = width + 1;
            }
        }
    }
    CHECK(r + 1 == records.size() && c == records[r].size());
    CHECK(seen == texts);
}

std::string console_bytes(const std::vector<std::string>& records) {
    std::string out;
    for (std::size_t i = 0; i < records.size(); ++i) out += (i ? "\r\n" : "") + records[i].substr(1);
    return out;
}

std::string file_bytes(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& r : records) out += r + "\r\n";
    return out;
}

void write_statement(std::int32_t unit, const std::vector<item>& items) {
    recordio::list_write_begin(unit);
    for (const item& it : items) {
        if (it.is_text)
            recordio::list_write_text(it.text.data(), it.length);
        else
            recordio::list_write_int32(it.value);
    }
    recordio::list_write_end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<item> items = parse(data, size);

    sc::testing::reset_everything();
    recordio::list_write_statement s;
    for (const item& it : items)
        CHECK(it.is_text ? s.items.add_text(it.text.data(), it.length) : s.items.add_integer(it.value));
    collecting_sink sink;
    shown_records = &sink.records;
    fuzz::show_on_failure = show_records;
    CHECK(!recordio::lay_out_statement(s, sink));
    check_records(items, sink.records);

    const bool ended = sc::testing::exit_status_of([&] {
        runtime::init_descriptor_table();
        runtime::init_environment_table();
        runtime::init_exit_routines();
        recordio::init_units();
        write_statement(recordio::console_output_unit, items);
        recordio::open_unit(file_unit, marker, "NEW");
        write_statement(file_unit, items);
        recordio::close_unit(file_unit);
    }).has_value();
    CHECK(!ended && "a statement ended the process");
    CHECK(fake::os().streams[1].output == console_bytes(sink.records));
    CHECK(fake::file_bytes(marker) == file_bytes(sink.records));
    CHECK(fake::os().streams[2].output.empty());

    s = {};
    shown_records = nullptr;
    fuzz::show_on_failure = nullptr;
    sc::testing::reset_everything();
    return 0;
}
