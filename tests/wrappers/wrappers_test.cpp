/*
 * Drives the typed wrappers against live controls and checks them from the other side: through
 * late-bound get and put, through events fired by hand at the connected sinks, and through
 * rendered pixels. A typed call and a late-bound call must reach the same state, and failures must
 * arrive as AutomationError with the expected code. Event tests either let a block run raise the
 * events or call fire() with an argument array, which also shows what a handler wrote back.
 */
#include <korvex/korvex.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using korvex::AutomationError;
using korvex::Variant;

// Fires an event of `control` at every connected sink, as the control's delivery does.
void fire(const korvex::Control& control, korvex::DispId id, std::span<Variant> args) {
    // The same span goes to each sink the walk visits, so a value written through a by-reference
    // argument ends up in the caller's Variant, where the test can read it.
    control.control().events().walk([&](korvex::automation::Dispatch& sink) {
        EXPECT_TRUE(sink.invoke(id, korvex::automation::InvokeKind::Method, args).ok());
        return true;
    });
}

TEST(Wrappers, TypedPropertiesAgreeWithTheLateBoundInterface) {
    korvex::Knob knob;
    // Each pointer() call makes a new handle. The value read on the next line therefore has to
    // come from the control's own pointer object, not from state kept in the wrapper.
    knob.pointer().setValue(3.5f);
    EXPECT_FLOAT_EQ(knob.pointer().value(), 3.5f);
    EXPECT_EQ(knob.pointer().get("Value"), Variant(3.5f));

    knob.put("Caption", "Gain");
    EXPECT_EQ(knob.caption(), "Gain");
    knob.setFaceColor(korvex::rgb(10, 20, 30));
    EXPECT_EQ(knob.get("FaceColor").deref().ui4(), korvex::rgb(10, 20, 30));

    // Sub-objects reached through typed members are the control's own objects.
    korvex::Graph graph;
    graph.xAxis().linearScale().setMaxValue(25.0f);
    EXPECT_FLOAT_EQ(graph.xAxis().linearScale().maxValue(), 25.0f);
    // The typed call passes the index by DISPID, the late-bound one by name as a 16-bit integer.
    // Comparing the two handles checks that both lead to one plot object, not to two with equal
    // contents.
    EXPECT_EQ(graph.plot(3), korvex::Object(graph.get("Plot", std::int16_t{3}).dispatch()));
    EXPECT_EQ(graph.xAxis().interfaceName(), "IAxis");
}

TEST(Wrappers, RefusedValuesThrowTheControlsError) {
    korvex::Led led;
    try {
        led.setStyle(Variant(std::int32_t{5}));
        // FAIL() records the failure and returns from the test, so the catch block below runs just
        // for an exception from setStyle.
        FAIL() << "a Led style of 5 was accepted";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), korvex::automation::CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_FALSE(e.description().empty());
    }
    // An index out of range comes back from the sub-object member.
    korvex::Graph graph;
    EXPECT_THROW(graph.plot(32), AutomationError);
    // An empty handle is refused, not dereferenced.
    korvex::Label none;
    EXPECT_FALSE(none);
    EXPECT_THROW(none.text(), AutomationError);
}

TEST(Wrappers, UnknownProgIdIsAClassNotRegisteredError) {
    try {
        korvex::Control control("KORVEX.NoSuchCtrl");
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), korvex::kClassNotRegistered);
    }
}

TEST(Wrappers, TypedEventsGetTheirArgumentsAndOnlyTheirEvent) {
    korvex::Led led;
    std::vector<std::string> seen;
    // Starts at -1 because the expected group is 0; a handler that never ran would otherwise look
    // like a pass.
    std::int32_t falseGroup = -1;
    led.onRunBlock([&] { seen.push_back("RunBlock"); });
    led.onDataFalse([&](std::int32_t nGroup) {
        seen.push_back("DataFalse");
        falseGroup = nGroup;
    });
    led.onControlOut([&] { seen.push_back("ControlOut"); });
    // A wired run of the block.
    led.setInvalidProperty(6);
    led.setValue(Variant(std::int32_t{0}));
    // Comparing the whole vector checks the order and also that no event came twice: writing 0
    // must give one DataFalse between RunBlock and ControlOut.
    EXPECT_EQ(seen, (std::vector<std::string>{"RunBlock", "DataFalse", "ControlOut"}));
    EXPECT_EQ(falseGroup, 0);
}

