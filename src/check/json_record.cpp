/*
 * Parses one journal line as a flat JSON object and answers typed lookups on it. An anonymous
 * reader moves a cursor over the line and skips spaces, tabs and carriage returns between tokens.
 * parse drives it through '{', then key ':' value pairs separated by commas, then '}', and allows
 * only blanks after that. Members are kept in line order with duplicates included, so every lookup
 * goes through find and sees the first occurrence of a key. Strings are stored unescaped and
 * numbers as their written text, which integer and number_or_text interpret later.
 */
#include "check/json_record.h"

#include <charconv>

namespace sc::check {
namespace {

// Holds only a view, so the line must outlive the reader; at_ only moves forward and never passes
// the view's end.
class reader {
public:
    explicit reader(std::string_view text) : text_(text) {}

    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
    }
    // Skips blanks first, then consumes c only on a match; on a mismatch the cursor rests on the
    // first non-blank byte.
    bool take(char c) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    // A line feed is not a blank here, so a line that still holds one fails parse's final test.
    bool at_end() {
        skip_blanks();
        return at_ == text_.size();
    }

    // Appends to out rather than replacing it, and consumes through the closing quote; a raw byte
    // below 0x20, an unknown escape or a line ending inside the string fails it.
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (at_ < text_.size()) {
            char c = text_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;  // control bytes come escaped
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte leaves no escape letter to read.
            if (at_ == text_.size()) return false;
            switch (char e = text_[at_++]) {
                case '"': case '\\': case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': if (!unicode_escape(out)) return false; break;
                default: return false;
            }
        }
        return false;  // the line ends inside the string
    }

    // Chooses the kind by the first byte: a quote reads a string, the three words must match
    // exactly, and anything else is tried as a number. "trueish" matches "true" and leaves "ish"
    // for parse to reject at the separator.
    bool value(json_value& v) {
        skip_blanks();
        if (at_ == text_.size()) return false;
        char c = text_[at_];
        if (c == '"') {
            v.type = json_value::kind::string;
            return string(v.text);
        }
        if (word("true")) return v.type = json_value::kind::boolean, v.truth = true, true;
        if (word("false")) return v.type = json_value::kind::boolean, v.truth = false, true;
        if (word("null")) return v.type = json_value::kind::null, true;
        return number(v);
    }

private:
    // substr stops at the view's end, so a word cut short by the end of the line simply fails to
    // match.
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }

    // -?(0|[1-9]digits*)(.digits)?([eE][+-]?digits)?: JSON has no leading zeros.
    bool number(json_value& v) {
        std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const std::size_t first = at_;
        // The leading-zero test counts digits after the sign: "-012" has three digits starting
        // with '0' and fails, while "0" and "-0" pass.
        if (!digits() || (text_[first] == '0' && at_ - first > 1)) return false;
        // The comma expression steps past the dot and then requires at least one digit, so "1."
        // fails.
        if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return false;
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return false;
        }
        v.type = json_value::kind::number;
        // The kept text includes the sign, fraction and exponent as written, e.g. "-1.5e3".
        v.text = std::string(text_.substr(start, at_ - start));
        return true;
    }

    bool digits() {
        std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start;
    }

    // Four hexadecimal digits after "\u".
    bool hex_quad(unsigned& code) {
        // Fails without moving the cursor; the cursor passes the four bytes only when all of them
        // are hex digits.
        if (text_.size() - at_ < 4) return false;
        code = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = text_[at_ + i];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            // Digits accumulate most significant first: "00e9" gives 0xE9.
            code = code << 4 | static_cast<unsigned>(digit);
        }
        at_ += 4;
        return true;
    }

    // \uXXXX: the journal writes \u00XX for control bytes; any code point is kept, as UTF-8. A
    // code point above U+FFFF comes as a pair of surrogates, and a surrogate without its partner
    // stands for no character at all.
    bool unicode_escape(std::string& out) {
        unsigned code = 0;
        if (!hex_quad(code)) return false;
        // A low surrogate cannot open a pair, so one found first is rejected.
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (!word("\\u") || !hex_quad(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // Encodes by range in one to four UTF-8 bytes: 0xE9 becomes 0xC3 0xA9, and 0x1F600 takes
        // the four-byte branch.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<json_record> json_record::parse(std::string_view line) {
    reader r(line);
    json_record record;
    if (!r.take('{')) return std::nullopt;
    // "{}" is a valid record with no members.
    if (!r.take('}')) {
        do {
            std::pair<std::string, json_value> member;
            r.skip_blanks();
            // A member must follow the opening brace and each comma, so a trailing comma fails
            // when string finds no quote.
            if (!r.string(member.first) || !r.take(':') || !r.value(member.second)) return std::nullopt;
            record.members_.push_back(std::move(member));
        } while (r.take(','));
        if (!r.take('}')) return std::nullopt;
    }
    // Only blanks may follow the closing brace.
    if (!r.at_end()) return std::nullopt;
    return record;
}

// Linear scan in line order, so the first of repeated keys wins.
const json_value* json_record::find(std::string_view key) const {
    for (const auto& [name, value] : members_)
        if (name == key) return &value;
    return nullptr;
}

std::optional<std::string> json_record::text(std::string_view key) const {
    const json_value* v = find(key);
    if (!v || v->type != json_value::kind::string) return std::nullopt;
    return v->text;
}

std::optional<std::int64_t> json_record::integer(std::string_view key) const {
    const json_value* v = find(key);
    if (!v || v->type != json_value::kind::number) return std::nullopt;
    std::int64_t n = 0;
    // from_chars reads only an integer, so "1.5" and "1e3" stop short of the end and give nothing;
    // a value outside int64 gives result_out_of_range, also nothing.
    auto [end, ec] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), n);
    if (ec != std::errc{} || end != v->text.data() + v->text.size()) return std::nullopt;
    return n;
}

std::optional<bool> json_record::truth(std::string_view key) const {
    const json_value* v = find(key);
    if (!v || v->type != json_value::kind::boolean) return std::nullopt;
    return v->truth;
}

// A number comes back exactly as written, so "7" and "7.0" stay distinct.
std::optional<std::string> json_record::number_or_text(std::string_view key) const {
    const json_value* v = find(key);
    if (!v || (v->type != json_value::kind::number && v->type != json_value::kind::string)) return std::nullopt;
    return v->text;
}

}  // namespace sc::check
