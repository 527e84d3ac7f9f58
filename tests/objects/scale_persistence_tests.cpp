/*
 * Round-trips linear and circular scales through the two stores, a stream read by position and a
 * bag read by name, and loads hand-built documents to pin the format. Each scale is wrapped in an
 * exchange function that serves saving, loading and resetting alike. The fixture's scales hold
 * mostly non-default values, so a field that one direction forgets shows up as a difference. The
 * other tests cover earlier versions, limits that are corrected while loading, and input that is
 * refused and must leave the target scale unchanged.
 */
#include "objects/circular_scale.h"
#include "objects/linear_scale.h"

#include "object_test_support.h"

namespace korvex::objects {
namespace {

using namespace testing;
using persist::StoredValue;

// The function holds the scale by reference, so the scale has to outlive it. The version is handed
// on because the scale stores fewer fields at earlier versions.
ObjectExchange linearExchange(CLinearScale& scale) {
    return [&scale](persist::PropertyExchange& px, std::uint32_t version) {
        scale.exchange(px, "scale", version);
    };
}

ObjectExchange circularExchange(CCircularScale& scale) {
    return [&scale](persist::PropertyExchange& px, std::uint32_t version) {
        scale.exchange(px, "scale", version);
    };
}

// Compares what the getters report. With UseSysColor on, normalColor() gives the current button
// face, so two such scales agree whatever colour was stored.
void expectSameLinear(const CLinearScale& a, const CLinearScale& b) {
    EXPECT_EQ(a.range(), b.range());
    EXPECT_EQ(a.lowAlarmColor(), b.lowAlarmColor());
    EXPECT_EQ(a.highAlarmColor(), b.highAlarmColor());
    EXPECT_EQ(a.normalColor(), b.normalColor());
    EXPECT_EQ(a.inverted(), b.inverted());
    EXPECT_EQ(a.log(), b.log());
    EXPECT_EQ(a.alarmOptions(), b.alarmOptions());
    EXPECT_EQ(a.useSysColor(), b.useSysColor());
}

// Both scales are set away from their defaults: linear alarm mode 2 and circular mode 0 against a
// default of 1, for example. A value lost in a store would come back as the default and fail the
// comparison.
class ScalePersistenceTest : public ::testing::Test {
protected:
    ScalePersistenceTest() {
        linear.setAll(1, 1000, 2, 500, true, true);
        linear.setLowAlarmColor(0x010203);
        // The top bit is set, so the round trips also show that a colour is kept in its full
        // width.
        linear.setHighAlarmColor(0x80000005);
        // Setting a normal colour switches UseSysColor off, for the circular scale below as well.
        linear.setNormalColor(0xDCE6F0);
        linear.setAlarmOptions(2);

        // The ends are widened before the alarm limits are set: a new scale runs from 0 to 1, and
        // a low alarm of -8 lies inside it only once the minimum is -10.
        circular.setMinValue(-10);
        circular.setMaxValue(10);
        circular.setLowAlarmValue(-8);
        circular.setHighAlarmValue(8);
        circular.setMinAngle(220);
        circular.setMaxAngle(320);
        circular.setDirection(1);
        circular.setLowAlarmColor(0x111111);
        circular.setHighAlarmColor(0x222222);
        circular.setNormalColor(0x333333);
        circular.setAlarmOptions(0);
    }

