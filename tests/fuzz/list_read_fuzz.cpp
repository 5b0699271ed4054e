// libFuzzer target for the list-directed input scanner.
//
// The scanner and the statement run over a stand-in for the unit layer that hands out the fuzz
// input block by block, by the rules fill_buffer follows for a file. Each input is read twice, with the
// file's 1024-byte blocks and with small blocks; the values and the error must not depend on the
// block size. The buffers are allocated at their exact size so AddressSanitizer sees any access
// past them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "recordio/list_read.h"

namespace sc::recordio {

namespace {

struct input_file {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};
input_file file;
unit_connection connection;

struct raised {
    int number;
};

}  // namespace

unit_connection* find_connection(int u, statement_kind) { return u == 1 ? &connection : nullptr; }

next_byte fill_buffer(unit_connection& c) {
    std::size_t n = file.size - file.position;
    if (n > static_cast<std::size_t>(c.capacity)) n = static_cast<std::size_t>(c.capacity);
    if (n == 0) {
        c.flags |= flag_eof_met;
        if (c.block_ends_mid_line) {  // the last line ends once, as if an LF followed
            c.block_ends_mid_line = false;
            c.buffer[0] = '\n';
            c.position = 1;
            c.last = 0;
            return {'\n', 0};
        }
        return {0, rte::end_of_file};
    }
    std::memcpy(c.buffer, file.data + file.position, n);
    file.position += n;
    c.last = static_cast<int>(n) - 1;
    if (n < static_cast<std::size_t>(c.capacity) && c.buffer[n - 1] != '\n') c.buffer[++c.last] = '\n';
    c.block_ends_mid_line = c.buffer[c.last] != '\n';
    c.position = 1;
    return {c.buffer[0], 0};
}

int flush_connection(unit_connection& c) {
    c.flags &= ~flag_writing;
    return 0;
}

void raise_run_time_error(const failure& f) { throw raised{f.number}; }

}  // namespace sc::recordio

namespace {

using namespace sc::recordio;

struct outcome {
    std::int32_t values[6] = {-7, -7, -7, -7, -7, -7};
    int error = 0;
    bool operator==(const outcome& o) const {
        return error == o.error && std::memcmp(values, o.values, sizeof values) == 0;
    }
};

// Two statements: `first` items, then the rest of the six.
outcome read_all(const std::uint8_t* data, std::size_t size, int capacity, int first) {
    file = {data, size, 0};
    connection = unit_connection{};
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(capacity));
    connection.buffer = buffer.data();
    connection.capacity = capacity;
    outcome o;
    try {
        list_read_begin(1);
        for (int i = 0; i < first; ++i) list_read_int32(&o.values[i]);
        list_read_end();
        list_read_begin(1);
        for (int i = first; i < 6; ++i) list_read_int32(&o.values[i]);
        list_read_end();
    } catch (const raised& r) {
        o.error = r.number;
    }
    const list_read_state& s = list_read_scan();
    if (s.value_length < 0 || s.value_length > value_limit) std::abort();
    if (connection.position > connection.last + 1) std::abort();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int small = 1 + data[0] % 67;
    const int first = data[0] % 7;
    ++data;
    --size;
    outcome whole = read_all(data, size, file_buffer_size, first);
    outcome pieces = read_all(data, size, small, first);
    // 6500 cannot happen here; every other outcome must be the same whatever the block size.
    if (!(whole == pieces)) std::abort();
    return 0;
}
