/*
 * Saves, loads and resets an object through a single exchange routine and checks that its values
 * survive. Sample holds the fields, and its routine() hands the same exchange() to resetAll,
 * saveTo and loadAtomically, so the direction is decided by the caller and not by the object. Data
 * travels either as the bytes of a PropertyStream or as a PropertyBag turned into JSON text and
 * back. The remaining tests cover bags with missing names, bags written by hand and the identity
 * of a loaded font.
 */
#include "core/persist/property_bag.h"
#include "core/persist/property_exchange.h"
#include "core/persist/property_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvex::persist {
namespace {

gfx::FontDescription defaultFont() {
    return {};
}

// An object with one field of every stored type and one exchange routine.
struct Sample {
    std::uint32_t version = 0;
    bool flag = false;
    std::int32_t style = 0; // a 32-bit boolean kept as 0/1
    std::int16_t count = 0;
    std::int32_t total = 0;
    float level = 0.0f;
    gfx::OleColor color = 0;
    std::string text;
    automation::FontHolder font;
    std::vector<float> data;
    std::vector<std::uint8_t> blob;

    // One list of calls serves saving, loading and resetting, so names, types and order can't
    // drift apart between them. The last argument of a property call is its default. A new field
    // needs a call here, a value in fillWithNonDefaults() and a line in expectSame().
    void exchange(PropertyExchange& px) {
        px.exchangeVersion(version, 0x00040000);
        px.exchangeBool("Flag", flag, true);
        px.exchangeBool("Style", style, false);
        px.exchangeShort("Count", count, 5);
        px.exchangeLong("Total", total, -7);
        px.exchangeFloat("Level", level, 2.5f);
        px.exchangeColor("Color", color, 0x8000000F);
        px.exchangeString("Text", text, "Label");
        px.exchangeFont("Font", font, defaultFont());
        px.exchangeFloatArray("Data", data, {1.0f, 2.0f});
        px.exchangeBlob("Blob", blob, {});
    }
    ExchangeRoutine routine() {
        // The routine captures this, so it must not be used after the Sample is gone, and a copied
        // Sample needs a routine of its own.
        return [this](PropertyExchange& px) { exchange(px); };
    }
    // Picks values that differ from the defaults in exchange(), so a property that fell back to
    // its default would show. Flag is false here because its default is true. Count and Total sit
    // at the limits of their types.
    void fillWithNonDefaults() {
        flag = false;
        style = 1;
        count = -32768;
        total = 2147483647;
        level = -0.125f;
        color = 0x00FFEEDD;
        // The literal is split because a hex escape takes in as many hex digits as follow: joined,
        // the e would become part of \x9F. The text also has quotes and a line break, which JSON
        // must escape.
        text = "Gr\xC3\xBC\xC3\x9F"
               "e \"quoted\"\n";
        gfx::FontDescription f;
        f.name = "Liberation Serif";
        f.sizePoints = 13.5;
        f.weight = 700;
        f.charset = 2;
        f.italic = f.underline = f.strikethrough = true;
        font.initialize(f);
        // Infinity has no JSON number, so the bag has to carry it some other way.
        data = {0.0f, -1.5f, std::numeric_limits<float>::infinity(), 3e38f};
        blob = {0, 1, 254, 255, 7};
    }
};

// Floats are compared exactly, so a round trip may not lose a bit. A NaN is not equal to itself
// and must be taken out before calling this.
void expectSame(const Sample& a, const Sample& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.font.description(), b.font.description());
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.blob, b.blob);
}

TEST(PropertyExchange, ResetTakesEveryDefault) {
    Sample s;
    s.fillWithNonDefaults();
    // The fields were filled first, so one that the reset left alone would still hold its old
    // value.
    resetAll(s.routine());
    EXPECT_EQ(s.version, 0x00040000u);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.style, 0);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.total, -7);
    EXPECT_EQ(s.level, 2.5f);
    EXPECT_EQ(s.color, 0x8000000Fu);
    EXPECT_EQ(s.text, "Label");
    EXPECT_EQ(s.font.description(), defaultFont());
    EXPECT_EQ(s.data, (std::vector<float>{1.0f, 2.0f}));
}