TEST(Wrappers, ByReferenceEventArgumentsWriteBackInTheCallersType) {
    korvex::Knob knob;
    float seen = 0;
    const korvex::EventCookie cookie = knob.onKnobRotate([&](float& value) {
        seen = value;
        value = 7.25f;
    });
    Variant callers(2.5f);
    // The connected sink reads 2.5 out of the referenced Variant into a float, hands that float to
    // the handler by reference, and stores 7.25 back once the handler returns. The array holds a
    // reference to callers, so callers must outlive the calls to fire().
    std::array<Variant, 1> args{Variant::byRef(callers)};
    fire(knob, 1, args);
    EXPECT_FLOAT_EQ(seen, 2.5f);
    EXPECT_EQ(callers, Variant(7.25f)); // still VT_R4

    // Another event of the control does not reach the handler; a disconnected handler is gone.
    seen = 0;
    // An argument of DataReady's own kind, passed by value. Since seen was reset to 0 just before,
    // any change to it would mean that the rotate handler ran for DISPID 2.
    std::array<Variant, 1> group{Variant(std::int32_t{1})};
    fire(knob, 2, group); // DataReady
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(knob.disconnect(cookie));
    fire(knob, 1, args);
    EXPECT_EQ(seen, 0);

    // A short argument the handler changes comes back as VT_I2.
    knob.onKeyDown([](std::int16_t& key, std::int16_t) { key = 0; });
    Variant key(std::int16_t{13});
    // The array needs as many entries as the handler has parameters, since the generated sink
    // checks the count first. The key code goes by reference so that the handler's 0 can replace
    // 13; the second argument goes by value.
    std::array<Variant, 2> keyArgs{Variant::byRef(key), Variant(std::int16_t{0})};
    fire(knob, korvex::automation::DISPID_KEYDOWN, keyArgs);
    EXPECT_EQ(key, Variant(std::int16_t{0}));
}

TEST(Wrappers, MethodsTakeArraysAndControlsShareTheirContainer) {
    korvex::Container design(false);
    korvex::Graph graph(design, "Graph1");
    EXPECT_FALSE(graph.control().ambientUserMode());
    EXPECT_EQ(graph.name(), "Graph1");

    const korvex::Bitmap before = graph.render();
    // With the maximum at 3, the four x values 0 to 3 run along the axis up to its end, so the
    // line covers enough columns to be counted below.
    graph.xAxis().linearScale().setMaxValue(3.0f);
    graph.plot(0).setVisible(true);
    const std::vector<float> x{0, 1, 2, 3}, y{-5, 5, -5, 5};
    EXPECT_TRUE(
        graph.updatePlot(0, 4, korvex::SafeArray::ofFloats(x), korvex::SafeArray::ofFloats(y)));
    graph.drawPlots();
    const korvex::Bitmap after = graph.render();
    // The loop below reads both bitmaps at the same column, so a difference in width has to stop
    // the test here.
    ASSERT_EQ(after.width(), before.width());
    // Each comparison adds 1 for a pixel that differs, so this is a pixel count and not a measure
    // of how much the colours changed.
    int changed = 0;
    for (int row = 0; row < after.height(); ++row)
        for (int col = 0; col < after.width(); ++col)
            changed += after.row(row)[col] != before.row(row)[col];
    EXPECT_GT(changed, 20); // the plot's line

    // Copies of a handle are the same control.
    korvex::Graph same = graph;
    // Written through the copy and read through the first handle, so a copy that cloned the
    // control would fail here.
    same.setCaption("Shared");
    EXPECT_EQ(graph.caption(), "Shared");
}

} // namespace
