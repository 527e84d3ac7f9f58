/*
 * Tests how a connection point hands events to its sinks, and what sinks and event tables accept.
 * The fixture connects recording sinks, walks them with one event id and compares the log they
 * share, so each expectation pins both who was called and in what order. Changes to the sink list
 * from inside a callback are covered as well, since a sink may connect or disconnect while the
 * walk is still running.
 */
#include "core/automation/events.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex::automation {
namespace {

class ConnectionPointTest : public ::testing::Test {
protected:
    // The sink logs into the fixture as name:id, so "b" receiving 4 gives "b:4". It keeps the bare
    // name pointer, so pass a literal or text that outlives the sink.
    Ref<CallbackSink> recorder(const char* name) {
        return makeRef<CallbackSink>([this, name](DispId id, std::span<Variant>) {
            calls.push_back(std::string(name) + ":" + std::to_string(id));
        });
    }
    void deliver(DispId id) {
        cp.walk([&](Dispatch& sink) {
            sink.invoke(id, InvokeKind::Method, {});
            return true;
        });
    }
    ConnectionPoint cp;
    std::vector<std::string> calls;
};

TEST_F(ConnectionPointTest, WalksSinksInConnectionOrder) {
    cp.connect(recorder("a"));
    const auto b = cp.connect(recorder("b"));
    cp.connect(recorder("c"));
    deliver(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:4", "b:4", "c:4"}));
    EXPECT_TRUE(cp.disconnect(b));
    EXPECT_FALSE(cp.disconnect(b));
    calls.clear();
    deliver(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:5", "c:5"}));
}

TEST_F(ConnectionPointTest, SinkDisconnectingDuringTheWalk) {
    // Declared before the sink because its lambda captures them by reference; they get their real
    // values only once connect has returned.
    ConnectionPoint::Cookie self = 0, later = 0;
    // The first sink disconnects itself and the third one; the second still gets the event.
    auto first = makeRef<CallbackSink>([&](DispId, std::span<Variant>) {
        calls.push_back("first");
        cp.disconnect(self);
        cp.disconnect(later);
    });
    self = cp.connect(first);
    // The disconnect inside the callback therefore gives up the connection point's reference while
    // that callback is still running, and the walk must survive it.
    first.reset(); // only the connection point holds it now
    cp.connect(recorder("second"));
    later = cp.connect(recorder("third"));
    deliver(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second:1"}));
    EXPECT_EQ(cp.size(), 1u);
}

TEST_F(ConnectionPointTest, SinkConnectedDuringTheWalkWaitsForTheNextEvent) {
    bool added = false;
    cp.connect(makeRef<CallbackSink>([&](DispId, std::span<Variant>) {
        calls.push_back("first");
        // Without the flag each event would connect one more sink, and the second delivery would
        // not show a single "new:2".
        if (!added) {
            added = true;
            cp.connect(recorder("new"));
        }
    }));
    deliver(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    deliver(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "new:2"}));
}

TEST_F(ConnectionPointTest, WalkStopsWhenAskedAndNullSinkIsRefused) {
    cp.connect(recorder("a"));
    cp.connect(recorder("b"));
    cp.walk([&](Dispatch& sink) {
        sink.invoke(1, InvokeKind::Method, {});
        // False ends the walk after the first sink, so "b" logs nothing.
        return false;
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
    EXPECT_THROW(cp.connect(nullptr), AutomationError);
}

TEST(CallbackSink, SinkCanChangeAByReferenceFloat) {
    auto sink = makeRef<CallbackSink>([](DispId, std::span<Variant> args) { args[0].r4() = 7.5f; });
    Variant value(1.0f);
    Variant args[] = {Variant::byRef(value)};
    EXPECT_TRUE(sink->invoke(3, InvokeKind::Method, args).ok());
    EXPECT_FLOAT_EQ(value.r4(), 7.5f);
}

TEST(EventTable, StockEventsComeFirst) {
    const EventInterfaceInfo info = EventTable("_DTestEvents", "Event interface")
                                        .stock()
                                        .event(1, "DataReady", {{"nGroup", types::kLong}})
                                        .build();
    // Ten stock events plus DataReady.
    ASSERT_EQ(info.events().size(), 11u);
    EXPECT_EQ(info.events().front().dispid, DISPID_CLICK);
    // The lookup ignores case.
    EXPECT_EQ(info.find("dataready")->dispid, 1);
    EXPECT_THROW(EventTable("_DBad", "").event(1, "A").event(1, "B").build(), std::logic_error);
}

} // namespace
} // namespace korvex::automation
