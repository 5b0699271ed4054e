#include "recordio/list_write_console.h"

#include "recordio/connection_buffer.h"
#include "recordio/list_write_layout.h"

namespace sc::recordio {
namespace {

using runtime::error;

class console_record_sink : public byte_record_sink {
public:
    explicit console_record_sink(unit_connection& c) : c_(c) {}

    error end_record() override {
        if (error e = write_chunk()) return e;
        c_.flags |= flag_pending_line_end;  // this record's line is still open
        control_done_ = false;
        return {};
    }

private:
    error put_byte(char ch) override {
        // A record longer than the buffer goes out in chunks; only the first has a control byte.
        if (c_.position >= c_.capacity) {
            if (error e = write_chunk()) return e;
        }
        c_.buffer[c_.position++] = static_cast<std::uint8_t>(ch);
        return {};
    }

    error write_chunk() {
        const std::uint8_t* text = c_.buffer;
        int count = c_.position;
        if (!control_done_ && count > 0) {
            std::string_view control = carriage_control(static_cast<char>(text[0]), c_.pending_line_end());
            if (error e = write_bytes(c_, control.data(), static_cast<int>(control.size()))) return e;
            control_done_ = true;
            ++text;
            --count;
        }
        c_.position = 0;
        return write_bytes(c_, text, count);
    }

    unit_connection& c_;
    bool control_done_ = false;
};

}  // namespace

std::string_view carriage_control(char first, bool pending_line_end) {
    switch (first) {
        case '0': return pending_line_end ? std::string_view("\r\n\r\n") : std::string_view("\r\n");
        case '1': return std::string_view("\r\n\f\r \r", 6);
        case '+': return "\r";
        default:  // a blank, and any character without a meaning of its own
            return pending_line_end ? "\r\n" : "";
    }
}

error write_console_records(list_write_statement& s, unit_connection& c) {
    c.position = 0;  // nothing is held back from an earlier statement
    c.line_closed = false;
    console_record_sink sink(c);
    return lay_out_statement(s, sink);
}

}  // namespace sc::recordio
