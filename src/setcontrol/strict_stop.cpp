#include "setcontrol/strict_stop.h"

#include <charconv>
#include <cstring>

#include "runtime/descriptor_table.h"
#include "runtime/exit.h"
#include "runtime/raw_write.h"
#include "runtime/strict_mode.h"
#include "setcontrol/set_commands.h"

namespace sc::setcontrol {
namespace {

// The line is put together in place and written by one write. Its parts are the sequence's
// constants, located paths (kept to runners::start_record::name_capacity) and numbers, so it always fits.
class stop_line {
public:
    stop_line& operator<<(std::string_view text) {
        std::size_t n = std::min(text.size(), sizeof text_ - length_);
        std::memcpy(text_ + length_, text.data(), n);
        length_ += n;
        return *this;
    }
    stop_line& operator<<(std::uint32_t number) {
        char digits[12];
        char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }
    std::string_view text() const { return {text_, length_}; }

private:
    char text_[1024];
    std::size_t length_ = 0;
};

void where(stop_line& line, const runtime::set_label& set) {
    if (set.name.empty())
        line << "set " << static_cast<std::uint32_t>(set.number);
    else
        line << "the " << set.name << " run";
}

void what_went_wrong(stop_line& line, const runners::step_record& s) {
    if (s.command)
        line << s.step << " command \"" << s.subject << "\" ";
    else
        line << "program " << s.program_file() << " ";
    const runners::start_record& r = s.start;
    if (!r.started)
        line << (s.command ? "could not start the command interpreter" : "could not be started") << " (error "
             << r.failure.os_error << ")";
    else if (!r.ended)
        line << "ran, but its end could not be learned (error " << r.failure.os_error << ")";
    else if (r.exit_code != 0)
        line << "ended with exit code " << r.exit_code;
    else
        line << "ended with exit code 0 but " << calculation_output << " is "
             << (s.output == runners::output_state::missing ? "missing" : "unchanged");
}

}  // namespace

void stop_if_strict(const runners::step_record& step) {
    if (!runtime::strict_mode() || !step.failed()) return;
    stop_line line;
    line << "\r\nstrict stop in ";
    where(line, step.set);
    line << ": ";
    what_went_wrong(line, step);
    line << "\r\n";
    runtime::write_or_drop(runtime::report_handle(), line.text());

    runtime::run_end end;
    end.kind = runtime::end_kind::strict_stop;
    end.set = step.set;
    end.step = step.step;
    runtime::note_run_end(end);
    runtime::end_process(runtime::strict_stop_status);
}

}  // namespace sc::setcontrol
