/*
 * Saves and loads a lamp control through a named bag and a positional stream, and checks how
 * incomplete, out-of-range and refused data are handled. One helper sets properties away from
 * their defaults and its partner verifies them, so the two must be changed together. The same pair
 * serves the refusal test, where a failed load has to leave the customised state as it was.
 */
#include "led_fixture.h"

#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

// Everything a Led stores, set away from the defaults.
void customise(CLedCtrl& led) {
    led.put("ColorOn", 0x00FF00);
    led.put("ColorOff", 0x004000);
    led.put("Style", 1);
    led.put("BorderStyle", 3);
    led.put("Caption", "Pump");
    Ref<Dispatch> on = led.get("OnLabel").dispatch();
    on->put("Text", "ON");
    on->put("Color", 0xFFFFFF);
    // Bold is set on the font object obtained from the label, and must reach the label's own font.
    Ref<Dispatch>(on->get("Font").dispatch())->put("Bold", true);
    led.get("OffLabel").dispatch()->put("Text", "OFF");
}

// Bold is read back as weight 700. The lit state is left out, because it is not stored and tests
// check it separately.
void expectCustomised(CLedCtrl& led) {
    EXPECT_EQ(led.colorOn(), 0x00FF00u);
    EXPECT_EQ(led.colorOff(), 0x004000u);
    EXPECT_TRUE(led.style());
    EXPECT_EQ(led.borderStyle(), 3);
    EXPECT_EQ(led.caption(), "Pump");
    EXPECT_EQ(led.onLabel().text(), "ON");
    EXPECT_EQ(led.onLabel().color(), 0xFFFFFFu);
    EXPECT_EQ(led.onLabel().fontDescription().weight, 700);
    EXPECT_EQ(led.offLabel().text(), "OFF");
}

TEST(LedPersistenceTest, RoundTripThroughTheNamedBag) {
    Ref<CLedCtrl> led = makeRef<CLedCtrl>();
    customise(*led);
    // Switched on before saving, so that finding the loaded lamp off proves that the state is not
    // carried over.
    led->put("Value", 1);
    persist::PropertyBag bag;
    led->save(bag);
    for (const char* name : {"ColorOn", "ColorOff", "Style", "OnLabelText", "OnLabelColor",
                             "OnLabelFont", "OffLabelText", "BorderStyle", "BackColor"})
        EXPECT_TRUE(bag.contains(name)) << name;
    EXPECT_FALSE(bag.contains("Value"));

    Ref<CLedCtrl> loaded = makeRef<CLedCtrl>();
    loaded->load(persist::PropertyBag::fromJson(bag.toJson()));
    expectCustomised(*loaded);
    EXPECT_FALSE(loaded->value()) << "a loaded Led starts off";
}

TEST(LedPersistenceTest, RoundTripThroughThePositionalStream) {
    Ref<CLedCtrl> led = makeRef<CLedCtrl>();
    customise(*led);
    persist::PropertyStream out;
    led->save(out);
    // Rebuilt from raw bytes; with no names to go by, loading must read the fields in the order in
    // which saving wrote them.
    persist::PropertyStream in = persist::PropertyStream::fromBytes(out.bytes());
    Ref<CLedCtrl> loaded = makeRef<CLedCtrl>();
    loaded->load(in);
    expectCustomised(*loaded);
}

TEST(LedPersistenceTest, LoadCorrections) {
    Ref<CLedCtrl> led = makeRef<CLedCtrl>();
    // An out-of-range border, whether 7 or -3, becomes 1 without refusing the load, and the good
    // Style beside it is kept.
    led->load(persist::PropertyBag::fromJson(R"({"Style": 1, "BorderStyle": 7})"));
    EXPECT_TRUE(led->style());
    EXPECT_EQ(led->borderStyle(), 1);
    led->load(persist::PropertyBag::fromJson(R"({"BorderStyle": -3})"));
    EXPECT_EQ(led->borderStyle(), 1);
}

TEST(LedPersistenceTest, MissingLabelKeysGiveTheLabelDefaults) {
    Ref<CLedCtrl> led = makeRef<CLedCtrl>();
    customise(*led);
    // Loading starts from defaults: a missing key must reset the property, not leave the
    // customised value in place.
    led->load(persist::PropertyBag::fromJson("{}"));
    EXPECT_EQ(led->onLabel().text(), "");
    EXPECT_EQ(led->onLabel().color(), 0u);
    EXPECT_EQ(led->onLabel().fontDescription(), gfx::FontDescription{});
    EXPECT_EQ(led->colorOn(), 0xFFu);
}

TEST(LedPersistenceTest, RefusedStoredDataLeavesTheLedUnchanged) {
    Ref<CLedCtrl> led = makeRef<CLedCtrl>();
    customise(*led);
    led->put("Value", 1);

    // A stream of a default Led, then one record too many: every field is read before the
    // trailing record is found, so the load must be undone.
    persist::PropertyStream out;
    makeRef<CLedCtrl>()->save(out);
    out.write("extra", persist::StoredValue::longValue(1));
    persist::PropertyStream trailing = persist::PropertyStream::fromBytes(out.bytes());
    EXPECT_THROW(led->load(trailing), persist::PersistError);
    expectCustomised(*led);
    EXPECT_TRUE(led->value());

    std::vector<std::uint8_t> bytes = out.bytes();
    // Cutting off the tail leaves the last record incomplete, which is refused while the stream is
    // being built, before any lamp is involved.
    bytes.resize(bytes.size() - 7);
    EXPECT_THROW(persist::PropertyStream::fromBytes(bytes), persist::PersistError);

    // The first bag has a good colour and text ahead of the bad font, so a load that applied
    // fields as it read them would be caught. The others hold text where Style needs a number, and
    // a negative colour.
    const char* refusedBags[] = {
        R"({"ColorOn": 255, "OnLabelText": "X", "OffLabelFont": "not a font"})",
        R"({"ColorOff": 12, "Style": "round"})",
        R"({"OnLabelColor": -5})",
    };
    // The same lamp takes all the bags in turn, so it must come through each failure intact for
    // the next check to hold.
    for (const char* json : refusedBags) {
        EXPECT_THROW(led->load(persist::PropertyBag::fromJson(json)), persist::PersistError)
            << json;
        expectCustomised(*led);
        EXPECT_TRUE(led->value()) << "the state shown stays: " << json;
    }
}

} // namespace
} // namespace korvex::testing
