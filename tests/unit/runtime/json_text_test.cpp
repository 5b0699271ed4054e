// The journal's JSON text on its own: every byte of a string against the escape it must get, and
// a buffer filled to its last byte, then one byte over.
#include <gtest/gtest.h>

#include <string>

#include "runtime/json_text.h"

namespace {

using sc::runtime::json_text;

// Every byte value, 0 to 255, once, in order.
std::string every_byte() {
    std::string bytes;
    for (int b = 0; b <= 255; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(JsonText, EachByteOfAStringGetsItsOwnEscape) {
    std::string buffer(2048, '\0');
    json_text text(buffer.data(), buffer.size());
    text.string(every_byte());
    ASSERT_TRUE(text.ok());
    // The control bytes, each escaped; then '"' and '\' escaped among the printable bytes; the
    // bytes from 0x7F up as they are (the journal's texts are UTF-8 by then).
    std::string expected =
        R"("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f)"
        R"(\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001f)"
        R"( !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~)";
    for (int b = 0x7F; b <= 255; ++b) expected += static_cast<char>(b);
    expected += '"';
    EXPECT_EQ(text.bytes(), expected);
}

TEST(JsonText, MembersAreSeparatedByCommasAndNumbersKeepTheirSign) {
    char buffer[64];
    json_text text(buffer, sizeof buffer);
    text.put("{");
    text.key("a");
    text.number(-9223372036854775807 - 1);
    text.key("b");
    text.string("x");
    text.put("}");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.bytes(), R"({"a":-9223372036854775808,"b":"x"})");
}

// A text that ends exactly at the buffer's end fits; one byte more fails the whole text, and
// nothing is put after that.
TEST(JsonText, ABufferFilledToItsLastByteHoldsTheText) {
    const std::string whole = R"({"k":"v"})";
    for (std::size_t capacity = whole.size() - 1; capacity <= whole.size() + 1; ++capacity) {
        SCOPED_TRACE(capacity);
        std::string buffer(capacity, '\0');
        json_text text(buffer.data(), capacity);
        text.put("{");
        text.key("k");
        text.string("v");
        const bool closed = text.put("}");
        const bool fits = capacity >= whole.size();
        EXPECT_EQ(closed, fits);
        EXPECT_EQ(text.ok(), fits);
        EXPECT_EQ(text.bytes(), fits ? whole : R"({"k":"v")");
        if (!fits) {
            EXPECT_FALSE(text.put(""));
        }
    }
}

}  // namespace
