/*
 * Saves and reloads major ticks, minor ticks and pointers through the stream and the bag, and
 * fixes the names and the record order they are stored under. Objects are given non-default
 * values, passed through a store into a new object and compared. Further tests check that a
 * negative tick count is refused without a partial load, that a pointer's value is not stored, and
 * that missing entries give defaults. The major ticks' labels depend on the tick count, which
 * therefore has to be loaded before them.
 */
#include "objects/major_tick.h"
#include "objects/minor_tick.h"
#include "objects/pointer.h"

#include "object_test_support.h"

namespace korvex::objects {
namespace {

using namespace testing;
using persist::StoredValue;

// The object is held by reference and must outlive the function; the prefix is copied. The version
// is ignored, as these objects store the same fields at each one. The prefix goes in front of the
// entry names, which lets several objects share one bag: "Ptr1." gives "Ptr1.Show".
template <class Object> ObjectExchange exchangeOf(Object& object, std::string prefix) {
    return [&object, prefix](persist::PropertyExchange& px, std::uint32_t) {
        object.exchange(px, prefix);
    };
}

void customise(CMajorTick& t) {
    t.setPenWidth(3);
    t.setPenStyle(2);
    // The count comes before the labels: three inner ticks allow indices 0 to 4, whereas the
    // default of one allows only 0 to 2 and would refuse the label at 4.
    t.setNumOfTicks(3);
    t.setLabelPrecision(2);
    t.setPenColor(0x00AA00);
    t.setLabelColor(0x123456);
    t.setLabelUnit("mV");
    t.labelFont()->setName("Courier New");
    t.labelFont()->setSize(10.0);
    t.setLabel(0, "Lo");
    t.setLabel(4, "Hi");
}

// Comparing customLabels() covers the number of label slots as well as their texts.
void expectSame(const CMajorTick& a, const CMajorTick& b) {
    EXPECT_EQ(a.penWidth(), b.penWidth());
    EXPECT_EQ(a.penStyle(), b.penStyle());
    EXPECT_EQ(a.numOfTicks(), b.numOfTicks());
    EXPECT_EQ(a.labelPrecision(), b.labelPrecision());
    EXPECT_EQ(a.penColor(), b.penColor());
    EXPECT_EQ(a.labelColor(), b.labelColor());
    EXPECT_EQ(a.labelUnit(), b.labelUnit());
    EXPECT_EQ(a.labelFontDescription(), b.labelFontDescription());
    EXPECT_EQ(a.customLabels(), b.customLabels());
}

TEST(MajorTickPersistence, RoundTripsThroughBothStores) {
    CMajorTick ticks;
    customise(ticks);
    CMajorTick fromStream;
    loadStream(saveStream(exchangeOf(ticks, "MajorTick")), exchangeOf(fromStream, "MajorTick"));
    expectSame(fromStream, ticks);
    CMajorTick fromBag;
    loadBag(saveBag(exchangeOf(ticks, "MajorTick")), exchangeOf(fromBag, "MajorTick"));
    expectSame(fromBag, ticks);

    const auto bag = saveBag(exchangeOf(ticks, "MajorTick"));
    EXPECT_EQ(bag.names(), (std::vector<std::string>{
                               "_Version", "MajorTickPenWidth", "MajorTickPenStyle", "MajorTickNum",
                               "MajorTickPrec", "MajorTickPenColor", "MajorTickFontColor",
                               "MajorTickUnit", "MajorTickFont", "MajorTickLabel"}));
}

TEST(MajorTickPersistence, LabelsAreStoredEncodedAndParsedAfterTheCount) {
    CMajorTick ticks;
    customise(ticks);
    const auto bytes = saveStream(exchangeOf(ticks, "MajorTick"));

    // The same record sequence written by hand, in the stored order.
    persist::PropertyStream s;
    s.write("_Version", StoredValue::version(0x40000));
    // The four shorts are pen width, pen style, tick count and label precision, in that order. The
    // names are left empty because they do not reach the bytes.
    s.write("", StoredValue::shortValue(3));
    s.write("", StoredValue::shortValue(2));
    s.write("", StoredValue::shortValue(3));
    s.write("", StoredValue::shortValue(2));
    s.write("", StoredValue::color(0x00AA00));
    s.write("", StoredValue::color(0x123456));
    s.write("", StoredValue::string("mV"));
    s.write("", StoredValue::font(ticks.labelFontDescription()));
    // Each label is written as "@index#text". The empty ones at 1, 2 and 3 are left out, so the
    // index has to be stored with the text.
    s.write("", StoredValue::string("@0#Lo@4#Hi"));
    EXPECT_EQ(bytes, s.bytes());

    // Loaded with two inner ticks, index 4 lies outside and is skipped.
    CMajorTick fewer;
    // 262144 is 0x40000. Two inner ticks give four label slots, 0 to 3, so "Lo" fits and "Hi" at 4
    // is dropped without failing the load.
    loadBag(persist::PropertyBag::fromJson(
                R"({"_Version": 262144, "MajorTickNum": 2, "MajorTickLabel": "@0#Lo@4#Hi"})"),
            exchangeOf(fewer, "MajorTick"));
    EXPECT_EQ(fewer.numOfTicks(), 2);
    EXPECT_EQ(fewer.getLabel(0), "Lo");
    EXPECT_EQ(fewer.getLabel(3), "");
    EXPECT_EQ(fewer.customLabels().size(), 4u);
}

// The document also holds a valid font, which must not be taken over either. The expected state is
// a second object customised in the same way.
TEST(MajorTickPersistence, NegativeStoredCountIsRefusedWithNothingChanged) {
    CMajorTick ticks;
    customise(ticks);
    CMajorTick before;
    customise(before);
    EXPECT_THROW(loadBag(persist::PropertyBag::fromJson(
                             R"({"_Version": 262144, "MajorTickNum": -3,
                                 "MajorTickFont": {"Name": "Arial", "Size": 30}})"),
                         exchangeOf(ticks, "MajorTick")),
                 persist::PersistError);
    expectSame(ticks, before);
}

TEST(MajorTickPersistence, ResetGivesTheDefaults) {
    CMajorTick ticks;
    customise(ticks);
    resetObject(exchangeOf(ticks, "MajorTick"));
    expectSame(ticks, CMajorTick());
}

// The width of 7 is valid and precedes the count in the stored order, so finding 2 afterwards
// shows that nothing is applied before the count has been accepted.
TEST(MinorTickPersistence, RoundTripsAndRefusesANegativeCount) {
    CMinorTick ticks;
    ticks.setPenWidth(2);
    ticks.setPenStyle(3);
    ticks.setNumOfTicks(8);
    ticks.setPenColor(0xFF);
    for (bool useStream : {true, false}) {
        CMinorTick back;
        if (useStream)
            loadStream(saveStream(exchangeOf(ticks, "MinorTick")), exchangeOf(back, "MinorTick"));
        else
            loadBag(saveBag(exchangeOf(ticks, "MinorTick")), exchangeOf(back, "MinorTick"));
        EXPECT_EQ(back.penWidth(), 2);
        EXPECT_EQ(back.penStyle(), 3);
        EXPECT_EQ(back.numOfTicks(), 8);
        EXPECT_EQ(back.penColor(), 0xFFu);
    }
    EXPECT_EQ(saveBag(exchangeOf(ticks, "MinorTick")).names(),
              (std::vector<std::string>{"_Version", "MinorTickw", "MinorTicks", "MinorTickn",
                                        "MinorTickC"}));
    EXPECT_THROW(loadBag(persist::PropertyBag::fromJson(R"({"MinorTickn": -1, "MinorTickw": 7})"),
                         exchangeOf(ticks, "MinorTick")),
                 persist::PersistError);
    EXPECT_EQ(ticks.penWidth(), 2);
    EXPECT_EQ(ticks.numOfTicks(), 8);
}

TEST(PointerPersistence, RoundTripsWithoutTheValue) {
    // A pointer that is not the first is hidden and shows no value by default, so the visible and
    // showValue results below must come from the store.
    CPointer pointer(nullptr, false);
    pointer.setMovement(2);
    pointer.setStyle(-1);
    pointer.setColor(0x0000AA);
    pointer.setVisible(1);
    pointer.setShowValue(true);
    // The value is set only to prove that it stays behind: the loaded pointer reports 0, and the
    // bag has no entry for it.
    pointer.setValue(7.5f);
    for (bool useStream : {true, false}) {
        CPointer back(nullptr, false);
        if (useStream)
            loadStream(saveStream(exchangeOf(pointer, "Ptr1.")), exchangeOf(back, "Ptr1."));
        else
            loadBag(saveBag(exchangeOf(pointer, "Ptr1.")), exchangeOf(back, "Ptr1."));
        EXPECT_EQ(back.movement(), 2);
        EXPECT_EQ(back.style(), -1);
        EXPECT_EQ(back.color(), 0x0000AAu);
        EXPECT_EQ(back.visible(), 1);
        EXPECT_TRUE(back.showValue());
        EXPECT_EQ(back.value(), 0.0f);
    }
    EXPECT_EQ(saveBag(exchangeOf(pointer, "Ptr1.")).names(),
              (std::vector<std::string>{"_Version", "Ptr1.r", "Ptr1.s", "Ptr1.C", "Ptr1.V",
                                        "Ptr1.Show"}));
}

// The constructor's flag marks the first pointer, which defaults to visible with its value shown;
// the others default to hidden without it. Visibility is set to the opposite beforehand, so an
// empty bag has to restore the default rather than leave the field alone.
TEST(PointerPersistence, MissingVisibilityTakesTheSlotDefault) {
    CPointer first(nullptr, true);
    CPointer second(nullptr, false);
    first.setVisible(0);
    second.setVisible(1);
    second.setShowValue(true);
    loadBag(persist::PropertyBag::fromJson("{}"), exchangeOf(first, "Ptr0."));
    loadBag(persist::PropertyBag::fromJson("{}"), exchangeOf(second, "Ptr1."));
    EXPECT_EQ(first.visible(), 1);
    EXPECT_TRUE(first.showValue());
    EXPECT_EQ(second.visible(), 0);
    EXPECT_FALSE(second.showValue());
    EXPECT_EQ(second.style(), kPointerLong);
}

} // namespace
} // namespace korvex::objects
