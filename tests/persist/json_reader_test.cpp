// The JSON reader of outside data: duplicate members, nesting, value counts and list lengths are
// refused with the JSON pointer and the place where reading stopped; what it reads keeps the
// order of members; member places are found again for messages.
#include "core/persist/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex::persist {
namespace {

using Kind = JsonReadError::Kind;

TEST(JsonReaderTest, RefusalsNameTheKindThePointerAndThePlace) {
    struct Case {
        const char* what;
        std::string text;
        JsonLimits limits;
        Kind kind;
        std::string pointer;
        std::size_t offset;
    };
    const JsonLimits none;
    JsonLimits shallow;
    shallow.maxDepth = 3;
    JsonLimits fewValues;
    fewValues.maxValues = 4;
    JsonLimits shortLists;
    shortLists.maxLength = 2;
    JsonLimits listsByPath;
    // The root's path is empty, so the size test must come before path[0] is read. Two elements
    // pass under sources, where the limit is 100, and are refused under wires, where it is 1.
    listsByPath.lengthAt = [](std::span<const JsonStep> path) -> std::size_t {
        return path.size() == 1 && path[0].key == "wires" ? 1 : 100;
    };
    // Offsets count bytes from 0. A duplicate is placed at the opening quote of the second name,
    // byte 9 in the first case. The fourth list of the too deep text opens at byte 3 and is
    // reported just past it, at 4. In the too many values case the list itself counts as a value,
    // so the number 4 is the fifth; it stands at byte 10, and the stop is reported at 12.
    const Case cases[] = {
        {"duplicate at the top", R"({"a": 1, "a": 2})", none, Kind::DuplicateMember, "/a", 9},
        {"duplicate deep in an array", R"({"x": [0, {"b": 1, "b": 2}]})", none,
         Kind::DuplicateMember, "/x/1/b", 19},
        {"duplicate name with escapes", R"({"a/b~": 1, "a\/b~": 2})", none, Kind::DuplicateMember,
         "/a~1b~0", 12},
        {"duplicate in a long object (hashed names)",
         [] {
             // Entries k0 to k9 take 9 bytes each and k10 to k99 take 10, so with the opening
             // brace the repeated name starts at 1 + 90 + 900 = 991.
             std::string t = "{";
             for (int i = 0; i < 100; ++i)
                 t += "\"k" + std::to_string(i) + "\": 0, ";
             return t + "\"k57\": 1}";
         }(),
         none, Kind::DuplicateMember, "/k57", 991},
        {"too deep", "[[[[1]]]]", shallow, Kind::TooDeep, "/0/0/0", 4},
        {"too many values", "[1, 2, 3, 4]", fewValues, Kind::TooManyValues, "/3", 12},
        {"a list too long", R"({"a": [1, 2, 3]})", shortLists, Kind::TooLong, "/a", 15},
        {"an object too long", R"({"a": 1, "b": 2, "c": 3})", shortLists, Kind::TooLong, "", 20},
        {"a list too long at its path", R"({"sources": [1, 2], "wires": [1, 2]})", listsByPath,
         Kind::TooLong, "/wires", 35},
        {"a syntax error", "{\"a\": tru}", none, Kind::Syntax, "/a", 9},
        {"cut short", "{\"a\": [1, 2", none, Kind::Syntax, "/a/1", 11},
        {"a number beyond range is placed at its member", R"({"ok": 1, "n": 1e999})", none,
         Kind::Syntax, "/n", 10},
        {"text after the document", "{} x", none, Kind::Syntax, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)readJson(c.text, c.limits);
            ADD_FAILURE() << "read";
        } catch (const JsonReadError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_EQ(e.pointer(), c.pointer) << e.what();
            EXPECT_EQ(e.offset(), c.offset) << e.what();
        }
    }
}

TEST(JsonReaderTest, ReadsWhatTheDomParserReadsInMemberOrder) {
    // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer but no signed one.
    const std::string text =
        R"({"z": 1, "a": [true, null, -2, 18446744073709551615, 0.5, "s\u00e9"],
            "m": {"y": {}, "b": []}, "bin": "x"})";
    const nlohmann::ordered_json read = readJson(text, {});
    EXPECT_EQ(read, nlohmann::ordered_json::parse(text));
    std::vector<std::string> order;
    for (const auto& [key, value] : read.items())
        order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"z", "a", "m", "bin"}));
    // The limits are inclusive.
    JsonLimits exact;
    // The text holds four values, the outer list, the inner list, 1 and 2, nested two deep, so it
    // meets the depth and the value limit exactly.
    exact.maxDepth = 2;
    exact.maxValues = 4;
    exact.maxLength = 3;
    EXPECT_NO_THROW(readJson("[[1], 2]", exact));
    // Many empty objects in one list: each costs constant work.
    std::string many = "[";
    for (int i = 0; i < 200000; ++i)
        many += i ? ",{}" : "{}";
    EXPECT_EQ(readJson(many + "]", {}).size(), 200000u);
}

TEST(JsonReaderTest, MemberPlacesAreFoundByTheirNames) {
    // The names v and w each occur at two levels, so a plain search for the name could find the
    // wrong member; the expected places search for w together with its value.
    const std::string text =
        "{\"keys\": {\"a\": 1,\n  \"HKLM\": {\"values\": {\"v\": [{\"v\": 1}], "
        "\"w\": 2}}}, \"w\": 3}";
    struct Case {
        std::vector<std::string> path;
        std::optional<std::size_t> offset;
    };
    const Case cases[] = {
        {{"keys"}, 1},
        {{"keys", "HKLM"}, text.find("\"HKLM\"")},
        {{"keys", "HKLM", "values", "w"}, text.find("\"w\": 2")},
        {{"w"}, text.find("\"w\": 3")},
        {{"keys", "HKLM", "values", "v", "v"}, std::nullopt}, // only through an array
        {{"keys", "nope"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        EXPECT_EQ(jsonMemberOffset(text, c.path), c.offset);
    }
    // Lines and columns count from 1: HKLM follows the line break and two spaces, so its quote is
    // in column 3.
    EXPECT_EQ(
        jsonTextPosition(text, *jsonMemberOffset(text, std::vector<std::string>{"keys", "HKLM"})),
        "line 2, column 3");
    // The tilde has to be escaped before the slash, or the ~1 made from the slash would itself
    // become ~01.
    EXPECT_EQ(jsonPointerToken("a/b~c"), "a~1b~0c");
}

} // namespace
} // namespace korvex::persist
