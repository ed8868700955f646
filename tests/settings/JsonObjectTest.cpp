#include <gtest/gtest.h>

#include "JsonFiles/JsonObject.hpp"

namespace quorvane {
namespace {

using nlohmann::json;

struct WriteCase {
    const char* what;
    JsonObject entries;
    std::string expected;
};

class JsonObjectWriter : public ::testing::TestWithParam<WriteCase> {};

TEST_P(JsonObjectWriter, WritesTheExactBytes) {
    EXPECT_EQ(serializeJsonObject(GetParam().entries), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonObjectWriter,
    ::testing::Values(
        WriteCase{"empty object", {}, "{}"},
        WriteCase{"the three value kinds stay apart",
                  {{"a.exe", false}, {"b.exe", "true"}, {"c.exe", "false"}},
                  R"({"a.exe":false,"b.exe":"true","c.exe":"false"})"},
        // Bytes compared unsigned: the two-byte letter comes after every ASCII key.
        WriteCase{"keys in ascending byte order",
                  {{"\xC3\xA9.exe", "false"}, {"z.exe", "false"}, {"A.exe", "false"}, {"_.exe", "false"}},
                  "{\"A.exe\":\"false\",\"_.exe\":\"false\",\"z.exe\":\"false\",\"\xC3\xA9.exe\":\"false\"}"},
        WriteCase{"the five extra escapes, in keys and values",
                  {{"<a>&b.exe", "x\xE2\x80\xA8y\xE2\x80\xA9z"}},
                  R"({"\u003ca\u003e\u0026b.exe":"x\u2028y\u2029z"})"},
        WriteCase{"quote, backslash and control characters",
                  {{"q\"b\\s/", std::string("\x01\x1f\b\f\n\r\t", 7)}},
                  R"({"q\"b\\s/":"\u0001\u001f\b\f\n\r\t"})"},
        WriteCase{"a NUL byte inside a name", {{std::string("a\0b", 3), "false"}}, R"({"a\u0000b":"false"})"},
        WriteCase{"other non-ASCII text stays as it is",
                  {{"\xE2\x80\xA7\xF0\x9F\x8E\xAE.exe", "\x7F"}},
                  "{\"\xE2\x80\xA7\xF0\x9F\x8E\xAE.exe\":\"\x7F\"}"},
        WriteCase{"bytes that are not UTF-8 become the replacement character",
                  {{"\xFF"
                    "a\xC3"
                    ".exe\xED\xA0\x80",
                    "false"}},
                  R"({"\ufffda\ufffd.exe\ufffd\ufffd\ufffd":"false"})"},
        WriteCase{"values of other kinds are kept, nested keys ordered too",
                  {{"n", nullptr},
                   {"t", true},
                   {"i", -12},
                   {"a", json::array({1, "<", false})},
                   {"o", json{{"b", 1}, {"a", json::object()}}}},
                  R"({"a":[1,"\u003c",false],"i":-12,"n":null,"o":{"a":{},"b":1},"t":true})"}),
    [](const auto& testInfo) {
        std::string name;
        for (char c : std::string(testInfo.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(JsonObjectReader, ReadsBackWhatTheWriterWrote) {
    const JsonObject entries{{"<&>\xE2\x80\xA8.exe", "true"},
                             {std::string("tab\there\x01", 9), false},
                             {"\xC3\xA9l\xC3\xA8ve.exe", "false"},
                             {"nested", json{{"k", json::array({nullptr, 2.5})}}}};
    auto parsed = parseJsonObject(serializeJsonObject(entries));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, entries);
}

TEST(JsonObjectReader, KeepsTheLastValueOfARepeatedKey) {
    auto parsed = parseJsonObject(R"({"a.exe":"true","a.exe":false})");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->at("a.exe"), json(false));
    EXPECT_EQ(parsed->size(), 1u);
}

TEST(JsonObjectReader, RejectsContentThatHoldsNoObject) {
    for (const char* content :
         {"", "\n", "{", "{\"a\":}", "[]", "[{\"a\":\"true\"}]", "null", "\"true\"", "1", "{} {}"}) {
        EXPECT_FALSE(parseJsonObject(content).has_value()) << '"' << content << '"';
    }
}

TEST(JsonObjectReader, TakesAbsurdNestingForBrokenContent) {
    const std::string deep = "{\"a.exe\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(parseJsonObject(deep).has_value());
    const std::string shallow = "{\"a.exe\":" + std::string(100, '[') + std::string(100, ']') + "}";
    auto parsed = parseJsonObject(shallow);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(serializeJsonObject(*parsed), shallow);
}

TEST(ListedValue, OnlyTheStringTrueLists) {
    EXPECT_TRUE(isListed(json("true")));
    for (const json& value : {json(true), json("True"), json("false"), json(false), json(1), json(nullptr),
                              json::array({"true"}), json{{"true", "true"}}, json("true "), json("")}) {
        EXPECT_FALSE(isListed(value)) << value.dump();
    }
}

}  // namespace
}  // namespace quorvane
