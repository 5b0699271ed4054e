// libFuzzer target for the journal reader of setcontrol-check (json_record::parse), fed two ways
// from each input: the input's bytes as one line, and a line the controller's own journal writer
// (runtime::journal_line, over the fake OS) makes of fields the input describes.
//
// Input: the whole input is the line for the first part. For the second, its first byte picks
// one of the journal's events (from the table of the journal's fields), and the rest gives each
// of that event's fields in turn a presence byte (odd: the line has a value for it) and a value
// of the field's kind: for a text a length byte (mod 128) and that many bytes; for a number 8
// bytes (little-endian); for a flag 1 byte; for a set a byte choosing a number (8 bytes follow)
// or a text. No event has so many fields that, each byte escaped to at most 6, they would not fit
// the writer's line.
//
// Properties:
//   - a line without a line feed is read exactly when an independent reading of the grammar of a
//     flat JSON object takes it (blanks: space, tab, CR; strings with JSON's escapes, a code point
//     above U+FFFF as a surrogate pair and no surrogate alone; numbers without leading zeros),
//     and then every key finds the value that reading gives its first occurrence, of the same
//     kind and with the same bytes; a line with a line feed is never read;
//   - the writer's line is one line ended by a line feed, it is read, and each field reads back
//     as written: a text as the platform's conversion of it to UTF-8, a number as that integer,
//     a flag as that truth; a field without a value reads null where the table writes it null
//     and is absent otherwise; "time" and "event" come first. The writer drops a line only when
//     one of its texts cannot be converted, and then ends the journal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/json_record.h"
#include "fake/fake_platform.h"
#include "fuzz_check.h"
#include "platform/journal_calls.h"
#include "runtime/environment.h"
#include "runtime/journal.h"
#include "runtime/journal_fields.h"
#include "support/fresh_process.h"

namespace {

using namespace sc;
using check::json_record;
using check::json_value;

// ---- the independent reading of one flat JSON object ----

struct model_value {
    json_value::kind type = json_value::kind::null;
    std::string text;
    bool truth = false;
};
using members = std::vector<std::pair<std::string, model_value>>;

struct grammar {
    std::string_view s;
    std::size_t i = 0;

    bool more() const { return i < s.size(); }
    void blanks() {
        while (more() && std::strchr(" \t\r", s[i]) && s[i] != '\0') ++i;
    }
    bool is(char c) const { return more() && s[i] == c; }

