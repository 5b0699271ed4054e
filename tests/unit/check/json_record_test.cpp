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
    };
    for (const char* line : lines) EXPECT_FALSE(json_record::parse(line).has_value()) << line;
}

}  // namespace
}  // namespace sc::check
