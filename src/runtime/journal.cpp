#include "runtime/journal.h"

#include <charconv>
#include <cstring>

#include "platform/files.h"
#include "platform/journal_calls.h"
#include "platform/memory.h"
#include "runtime/environment.h"
#include "runtime/error.h"
#include "runtime/journal_fields.h"
#include "runtime/json_text.h"
#include "runtime/report_line.h"
#include "runtime/strict_mode.h"

namespace sc::runtime {
namespace {

// One line takes the first half of the buffer; the second half holds a text converted to UTF-8
// before it is escaped into the line. The longest texts are paths and commands of at most a few
// hundred bytes, so a line that does not fit is a fault of the journal, not of the run.
constexpr std::size_t line_capacity = 8192;
constexpr std::size_t utf8_capacity = 8192;
constexpr std::size_t longest_converted_text = utf8_capacity / 3;

void stop_journal() {
    journal_state& j = journal();
    if (j.file != platform::no_handle) platform::close_handle(j.file);
    j.file = platform::no_handle;
    platform::release(j.buffer);
    j.buffer = nullptr;
}

// Digits of `value`, at least `width` of them.
void put_digits(char*& at, unsigned value, int width) {
    char digits[8];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad) *at++ = '0';
    std::memcpy(at, digits, static_cast<std::size_t>(end - digits));
    at += end - digits;
}

// RFC 3339 in UTC with milliseconds: 2026-12-13T09:30:15.250Z.
std::size_t format_time(const platform::utc_time& t, char* into) {
    char* at = into;
    put_digits(at, t.year, 4);
    *at++ = '-';
    put_digits(at, t.month, 2);
    *at++ = '-';
    put_digits(at, t.day, 2);
    *at++ = 'T';
    put_digits(at, t.hour, 2);
    *at++ = ':';
    put_digits(at, t.minute, 2);
    *at++ = ':';
    put_digits(at, t.second, 2);
    *at++ = '.';
    put_digits(at, t.millisecond, 3);
    *at++ = 'Z';
    return static_cast<std::size_t>(at - into);
}

// Says once, on standard error, that the journal asked for is not being written.
void say_journal_lost(std::string_view what, std::uint32_t error, std::string_view consequence) {
    report_line line;
    line << "\r\nthe journal " << journal().name.substr(0, 600) << " " << what;
    if (error) line << " (error " << error << ")";
    line << ": " << consequence << "\r\n";
    line.write();
}

// Stops a journal that failed while the run writes it.
void lose_journal(std::string_view what, std::uint32_t error) {
    stop_journal();
    say_journal_lost(what, error, "it ends here");
}

std::string_view limit_word(limit_kind kind) { return kind == limit_kind::run ? "run" : "step"; }

std::string_view end_how(end_kind kind) {
    switch (kind) {
        case end_kind::limit_stop: return "limit stop";
        case end_kind::refused: return "refused";
        case end_kind::stop: return "stop";
        case end_kind::run_time_error: return "run-time error";
        case end_kind::strict_stop: return "strict stop";
        case end_kind::exception: return "exception";
        case end_kind::start_up_report: return "start-up report";
        case end_kind::exit: break;
    }
    return "exit";
}

// A field's value into the line; a text that is not ASCII is converted to UTF-8 in the second
// half of the journal's buffer first.
void put_value(json_text& line, const journal_line::value& v) {
    switch (v.type) {
        case journal_line::value_type::number: return line.number(v.number);
        case journal_line::value_type::flag: line.put(v.number ? "true" : "false"); return;
        case journal_line::value_type::null: line.put("null"); return;
        case journal_line::value_type::text: break;
    }
    // ASCII is the same in every ANSI code page and in UTF-8; only other bytes need the OS.
    bool ascii = true;
    for (char c : v.text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return line.string(v.text);
    char* utf8 = journal().buffer + line_capacity;
    std::uint32_t written = 0;
    if (v.text.size() > longest_converted_text ||
        !platform::ansi_to_utf8(v.text.data(), static_cast<std::uint32_t>(v.text.size()), utf8,
                                static_cast<std::uint32_t>(utf8_capacity), written))
        return line.fail();
    line.string(std::string_view(utf8, written));
}

void write_start_line(std::string_view version) {
    char path[1024];
    std::uint32_t length = 0;
    journal_line line("start");
    line.text("version", version).number("pid", platform::get_process_id());
    if (platform::get_module_path(path, sizeof path, length))
        line.text("path", std::string_view(path, length));
    else
        line.null("path");
    line.flag("strict", strict_mode()).write();
}

}  // namespace

bool open_journal(std::string_view version) {
    std::optional<std::string_view> name = find_environment_value("SETCONTROL_JOURNAL");
    if (!name || name->empty()) return true;
    journal_state& j = journal();
    j.name = *name;
    j.buffer = static_cast<char*>(platform::allocate(line_capacity + utf8_capacity));
    // The value is followed by a zero byte in the environment table.
    if (j.buffer) j.file = platform::open_append_file(name->data());
    if (j.file == platform::no_handle) {
        const std::uint32_t error =
            j.buffer ? platform::last_error() : static_cast<std::uint32_t>(os_error_number::not_enough_memory);
        stop_journal();
        say_journal_lost("cannot be opened", error,
                         strict_mode() ? "strict mode does not run without it; nothing was run"
                                       : "the run goes on without it");
        return false;
    }
    write_start_line(version);
    return true;
}

bool journal_on() { return journal().file != platform::no_handle; }

std::uint64_t journal_ticks() { return journal_on() ? platform::get_tick_ms() : 0; }

journal_line::journal_line(std::string_view event) {
    on_ = ok_ = journal_on();
    if (!on_) return;
    const std::size_t length = format_time(platform::get_utc_time(), time_);
    text("time", std::string_view(time_, length));
    text("event", event);
}

journal_line& journal_line::add(const value& v) {
    if (!on_) return *this;
    if (count_ == value_capacity) {
        ok_ = false;
        return *this;
    }
    values_[count_++] = v;
    return *this;
}

journal_line& journal_line::text(std::string_view name, std::string_view ansi_text) {
    return add({name, value_type::text, ansi_text, 0});
}

journal_line& journal_line::null(std::string_view name) { return add({name, value_type::null, {}, 0}); }

journal_line& journal_line::number(std::string_view name, std::int64_t v) {
    return add({name, value_type::number, {}, v});
}

journal_line& journal_line::flag(std::string_view name, bool v) { return add({name, value_type::flag, {}, v}); }

journal_line& journal_line::set(std::string_view name, const set_label& v) {
    return v.name.empty() ? number(name, v.number) : text(name, v.name);
}

const journal_line::value* journal_line::find(std::string_view key) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (values_[i].key == key) return &values_[i];
    return nullptr;
}

