// File records: each record and its CR LF go into the connection's buffer, which reaches the
// file only when it is full, at close or at exit. Small records thus cost no system call.
#include "recordio/list_write.h"

namespace sc::recordio {
namespace {

class file_record_sink : public record_sink {
public:
    explicit file_record_sink(unit_connection& c) : c_(c) {}

    failure put(int blanks, std::string_view chars) override {
        for (int i = 0; i < blanks; ++i)
            if (failure f = put_byte(' '); f.number != 0) return f;
        for (char ch : chars)
            if (failure f = put_byte(ch); f.number != 0) return f;
        return {};
    }

    failure end_record() override { return put(0, "\r\n"); }

private:
    failure put_byte(char ch) {
        if (c_.position > c_.last) {
            if (int e = write_buffer(c_, c_.position)) {
                failure f;
                f.number = e;
                f.kind = statement_kind::write;
                f.unit_text = c_.name_text();
                f.connection = &c_;
                return f;
            }
            c_.position = 0;
        }
        c_.buffer[c_.position++] = static_cast<std::uint8_t>(ch);
        c_.flags |= flag_dirty;
        return {};
    }

    unit_connection& c_;
};

}  // namespace

failure write_file_records(list_write_statement& s, unit_connection& c) {
    c.flags |= flag_writing;
    c.last = c.capacity - 1;
    file_record_sink sink(c);
    return lay_out_statement(s, sink);
}

}  // namespace sc::recordio
