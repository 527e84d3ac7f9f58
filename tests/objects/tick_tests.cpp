/*
 * Checks the rules of major and minor ticks when they are written through automation names or
 * directly, together with what the owner is told. An accepted write gives one change notification,
 * a refused one gives a message number, and some bad values are ignored without either. Taking the
 * owner's notes also clears them, so each check covers only the writes since the one before. The
 * major ticks also keep one label per inner tick and two for the ends, resized with the count.
 */
#include "objects/major_tick.h"
#include "objects/minor_tick.h"

#include "object_test_support.h"

namespace korvex::objects {
namespace {

using namespace testing;
using automation::Variant;

// The owner is declared first because the ticks keep a pointer to it; it is therefore destroyed
// after them.
class MajorTickTest : public ::testing::Test {
protected:
    RecordingOwner owner;
    CMajorTick ticks{&owner};
};

TEST_F(MajorTickTest, Defaults) {
    EXPECT_EQ(ticks.penStyle(), 0);
    EXPECT_EQ(ticks.penWidth(), 1);
    EXPECT_EQ(ticks.numOfTicks(), 1);
    EXPECT_EQ(ticks.labelPrecision(), 1);
    EXPECT_EQ(ticks.penColor(), 0x0000FFu);
    EXPECT_EQ(ticks.labelColor(), 0u);
    EXPECT_EQ(ticks.labelFontDescription(), gfx::FontDescription{});
    EXPECT_EQ(ticks.labelUnit(), "");
    // One inner tick plus the two ends makes three label slots.
    EXPECT_EQ(ticks.customLabels().size(), 3u);
}

TEST_F(MajorTickTest, CustomLabelsLiveAtIndicesZeroToNumOfTicksPlusOne) {
    ticks.put("NumOfTicks", std::int16_t{3});
    ticks.call("SetLabel", std::int16_t{4}, "Max");
    EXPECT_EQ(ticks.call("GetLabel", std::int16_t{4}), Variant("Max"));
    // One note for the count and one for the label. The first number of a note is the change, the
    // second the message of a refusal.
    EXPECT_EQ(owner.take(), (Notes{{kMajorTicksChanged, 0}, {kMajorTicksChanged, 0}}));

    // With three inner ticks the last valid index is 4, so 5 and -1 lie just outside on either
    // side.
    ticks.call("SetLabel", std::int16_t{5}, "x");
    ticks.call("SetLabel", std::int16_t{-1}, "x");
    EXPECT_EQ(owner.take(), (Notes{{0, 107}, {0, 107}}));
    EXPECT_EQ(ticks.call("GetLabel", std::int16_t{5}), Variant(""));
    EXPECT_EQ(ticks.call("GetLabel", std::int16_t{-1}), Variant(""));

    EXPECT_EQ(ticks.customLabel(4), "Max");
    EXPECT_FALSE(ticks.customLabel(3)); // empty: the value text is shown
    EXPECT_FALSE(ticks.customLabel(5));
}

TEST_F(MajorTickTest, ShrinkingTheCountDropsTheSurplusTexts) {
    ticks.setNumOfTicks(3);
    for (std::int16_t i = 0; i < 5; ++i)
        ticks.setLabel(i, std::string("t").append(std::to_string(i)));
    // One inner tick leaves indices 0 to 2. Growing back to three must give empty slots at 3 and
    // 4, not the earlier "t3" and "t4".
    ticks.setNumOfTicks(1);
    ticks.setNumOfTicks(3);
    EXPECT_EQ(ticks.getLabel(2), "t2");
    EXPECT_EQ(ticks.getLabel(3), "");
    EXPECT_EQ(ticks.getLabel(4), "");
}

TEST_F(MajorTickTest, NegativeCountIsRefused) {
    ticks.put("_NumOfTicks", std::int16_t{-1});
    EXPECT_EQ(ticks.numOfTicks(), 1);
    EXPECT_EQ(owner.take(), refused(106));
    ticks.put(automation::DISPID_VALUE, std::int16_t{0}); // the default member
    EXPECT_EQ(ticks.numOfTicks(), 0);
    // Zero is a valid count: the two end labels remain.
    EXPECT_EQ(ticks.customLabels().size(), 2u);
}

TEST_F(MajorTickTest, QuietTickCountResizesWithoutNotifying) {
    ticks.setLabel(2, "end");
    ticks.setTickCountQuietly(4);
    EXPECT_EQ(ticks.numOfTicks(), 4);
    EXPECT_EQ(ticks.customLabels().size(), 6u);
    // Labels keep their index when the count grows. "end" was at the last slot, 2, and stays there
    // although the last slot is now 5.
    EXPECT_EQ(ticks.getLabel(2), "end");
    // Both are ignored without a message: -3 is negative and 40000 is above 32767, the largest
    // 16-bit count.
    ticks.setTickCountQuietly(-3);
    ticks.setTickCountQuietly(40000);
    EXPECT_EQ(ticks.numOfTicks(), 4);
    EXPECT_EQ(owner.take(), changed(kMajorTicksChanged)); // the SetLabel only
}

TEST_F(MajorTickTest, PrecisionKeepsTheLowThreeBits) {
    // The stored value is the written one & 7: 9 is binary 1001 and leaves 1, while -1 has all
    // bits set and leaves 7.
    const std::pair<std::int16_t, std::int16_t> cases[] = {{8, 0}, {9, 1}, {-1, 7}, {7, 7}, {3, 3}};
    for (auto [written, stored] : cases) {
        ticks.put("LabelPrecision", written);
        EXPECT_EQ(ticks.labelPrecision(), stored) << written;
    }
}

TEST_F(MajorTickTest, UnitIsCutToSixteenCharacters) {
    ticks.put("LabelUnit", "abcdefghijklmnopqrst");
    EXPECT_EQ(ticks.get("LabelUnit"), Variant("abcdefghijklmnop"));
    // The cut counts characters, not bytes: µ, V, / and ℃ are four, so twelve of the eighteen a's
    // remain. The literal is split before them because "a" is a hex digit and would be read as
    // part of the escape \x83.
    ticks.setLabelUnit("\xC2\xB5"
                       "V/\xE2\x84\x83"
                       "aaaaaaaaaaaaaaaaaa"); // µV/℃ then a's
    EXPECT_EQ(ticks.labelUnit(), "\xC2\xB5"
                                 "V/\xE2\x84\x83"
                                 "aaaaaaaaaaaa");
}

TEST_F(MajorTickTest, PenStyleOutsideTheFiveIsIgnoredSilently) {
    ticks.put("PenStyle", std::int16_t{4});
    ticks.put("PenStyle", std::int16_t{5});
    ticks.put("PenStyle", std::int16_t{-1});
    EXPECT_EQ(ticks.penStyle(), 4);
    // Only the write of 4 is reported; 5 and -1 give neither a change nor a message.
    EXPECT_EQ(owner.take(), changed(kMajorTicksChanged));
    ticks.put("PenWidth", std::int16_t{-3}); // stored unchecked
    EXPECT_EQ(ticks.penWidth(), -3);
}

TEST_F(MajorTickTest, LabelFontCopiesAFontAndNullRestoresTheDefault) {
    auto bold =
        automation::makeRef<automation::FontObject>(gfx::FontDescription{"Courier New", 12.0, 700});
    ticks.put("LabelFont", automation::Ref<automation::Dispatch>(bold));
    EXPECT_EQ(ticks.labelFontDescription().name, "Courier New");
    EXPECT_EQ(ticks.labelFontDescription().weight, 700);
    ticks.put("LabelFont", Variant::null());
    EXPECT_EQ(ticks.labelFontDescription(), gfx::FontDescription{});
    EXPECT_EQ(owner.take(), Notes(2, {kMajorTicksChanged, 0}));

    // A change made through the font object the ticks hand out repaints the owner too.
    ticks.labelFont()->setSize(14.0);
    EXPECT_EQ(ticks.labelFontDescription().sizePoints, 14.0);
    EXPECT_EQ(owner.take(), changed(kMajorTicksChanged));
}

// The font object is reference counted and reports its changes to the ticks that handed it out.
// They have to end that link when destroyed, or the later setBold would call into a dead object.
TEST(MajorTickLifetime, FontObjectMayOutliveTheTicks) {
    RecordingOwner owner;
    automation::Ref<automation::FontObject> font;
    {
        CMajorTick ticks(&owner);
        font = ticks.labelFont();
    }
    font->setBold(true); // must not reach the destroyed ticks
    EXPECT_TRUE(owner.log.empty());
}

class MinorTickTest : public ::testing::Test {
protected:
    RecordingOwner owner;
    CMinorTick ticks{&owner};
};

TEST_F(MinorTickTest, DefaultsAndRules) {
    EXPECT_EQ(ticks.penStyle(), 0);
    EXPECT_EQ(ticks.penWidth(), 1);
    EXPECT_EQ(ticks.numOfTicks(), 1);
    EXPECT_EQ(ticks.penColor(), 0u);

    ticks.put("NumOfTicks", std::int16_t{-2});
    EXPECT_EQ(owner.take(), refused(106));
    ticks.put(automation::DISPID_VALUE, std::int16_t{8});
    ticks.put("PenStyle", std::int16_t{9}); // ignored
    ticks.put("PenStyle", std::int16_t{2});
    ticks.put("PenColor", 0x00FF00u);
    ticks.put("PenWidth", std::int16_t{0});
    EXPECT_EQ(ticks.numOfTicks(), 8);
    EXPECT_EQ(ticks.penStyle(), 2);
    EXPECT_EQ(ticks.penColor(), 0x00FF00u);
    EXPECT_EQ(ticks.penWidth(), 0);
    // Four notes for the count, style 2, the colour and the width of 0. The ignored style 9 adds
    // none, and the refusal was taken earlier.
    EXPECT_EQ(owner.take(), Notes(4, {kMinorTicksChanged, 0}));
}

} // namespace
} // namespace korvex::objects