    static int hex_digit(char c) {
        const char* const digits = "0123456789abcdef";
        const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c + 32) : c;
        const char* at = c == '\0' ? nullptr : std::strchr(digits, lower);
        return at ? static_cast<int>(at - digits) : -1;
    }
    std::optional<std::uint32_t> four_hex() {
        if (s.size() - i < 4) return std::nullopt;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const int d = hex_digit(s[i + k]);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        i += 4;
        return v;
    }
    static void put_utf8(std::string& out, std::uint32_t cp) {
        int extra = cp < 0x80 ? 0 : cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
        static const unsigned char lead[] = {0x00, 0xC0, 0xE0, 0xF0};
        out += static_cast<char>(lead[extra] | (cp >> (6 * extra)));
        for (int k = extra - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
    }
    bool string(std::string& out) {
        if (!is('"')) return false;
        ++i;
        for (;;) {
            if (!more()) return false;
            const unsigned char c = static_cast<unsigned char>(s[i++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (!more()) return false;
            const char e = s[i++];
            const char* const simple = "\"\\/bfnrt";
            const char* const meant = "\"\\/\b\f\n\r\t";
            if (e != '\0' && e != 'u') {
                const char* at = std::strchr(simple, e);
                if (!at) return false;
                out += meant[at - simple];
                continue;
            }
            if (e != 'u') return false;
            std::optional<std::uint32_t> cp = four_hex();
            if (!cp || (*cp >= 0xDC00 && *cp < 0xE000)) return false;
            if (*cp >= 0xD800 && *cp < 0xDC00) {
                if (s.size() - i < 2 || s[i] != '\\' || s[i + 1] != 'u') return false;
                i += 2;
                std::optional<std::uint32_t> low = four_hex();
                if (!low || *low < 0xDC00 || *low >= 0xE000) return false;
                cp = 0x10000 + (*cp - 0xD800) * 0x400 + (*low - 0xDC00);
            }
            put_utf8(out, *cp);
        }
    }
    bool digit() const { return more() && s[i] >= '0' && s[i] <= '9'; }
    bool number(std::string& out) {
        const std::size_t from = i;
        if (is('-')) ++i;
        if (is('0')) {
            ++i;
        } else if (digit()) {
            while (digit()) ++i;
        } else {
            return false;
        }
        if (is('.')) {
            ++i;
            if (!digit()) return false;
            while (digit()) ++i;
        }
        if (is('e') || is('E')) {
            ++i;
            if (is('+') || is('-')) ++i;
            if (!digit()) return false;
            while (digit()) ++i;
        }
        out = std::string(s.substr(from, i - from));
        return true;
    }
    bool literal(std::string_view w) {
        if (s.substr(i, w.size()) != w) return false;
        i += w.size();
        return true;
    }
    bool value(model_value& v) {
        if (is('"')) return v.type = json_value::kind::string, string(v.text);
        if (literal("true")) return v.type = json_value::kind::boolean, v.truth = true, true;
        if (literal("false")) return v.type = json_value::kind::boolean, v.truth = false, true;
        if (literal("null")) return v.type = json_value::kind::null, true;
        v.type = json_value::kind::number;
        return number(v.text);
    }
    std::optional<members> object() {
        members out;
        blanks();
        if (!is('{')) return std::nullopt;
        ++i;
        blanks();
        if (is('}')) {
            ++i;
        } else {
            for (;;) {
                std::pair<std::string, model_value> m;
                blanks();
                if (!string(m.first)) return std::nullopt;
                blanks();
                if (!is(':')) return std::nullopt;
                ++i;
                blanks();
                if (!value(m.second)) return std::nullopt;
                out.push_back(std::move(m));
                blanks();
                if (is(',')) {
                    ++i;
                    continue;
                }
                if (!is('}')) return std::nullopt;
                ++i;
                break;
            }
        }
        blanks();
        if (more()) return std::nullopt;
        return out;
    }
};

void check_line(std::string_view line) {
    const std::optional<json_record> read = json_record::parse(line);
    if (line.find('\n') != std::string_view::npos) {
        CHECK(!read);
        return;
    }
    const std::optional<members> model = grammar{line}.object();
    CHECK(read.has_value() == model.has_value());
    if (!read) return;
    for (std::size_t k = 0; k < model->size(); ++k) {
        const auto& [key, want] = (*model)[k];
        bool first = true;
        for (std::size_t j = 0; j < k; ++j) first = first && (*model)[j].first != key;
        if (!first) continue;
        const json_value* got = read->find(key);
        CHECK(got != nullptr);
        CHECK(got->type == want.type);
        if (want.type == json_value::kind::boolean) CHECK(got->truth == want.truth);
        if (want.type == json_value::kind::string || want.type == json_value::kind::number) CHECK(got->text == want.text);
    }
}

// ---- the writer's line ----

struct field {
    const runtime::journal_field* row = nullptr;
    bool given = false;
    bool as_text = false;  // a text; otherwise a number or a flag as the row's kind says
    std::string text;
    std::int64_t number = 0;
};

// The events of the table, each once, in its order.
std::vector<std::string_view> journal_events() {
    std::vector<std::string_view> events;
    for (const runtime::journal_field& row : runtime::journal_fields())
        if (row.event != runtime::every_line && std::find(events.begin(), events.end(), row.event) == events.end())
            events.push_back(row.event);
    return events;
}

std::vector<field> fields_of(const std::uint8_t* data, std::size_t size, std::string_view& event) {
    static const std::vector<std::string_view> events = journal_events();
    std::size_t at = 0;
    event = events[(size > 0 ? data[at++] : 0) % events.size()];
    auto byte = [&] { return at < size ? data[at++] : std::uint8_t{0}; };
    std::vector<field> fields;
    for (const runtime::journal_field& row : runtime::journal_fields()) {
        if (row.event != event) continue;
        field f;
        f.row = &row;
        f.given = byte() & 1;
        f.as_text = row.kind == runtime::field_kind::text || (row.kind == runtime::field_kind::set && (byte() & 1));
        if (f.as_text) {
            const std::size_t length = byte() % 128;
            f.text.assign(reinterpret_cast<const char*>(data) + at, std::min(length, size - at));
            at += f.text.size();
        } else if (row.kind == runtime::field_kind::flag) {
            f.number = byte() & 1;
        } else {
            std::uint64_t v = 0;
            for (int k = 0; k < 8; ++k) v |= std::uint64_t{byte()} << (8 * k);
            f.number = static_cast<std::int64_t>(v);
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

// What the writer's text becomes: the platform's own conversion, as the writer asks for it.
std::optional<std::string> utf8_of(const std::string& ansi) {
    bool ascii = true;
    for (char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return ansi;
    std::string out(ansi.size() * 4 + 4, '\0');
    std::uint32_t written = 0;
    if (!platform::ansi_to_utf8(ansi.data(), static_cast<std::uint32_t>(ansi.size()), out.data(),
                                static_cast<std::uint32_t>(out.size()), written))
        return std::nullopt;
    out.resize(written);
    return out;
}

void check_writer(const std::vector<field>& fields, std::string_view event) {
    const std::string journal = "C:\\KVRA\\RUN.JSONL";
    testing::reset_everything();
    fake::os().environment = std::vector<std::string>{"SETCONTROL_JOURNAL=" + journal};
    runtime::init_environment_table();
    runtime::open_journal("1.1.0");
    CHECK(runtime::journal_on());
    const std::size_t start_line = fake::file_bytes(journal).size();

    bool convertible = true;
    std::vector<std::optional<std::string>> expected_texts;
    runtime::journal_line line(event);
    for (const field& f : fields) {
        expected_texts.push_back(f.as_text ? utf8_of(f.text) : std::nullopt);
        if (!f.given) continue;
        if (f.as_text) convertible = convertible && expected_texts.back().has_value();
        if (f.as_text)
            line.text(f.row->name, f.text);
        else if (f.row->kind == runtime::field_kind::flag)
            line.flag(f.row->name, f.number != 0);
        else
            line.number(f.row->name, f.number);
    }
    line.write();

    const std::string written = fake::file_bytes(journal).substr(start_line);
    CHECK(runtime::journal_on() == convertible);
    if (!convertible) {
        CHECK(written.empty());
        return;
    }
    CHECK(!written.empty() && written.back() == '\n' && written.find('\n') == written.size() - 1);
    const std::string_view text(written.data(), written.size() - 1);
    CHECK(text.rfind("{\"time\":\"", 0) == 0);
    const std::optional<json_record> read = json_record::parse(text);
    CHECK(read.has_value());
    CHECK(read->text("event") == std::string(event));
    CHECK(read->text("time").has_value());
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const field& f = fields[k];
        const json_value* v = read->find(f.row->name);
        if (!f.given) {
            const bool null_written = f.row->nullable && !f.row->optional();
            CHECK(null_written ? v != nullptr && v->type == json_value::kind::null : v == nullptr);
            continue;
        }
        CHECK(v != nullptr);
        if (f.as_text) CHECK(read->text(f.row->name) == expected_texts[k]);
        else if (f.row->kind == runtime::field_kind::flag) CHECK(read->truth(f.row->name) == (f.number != 0));
        else CHECK(read->integer(f.row->name) == f.number);
    }
    check_line(text);  // the writer's line is also a line the grammar takes
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_line(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string_view event;
    const std::vector<field> fields = fields_of(data, size, event);
    check_writer(fields, event);
    return 0;
}