void journal_line::write() {
    if (!on_) return;
    const std::string_view event = find("event")->text;
    json_text line(journal().buffer, line_capacity);
    line.put("{");
    // The table gives the fields and their order; the line gives the values.
    for (const journal_field& field : journal_fields()) {
        if (field.event != every_line && field.event != event) continue;
        const value* v = find(field.name);
        if (!v && !(field.nullable && !field.optional())) continue;
        line.key(field.name);
        put_value(line, v ? *v : value{});
    }
    if (!ok_ || !line.put("}\n") || !journal_on()) {
        // A line that could not be made is a gap no reader could see: the journal ends here.
        if (journal_on()) lose_journal("lost a line it could not make", 0);
        return;
    }
    std::uint32_t done = 0;
    const std::string_view bytes = line.bytes();
    if (!platform::write_file(journal().file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done))
        lose_journal("could not be written", platform::last_error());
    else if (done != bytes.size())
        lose_journal("could not be written whole", 0);
}

void note_run_end(const run_end& end) { journal().end = end; }

void journal_marker_written() {
    if (!journal_on()) return;
    journal().marker_noted = true;
    journal_line("marker").flag("written", true).write();
}

void close_journal(std::uint32_t status) {
    if (!journal_on()) return;
    const run_end& end = journal().end;
    if (!journal().marker_noted)
        journal_line("marker").flag("written", false).text("reason", end_how(end.kind)).write();
    journal_line line("end");
    line.number("status", status).text("how", end_how(end.kind));
    switch (end.kind) {
        case end_kind::run_time_error:
        case end_kind::start_up_report: line.text("error", end.error); break;
        case end_kind::strict_stop: line.set("set", end.set).text("step", end.step); break;
        case end_kind::limit_stop:
            line.set("set", end.set).text("step", end.step).text("limit", limit_word(end.limit));
            line.number("seconds", end.seconds).number("ms", static_cast<std::int64_t>(end.ms));
            break;
        case end_kind::refused: line.set("set", end.set).text("step", end.step).number("os_error", end.os_error); break;
        case end_kind::exception: line.number("code", end.code); break;
        case end_kind::stop:
        case end_kind::exit: break;
    }
    line.write();
    stop_journal();
}

}  // namespace sc::runtime