    // Declared ahead of the scales, so it is constructed before them and destroyed after them.
    SystemColorsGuard colors;
    CLinearScale linear;
    CCircularScale circular;
};

TEST_F(ScalePersistenceTest, LinearScaleRoundTripsThroughBothStores) {
    CLinearScale fromStream;
    loadStream(saveStream(linearExchange(linear)), linearExchange(fromStream));
    expectSameLinear(fromStream, linear);

    CLinearScale fromBag;
    loadBag(saveBag(linearExchange(linear)), linearExchange(fromBag));
    expectSameLinear(fromBag, linear);

    // UseSysColor on, alarm mode 0: both "Log" companions carry their own value.
    CLinearScale plain;
    plain.setAlarmOptions(0);
    CLinearScale back;
    // Turns UseSysColor off in the target, so the check below passes only if the load switched it
    // on again. Alarm mode 0 must come from the bag too, as a new scale has mode 1.
    back.setNormalColor(0x445566);
    loadBag(saveBag(linearExchange(plain)), linearExchange(back));
    EXPECT_TRUE(back.useSysColor());
    EXPECT_EQ(back.alarmOptions(), 0);
}

// The stream writes the log flag, the alarm mode and UseSysColor all as "scaleLog" and tells them
// apart by position. A bag looks values up by name, so there the last two need names of their own.
TEST_F(ScalePersistenceTest, BagKeepsTheThreeLogEntriesApart) {
    const auto bag = saveBag(linearExchange(linear));
    EXPECT_EQ(bag.names(),
              (std::vector<std::string>{"_Version", "scaleMn", "scaleMx", "scaleLo", "scaleHi",
                                        "scalelc", "scalehc", "scalenc", "scaledir", "scaleLog",
                                        "scaleAlarmOptions", "scaleUseSysColor"}));
}

// The stream as the positional form states it, written value by value.
persist::PropertyStream linearStream(std::uint32_t version) {
    persist::PropertyStream s;
    s.write("_Version", StoredValue::version(version));
    s.write("scaleMn", StoredValue::floatValue(10));
    s.write("scaleMx", StoredValue::floatValue(100));
    s.write("scaleLo", StoredValue::floatValue(20));
    s.write("scaleHi", StoredValue::floatValue(90));
    s.write("scalelc", StoredValue::color(0xA));
    s.write("scalehc", StoredValue::color(0xB));
    s.write("scalenc", StoredValue::color(0xC));
    s.write("scaledir", StoredValue::boolean(true));
    s.write("scaleLog", StoredValue::boolean(true));
    // The format grows at its end: 0x20000 has ten records counting the version, 0x30000 adds the
    // alarm mode as the eleventh and 0x40000 adds UseSysColor as the twelfth. Moving or inserting
    // a record would shift all that follow it.
    if (version >= 0x30000) s.write("scaleLog", StoredValue::longValue(0));
    if (version >= 0x40000) s.write("scaleLog", StoredValue::boolean(true));
    return persist::PropertyStream::fromBytes(s.bytes());
}

TEST_F(ScalePersistenceTest, LinearStreamIsReadByPositionForEveryVersion) {
    struct Case {
        std::uint32_t version;
        std::int32_t options;
        bool useSysColor;
    };
    // A field the version lacks takes its old default. At 0x20000 there is no alarm mode, so 1 is
    // expected although the later streams carry 0; below 0x40000 UseSysColor is false, although a
    // new scale starts with it on.
    for (const Case c :
         {Case{0x40000, 0, true}, Case{0x30000, 0, false}, Case{0x20000, 1, false}}) {
        SCOPED_TRACE(c.version);
        CLinearScale scale;
        auto stream = linearStream(c.version);
        persist::loadAtomically(stream, withVersion(linearExchange(scale)));
        EXPECT_EQ(scale.range(), (ScaleRange{10, 100, 20, 90}));
        EXPECT_EQ(scale.lowAlarmColor(), 0xAu);
        EXPECT_EQ(scale.highAlarmColor(), 0xBu);
        EXPECT_TRUE(scale.inverted());
        EXPECT_TRUE(scale.log());
        EXPECT_EQ(scale.alarmOptions(), c.options);
        EXPECT_EQ(scale.useSysColor(), c.useSysColor);
        // With UseSysColor on, the getter answers with the button face, so the stored 0xC can't be
        // seen through it.
        if (!c.useSysColor) {
            EXPECT_EQ(scale.normalColor(), 0xCu);
        }

        // Saved at that version, the stream holds exactly the same records.
        EXPECT_EQ(saveStream(linearExchange(scale), c.version), linearStream(c.version).bytes());
    }
}

TEST_F(ScalePersistenceTest, OldBagsLoadTheLaterFieldsAsTheirOldDefaults) {
    CLinearScale scale;
    // The source has alarm mode 2, but a bag saved at 0x20000 has no entry for it, so the load
    // yields 1. UseSysColor is on in the new target and has to be switched off by the load.
    loadBag(saveBag(linearExchange(linear), 0x20000), linearExchange(scale));
    EXPECT_EQ(scale.alarmOptions(), 1);
    EXPECT_FALSE(scale.useSysColor());
    EXPECT_EQ(scale.range(), linear.range());
}

TEST_F(ScalePersistenceTest, ResetRestoresTheDefaultsWithTheCurrentButtonFace) {
    gfx::setSysColor(gfx::COLOR_BTNFACE, gfx::rgb(1, 2, 3));
    resetObject(linearExchange(linear));
    expectSameLinear(linear, CLinearScale());
    EXPECT_EQ(linear.normalColor(), gfx::rgb(1, 2, 3));
    // The scheme changes after the reset. A reset that merely copied the button face into the
    // scale would still report 1, 2, 3 here.
    gfx::setSysColor(gfx::COLOR_BTNFACE, gfx::rgb(4, 5, 6));
    EXPECT_EQ(linear.normalColor(), gfx::rgb(4, 5, 6)); // still follows the scheme

    resetObject(circularExchange(circular));
    EXPECT_EQ(circular.range(), (ScaleRange{0, 1, 0, 1}));
    EXPECT_EQ(circular.minAngle(), 180);
    EXPECT_EQ(circular.maxAngle(), 0);
    EXPECT_TRUE(circular.clockwise());
    EXPECT_TRUE(circular.useSysColor());
}

// Other writers and older documents hold limits the setters would refuse: they load, and only
// what drawing or arithmetic cannot use is corrected.
TEST_F(ScalePersistenceTest, StoredLimitsLoadWithOnlyTheUnsafeOnesCorrected) {
    struct Case {
        const char* json;
        ScaleRange range;
        bool log;
        std::int32_t options;
    };
    // The ends are settled first and the alarms are then clamped to the corrected ends. With 5 to
    // 1 and alarms 5 and 1, the ends become 0 to 1 and the low alarm 5 becomes 1. A single bad end
    // is replaced alone if that gives a range: NaN to 4 loads as 0 to 4. The strings "NaN",
    // "Infinity" and "-Infinity" are read as floats.
    const Case cases[] = {
        // Alarms outside the range are clamped into it; their order is kept.
        {R"({"scaleMn": 0, "scaleMx": 10, "scaleLo": -3, "scaleHi": 1e30})", {0, 10, 0, 10}, false, 1},
        {R"({"scaleMn": 0, "scaleMx": 10, "scaleLo": 8, "scaleHi": 2})", {0, 10, 8, 2}, false, 1},
        {R"({"scaleMn": 0, "scaleMx": 10, "scaleLo": "NaN", "scaleHi": "-Infinity"})",
         {0, 10, 0, 0}, false, 1},
        // Ends that are no number, or no range, take the defaults.
        {R"({"scaleMn": "NaN", "scaleMx": 4, "scaleLo": 1, "scaleHi": 3})", {0, 4, 1, 3}, false, 1},
        {R"({"scaleMn": 2, "scaleMx": "Infinity", "scaleLo": 2, "scaleHi": "Infinity"})",
         {0, 1, 1, 1}, false, 1},
        {R"({"scaleMn": 5, "scaleMx": 1, "scaleLo": 5, "scaleHi": 1})", {0, 1, 1, 1}, false, 1},
        {R"({"scaleMn": 1, "scaleMx": 1, "scaleLo": 1, "scaleHi": 1})", {0, 1, 1, 1}, false, 1},
        // A logarithmic scale needs positive ends: it loads as a linear one.
        {R"({"scaleMn": -1, "scaleMx": 100, "scaleLo": -1, "scaleHi": 100, "scaleLog": true})",
         {-1, 100, -1, 100}, false, 1},
        {R"({"scaleMn": 2, "scaleMx": 500, "scaleLo": 3, "scaleHi": 400, "scaleLog": true})",
         {2, 500, 3, 400}, true, 1},
        {R"({"scaleAlarmOptions": 7})", {0, 1, 0, 1}, false, 1},
        {R"({"scaleAlarmOptions": 2})", {0, 1, 0, 1}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        CLinearScale scale;
        // The target starts logarithmic and with other limits, so the cases also show that absent
        // entries load as defaults: a document with only an alarm mode ends at 0 to 1 and linear.
        scale.setAll(1, 1000, 2, 500, true, true);
        ASSERT_NO_THROW(loadBag(persist::PropertyBag::fromJson(c.json), linearExchange(scale)));
        EXPECT_EQ(scale.range(), c.range);
        EXPECT_EQ(scale.log(), c.log);
        EXPECT_EQ(scale.alarmOptions(), c.options);

        // The corrected scale saves and loads back as it is, through the stream as well.
        CLinearScale again;
        loadStream(saveStream(linearExchange(scale)), linearExchange(again));
        expectSameLinear(again, scale);

        // The circular scale uses the same names for its four limits and has to correct them in
        // the same way.
        CCircularScale circularScale;
        ASSERT_NO_THROW(
            loadBag(persist::PropertyBag::fromJson(c.json), circularExchange(circularScale)));
        EXPECT_EQ(circularScale.range(), c.range);
    }
}

// The line between correcting and refusing: an alarm mode of 7 is a readable integer and becomes
// 1, while 1.5, a word or an array can't be read as the field's type and throws.
TEST_F(ScalePersistenceTest, UnreadableScaleDataIsStillRefused) {
    const char* documents[] = {
        R"({"scaleMn": "ten"})",
        R"({"scaleMx": [1, 2]})",
        R"({"scaleAlarmOptions": 1.5})",
    };
    for (const char* json : documents) {
        SCOPED_TRACE(json);
        CLinearScale scale;
        scale.setAll(1, 1000, 2, 500, true, true);
        // The whole state is compared, so a load that fails part of the way may not leave some of
        // the fields behind.
        const LinearScaleState before = scale.state();
        EXPECT_THROW(loadBag(persist::PropertyBag::fromJson(json), linearExchange(scale)),
                     persist::PersistError);
        EXPECT_EQ(scale.state(), before);
    }
}

TEST_F(ScalePersistenceTest, CircularScaleRoundTripsThroughBothStores) {
    auto expectSame = [this](const CCircularScale& s) {
        EXPECT_EQ(s.range(), circular.range());
        EXPECT_EQ(s.minAngle(), 220);
        EXPECT_EQ(s.maxAngle(), 320);
        EXPECT_EQ(s.direction(), 1);
        EXPECT_EQ(s.lowAlarmColor(), 0x111111u);
        EXPECT_EQ(s.highAlarmColor(), 0x222222u);
        EXPECT_EQ(s.normalColor(), 0x333333u);
        EXPECT_FALSE(s.useSysColor());
        EXPECT_EQ(s.alarmOptions(), 0);
    };
    CCircularScale fromStream;
    loadStream(saveStream(circularExchange(circular)), circularExchange(fromStream));
    expectSame(fromStream);
    CCircularScale fromBag;
    loadBag(saveBag(circularExchange(circular)), circularExchange(fromBag));
    expectSame(fromBag);
}

// Order of the records: four limits, then minimum angle, maximum angle and direction as shorts,
// then three colours. There is no log flag, so the alarm mode follows the colours directly. The
// empty names do no harm because a stream is read by position.
TEST_F(ScalePersistenceTest, CircularStreamIsReadByPosition) {
    for (std::uint32_t version : {0x40000u, 0x30000u, 0x20000u}) {
        SCOPED_TRACE(version);
        persist::PropertyStream s;
        s.write("_Version", StoredValue::version(version));
        for (float v : {-5.0f, 5.0f, -4.0f, 4.0f})
            s.write("", StoredValue::floatValue(v));
        for (std::int16_t v : {225, -45, 0})
            s.write("", StoredValue::shortValue(v));
        for (gfx::OleColor c : {1u, 2u, 3u})
            s.write("", StoredValue::color(c));
        if (version >= 0x30000) s.write("scaleLog", StoredValue::longValue(2));
        if (version >= 0x40000) s.write("scaleLog", StoredValue::boolean(false));
        auto stream = persist::PropertyStream::fromBytes(s.bytes());

        CCircularScale scale;
        persist::loadAtomically(stream, withVersion(circularExchange(scale)));
        EXPECT_EQ(scale.range(), (ScaleRange{-5, 5, -4, 4}));
        EXPECT_EQ(scale.minAngle(), 225);
        EXPECT_EQ(scale.maxAngle(), -45);
        // 225 - (-45) = 270, so a negative end angle must survive as a signed short.
        EXPECT_EQ(scale.span(), 270);
        EXPECT_EQ(scale.lowAlarmColor(), 1u);
        EXPECT_EQ(scale.normalColor(), 3u);
        EXPECT_EQ(scale.alarmOptions(), version >= 0x30000 ? 2 : 1);
        EXPECT_FALSE(scale.useSysColor());
    }
}

TEST_F(ScalePersistenceTest, DamagedStreamLeavesTheScaleAsItWas) {
    const auto good = saveStream(linearExchange(linear));
    // Both copies are damaged at the very end, so the limits before that point are still readable.
    // A loader that stored fields as it read them would already have replaced -3 to 3 with 1 to
    // 1000 when the error came.
    std::vector<std::vector<std::uint8_t>> damaged = {good, good};
    damaged[0].resize(good.size() - 2); // truncated
    damaged[1].back() ^= 0x40;          // mangled
    for (const auto& bytes : damaged) {
        CLinearScale scale;
        scale.setAll(-3, 3, -1, 1, false, false);
        EXPECT_THROW(loadStream(bytes, linearExchange(scale)), persist::PersistError);
        EXPECT_EQ(scale.range(), (ScaleRange{-3, 3, -1, 1}));
        EXPECT_FALSE(scale.log());
    }
}

} // namespace
} // namespace korvex::objects
