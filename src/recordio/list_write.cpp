// The output statement: begin, items, end. The items are copies, so the caller's storage may
// change before the end; errors stay values in the layout and the record writers and become
// fatal here.
#include "recordio/list_write.h"

#include "recordio/units.h"

namespace sc::recordio {
namespace {

list_write_statement& statement() {
    static list_write_statement s;
    return s;
}

// Ends the statement and releases the item copies.
void close_statement(list_write_statement& s) {
    s.open = false;
    std::vector<list_item>().swap(s.items);
}

failure statement_failure(int number) {
    failure f;
    f.number = number;
    f.kind = statement_kind::none;
    return f;
}

failure transfer(list_write_statement& s) {
    unit_connection* c = find_connection(s.unit, statement_kind::write);
    // A unit that no open has connected is not connected implicitly.
    if (c == nullptr) return statement_failure(rte::unit_not_connected);
    if (c->kind == connection_kind::console) return write_console_records(s, *c);
    return write_file_records(s, *c);
}

}  // namespace

failure write_failure(unit_connection& c, int number) {
    failure f;
    f.number = number;
    f.kind = statement_kind::write;
    f.unit_text = c.name_text();
    f.connection = &c;
    return f;
}

void list_write_begin(std::int32_t unit) {
    list_write_statement& s = statement();
    close_statement(s);
    if (unit != console_output_unit && (unit < lowest_unit || unit > highest_unit)) {
        raise_run_time_error(statement_failure(rte::unit_out_of_range));
        return;  // only while the units shut down; the statement stays closed
    }
    s.unit = unit;
    s.open = true;
}

void list_write_text(const char* text, std::int32_t length) {
    list_write_statement& s = statement();
    if (!s.open) return;
    list_item item;
    item.is_text = true;
    if (text != nullptr && length > 0) item.text.assign(text, static_cast<std::size_t>(length));
    s.items.push_back(std::move(item));
}

void list_write_int32(std::int32_t value) {
    list_write_statement& s = statement();
    if (!s.open) return;
    list_item item;
    item.value = value;
    s.items.push_back(std::move(item));
}

void list_write_end() {
    list_write_statement& s = statement();
    if (!s.open) return;
    failure f = transfer(s);
    close_statement(s);
    if (f.number != 0) raise_run_time_error(f);
}

}  // namespace sc::recordio