TEST(PropertyExchange, StreamRoundTripOfEveryType) {
    Sample original;
    original.fillWithNonDefaults();
    PropertyStream out;
    saveTo(out, original.routine());
    const std::vector<std::uint8_t> bytes = out.bytes();

    // Loading starts from a new stream made from the bytes, so nothing held by the writing stream
    // can help.
    PropertyStream in = PropertyStream::fromBytes(bytes);
    Sample loaded;
    loadAtomically(in, loaded.routine());
    expectSame(loaded, original);
}

TEST(PropertyExchange, BagRoundTripOfEveryTypeThroughJsonText) {
    Sample original;
    original.fillWithNonDefaults();
    original.data.push_back(std::numeric_limits<float>::quiet_NaN());
    PropertyBag out;
    saveTo(out, original.routine());
    const std::string json = out.toJson(2);

    PropertyBag in = PropertyBag::fromJson(json);
    Sample loaded;
    loadAtomically(in, loaded.routine());
    // Must hold before back() is called, which is undefined on an empty vector. The NaN is then
    // checked by itself and dropped from both sides for the exact comparison.
    ASSERT_EQ(loaded.data.size(), original.data.size());
    EXPECT_TRUE(std::isnan(loaded.data.back()));
    loaded.data.pop_back();
    original.data.pop_back();
    expectSame(loaded, original);
    EXPECT_EQ(in.names().front(), PropertyExchange::kVersionName);
}

TEST(PropertyExchange, BagLoadTakesDefaultsForMissingNames) {
    PropertyBag bag = PropertyBag::fromJson(R"({"Count": 9, "Text": "x"})");
    Sample s;
    s.fillWithNonDefaults();
    loadAtomically(bag, s.routine());
    EXPECT_EQ(s.count, 9);
    EXPECT_EQ(s.text, "x");
    // Total was 2147483647 before the load, so -7 shows that a missing name brings the default
    // instead of keeping the old value.
    EXPECT_EQ(s.total, -7);
    EXPECT_EQ(s.version, 0x00040000u);
    EXPECT_EQ(s.font.description(), defaultFont());
}

TEST(PropertyExchange, BagValuesAsAHostWritesThem) {
    // Numbers stand in for other types here: 1 for a boolean, an integer for a float. The colour
    // 2147483663 is 2^31 + 15, or 0x8000000F, which is too large for a signed 32-bit integer.
    PropertyBag bag = PropertyBag::fromJson(
        R"({"Flag": 1, "Level": 3, "Color": 2147483663, "Data": [1, "NaN", -2.5],
            "Font": {"Name": "Mono", "Bold": true, "Size": 10}, "Blob": "AAH+/w=="})");
    Sample s;
    loadAtomically(bag, s.routine());
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.level, 3.0f);
    EXPECT_EQ(s.color, 0x8000000Fu);
    ASSERT_EQ(s.data.size(), 3u);
    EXPECT_TRUE(std::isnan(s.data[1]));
    EXPECT_EQ(s.font.description().name, "Mono");
    EXPECT_DOUBLE_EQ(s.font.description().sizePoints, 10.0);
    EXPECT_EQ(s.blob, (std::vector<std::uint8_t>{0, 1, 254, 255}));
}

TEST(PropertyExchange, LoadedFontKeepsTheFontObjectIdentity) {
    Sample s;
    const auto before = s.font.dispatch();
    s.fillWithNonDefaults();
    PropertyStream out;
    saveTo(out, s.routine());
    Sample t;
    // Fetched before the load, the way a client would hold on to it. The load must change this
    // object in place, so the holder sees the new name without asking for the font again.
    const auto object = t.font.dispatch();
    PropertyStream in = PropertyStream::fromBytes(out.bytes());
    loadAtomically(in, t.routine());
    EXPECT_EQ(t.font.dispatch(), object);
    EXPECT_EQ(object->description().name, "Liberation Serif");
}

} // namespace
} // namespace korvex::persist
