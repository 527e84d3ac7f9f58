/*
 * Checks an array of label texts and its one-string form, in which each non-empty entry is written
 * as "@index#text". The string doesn't hold the array's size, so decode() fills an array that
 * already has one and drops what doesn't fit.
 */
#include "objects/custom_labels.h"

#include <gtest/gtest.h>

namespace korvex::objects {
namespace {

// Empty texts count towards the size, so the number of arguments matters when two arrays are
// compared.
CustomLabels labels(std::initializer_list<const char*> texts) {
    CustomLabels result(texts.size());
    std::size_t i = 0;
    for (const char* t : texts)
        result.set(i++, t);
    return result;
}

TEST(CustomLabels, EncodesNonEmptyEntriesByIndex) {
    EXPECT_EQ(labels({"Lo", "", "", "", "Hi"}).encode(), "@0#Lo@4#Hi");
    EXPECT_EQ(labels({"", "", ""}).encode(), "");
    EXPECT_EQ(labels({"", "", "", "", "", "", "", "", "", "", "", "ten"}).encode(), "@11#ten");
}

TEST(CustomLabels, DecodeKeepsOnlyIndicesInsideTheArray) {
    CustomLabels five(5);
    five.decode("@0#Lo@4#Hi");
    EXPECT_EQ(five, labels({"Lo", "", "", "", "Hi"}));

    CustomLabels four(4);
    // Index 4 is one past the end of four entries. It is dropped and the array doesn't grow.
    four.decode("@0#Lo@4#Hi");
    EXPECT_EQ(four, labels({"Lo", "", "", ""}));
}

TEST(CustomLabels, DecodeClearsOldEntriesFirst) {
    auto l = labels({"a", "b", "c"});
    l.decode("@1#x");
    EXPECT_EQ(l, labels({"", "x", ""}));
}

struct DecodeCase {
    const char* stored;
    std::vector<std::string> expected; // 4 entries
};

// Entries read before the misshapen piece are kept. An index outside the array is different: only
// that piece is skipped and reading goes on.
TEST(CustomLabels, DecodeStopsAtTheFirstMisshapenPiece) {
    const DecodeCase cases[] = {
        {"@1#a@2", {"", "a", "", ""}},        // no "#" in the second piece
        {"@1#a@2#", {"", "a", "", ""}},       // nothing after "#"
        {"@", {"", "", "", ""}},              // "@" alone
        {"x@1#a", {"", "", "", ""}},          // does not start with "@"
        {"@-1#neg@3#ok", {"", "", "", "ok"}}, // negative index skipped, parsing goes on
        {"@99999999999999999999#big@2#b", {"", "", "b", ""}}, // index beyond long skipped
        {"@#empty@1#one", {"empty", "one", "", ""}},          // no digits read as index 0
        {"@2#a#b@3#c", {"", "", "a#b", "c"}}, // "#" inside a text survives (loss is "@")
        {"@1#", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CustomLabels l(4);
        l.decode(c.stored);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(l.at(i), c.expected[i]) << i;
    }
}

TEST(CustomLabels, TextWithAtSignIsTheStatedLoss) {
    // This encodes as "@1#a@b". The piece "b" has no "#", so decoding ends there and only "a"
    // comes back.
    auto l = labels({"", "a@b", ""});
    CustomLabels back(3);
    back.decode(l.encode());
    EXPECT_EQ(back.at(1), "a");
}

TEST(CustomLabels, ResizeKeepsEntriesByIndex) {
    auto l = labels({"0", "1", "2", "3", "4"});
    l.resize(3);
    // Growing again gives empty entries, not the texts cut off before.
    l.resize(5);
    EXPECT_EQ(l, labels({"0", "1", "2", "", ""}));
    // Outside the array set() reports false and at() gives an empty text.
    EXPECT_FALSE(l.set(5, "x"));
    EXPECT_EQ(l.at(5), "");
}

TEST(CustomLabels, AnyTextFollowsEveryChange) {
    CustomLabels l(4);
    EXPECT_FALSE(l.anyText());
    l.set(2, "x");
    l.set(3, "y");
    EXPECT_TRUE(l.anyText());
    l.set(2, "");
    // Emptying an entry that is already empty must not count as another loss: "y" at index 3 is
    // still there.
    l.set(2, "");
    EXPECT_TRUE(l.anyText());
    l.resize(3); // drops "y"
    EXPECT_FALSE(l.anyText());
    l.decode("@1#one");
    EXPECT_TRUE(l.anyText());
    l.decode("");
    EXPECT_FALSE(l.anyText());
}

} // namespace
} // namespace korvex::objects
