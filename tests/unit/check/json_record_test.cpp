// The journal line reader: what it takes as one flat record and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "check/json_record.h"

namespace sc::check {
namespace {

TEST(JsonRecord, ReadsEachKindOfValue) {
    std::optional<json_record> r = json_record::parse(
        R"( {"s":"a\"b\\c\/d\b\f\n\r\t\u0001\u00e9","n":-12,"big":4294967295,"f":1.5e3,"t":true,"x":false,"z":null} )");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text("s"), std::string("a\"b\\c/d\b\f\n\r\t\x01\xC3\xA9"));
    EXPECT_EQ(r->integer("n"), -12);
    EXPECT_EQ(r->integer("big"), 4294967295);
    EXPECT_EQ(r->integer("f"), std::nullopt);  // a number, but no integer
    EXPECT_EQ(r->number_or_text("f"), std::string("1.5e3"));
    EXPECT_EQ(r->truth("t"), true);
    EXPECT_EQ(r->truth("x"), false);
    EXPECT_EQ(r->find("z")->type, json_value::kind::null);
    EXPECT_EQ(r->text("z"), std::nullopt);
    EXPECT_EQ(r->find("absent"), nullptr);
    EXPECT_EQ(r->integer("s"), std::nullopt);
    EXPECT_EQ(r->number_or_text("n"), std::string("-12"));
    EXPECT_TRUE(json_record::parse("{}").has_value());
}

// Each escape against the UTF-8 bytes it stands for, at every boundary of the encoding's lengths,
// with surrogate pairs for the code points above U+FFFF.
TEST(JsonRecord, EachUnicodeEscapeIsItsUtf8) {
    const struct {
        const char* escape;
        std::string bytes;
    } cases[] = {
        {R"(\u0000)", std::string(1, '\0')},
        {R"(\u007f)", "\x7F"},
        {R"(\u0080)", "\xC2\x80"},
        {R"(\u00e9)", "\xC3\xA9"},
        {R"(\u07FF)", "\xDF\xBF"},
        {R"(\u0800)", "\xE0\xA0\x80"},
        {R"(\u20ac)", "\xE2\x82\xAC"},
        {R"(\ud7ff)", "\xED\x9F\xBF"},
        {R"(\ue000)", "\xEE\x80\x80"},
        {R"(\uFFFF)", "\xEF\xBF\xBF"},
        {R"(\ud800\udc00)", "\xF0\x90\x80\x80"},
        {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
        {R"(\udbff\udfff)", "\xF4\x8F\xBF\xBF"},
        {R"(a\u0800b\u00e9c)", "a\xE0\xA0\x80" "b\xC3\xA9" "c"},
    };
    for (const auto& c : cases) {
        std::optional<json_record> r = json_record::parse(std::string(R"({"s":")") + c.escape + "\"}");
        ASSERT_TRUE(r.has_value()) << c.escape;
        EXPECT_EQ(r->text("s"), c.bytes) << c.escape;
    }
}

// Blanks between tokens are spaces, tabs and a CR (of a CR LF line end), in any mix.
TEST(JsonRecord, TabsAndBlanksStandBetweenAnyTokens) {
    const char* const lines[] = {
        "{\"a\":1,\"b\":\"x\",\"c\":true}",
        "\t{\t\"a\"\t:\t1\t,\t\"b\"\t:\t\"x\"\t,\t\"c\"\t:\ttrue\t}\t",
        " \t{ \"a\" :\t 1 ,\"b\": \"x\"\t,\"c\":true }\t \r",
    };
    for (const char* line : lines) {
        std::optional<json_record> r = json_record::parse(line);
        ASSERT_TRUE(r.has_value()) << line;
        EXPECT_EQ(r->integer("a"), 1) << line;
        EXPECT_EQ(r->text("b"), std::string("x")) << line;
        EXPECT_EQ(r->truth("c"), true) << line;
    }
    EXPECT_FALSE(json_record::parse("{\"a\":1}\t\n").has_value());  // a line end inside is no blank
}

// Every byte a string can hold raw, over all 256: a control byte must come escaped, any other
// (but '"' and '\', which end or escape) is taken as it is.
TEST(JsonRecord, EachRawByteInAStringIsTakenUnlessItIsAControlByte) {
    for (int b = 0; b <= 255; ++b) {
        if (b == '"' || b == '\\') continue;
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        std::optional<json_record> r = json_record::parse(R"({"a":")" + byte + "\"}");
        if (b < 0x20) {
            EXPECT_FALSE(r.has_value());
        } else {
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->text("a"), byte);
        }
    }
}

// Each surrogate, high or low, stands for no character alone, at the ends of its range as well.
TEST(JsonRecord, EverySurrogateAloneIsRefused) {
    static constexpr char hex[] = "0123456789abcdef";
    for (unsigned code = 0xD800; code <= 0xDFFF; ++code) {
        const std::string escape = {'\\', 'u', hex[code >> 12], hex[(code >> 8) & 0xF], hex[(code >> 4) & 0xF],
                                    hex[code & 0xF]};
        EXPECT_FALSE(json_record::parse(R"({"a":")" + escape + "\"}").has_value()) << escape;
        EXPECT_FALSE(json_record::parse(R"({"a":")" + escape + "x\"}").has_value()) << escape;
    }
}

TEST(JsonRecord, TheFirstOfARepeatedKeyCounts) {
    std::optional<json_record> r = json_record::parse(R"({"k":1,"k":2})");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->integer("k"), 1);
}

TEST(JsonRecord, RefusesWhatIsNoFlatRecord) {
    const char* const lines[] = {
        "",
        "   ",
        R"({"a":1)",
        R"({"a":1,})",
        R"({"a":1}})",
        R"({"a":1} x)",
        R"({"a":"cut)",
        R"({"a":"bad \q escape"})",
        R"({"a":"\u12"})",
        R"({"a":"raw)" "\x01" R"(byte"})",
        R"({"a":[1]})",
        R"({"a":{"b":1}})",
        R"({"a":tru})",
        R"({"a":-})",
        R"({"a":1.})",
        R"({"a":1e})",
        R"({a:1})",
        R"({"a" 1})",
        R"(["a",1])",
        R"({"a":1,"b":2)",
        R"({"a":"\ud800"})",         // a high surrogate alone
        R"({"a":"\ud800x"})",
        R"({"a":"\ud800\u0041"})",   // followed by no low one
        R"({"a":"\udc00"})",         // a low surrogate alone
        R"({"a":"\udc00\ud800"})",   // the pair the wrong way round
        R"({"a":"\u00g0"})",
        R"({"a":"\u+0a0"})",
        R"({"a":"\u-0a0"})",
        R"({"a":01})",               // JSON has no leading zeros
        R"({"a":-01})",
        R"({"a":00.5})",
    };
    for (const char* line : lines) EXPECT_FALSE(json_record::parse(line).has_value()) << line;
}

}  // namespace
}  // namespace sc::check
