/*
 * Checks how one event travels from a connection point to its sinks. deliverEvent calls the sinks
 * in the order they were connected, asks the gate, if there is one, before each of them, and
 * returns how many it reached. The gate comes from a provider installed for the whole process and
 * lives as long as something holds a reference to it, so a test installs its provider before it
 * creates a reference or a control.
 */
#include "core/control/event_delivery.h"
#include "core/control/event_gate.h"

#include "test_controls.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

// Stops delivery once `allowed` sinks were reached; counts its queries.
struct CountingGate : control::EventGate {
    int allowed = 1000;
    int queries = 0;
    void queryStop(std::int32_t* stop) override {
        // With allowed = 2 the first two queries leave stop untouched and the third sets it.
        if (++queries > allowed) *stop = 1;
    }
};

// A sink whose every call fails.
struct FailingSink : Dispatch {
    int calls = 0;
    const InterfaceInfo& interfaceInfo() const override { return InterfaceInfo::none(); }
    InvokeResult invoke(DispId, InvokeKind, std::span<Variant>) noexcept override {
        ++calls;
        return InvokeResult::failure(E_FAIL, "sink failed");
    }
};

class EventDeliveryTest : public ::testing::Test {
protected:
    // Takes the provider out again, since it may hold references to locals of the finished test
    // body.
    void TearDown() override { control::EventGateHolder::installProvider({}); }

    ConnectionPoint point;
    std::vector<int> order;
    // Numbers start at 0 in each call, so two calls with n = 1 add two recorders that both write
    // 0.
    void connectRecorders(int n) {
        for (int i = 0; i < n; ++i)
            point.connect(makeRef<CallbackSink>(
                [this, i](DispId, std::span<Variant>) { order.push_back(i); }));
    }
};

TEST_F(EventDeliveryTest, WithoutGateEverySinkGetsTheEventInOrder) {
    connectRecorders(3);
    EXPECT_EQ(control::deliverEvent(point, 7, {}), 3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(EventDeliveryTest, GateIsAskedBeforeEachSinkAndCanStop) {
    auto gate = std::make_shared<CountingGate>();
    gate->allowed = 2;
    control::EventGateHolder::installProvider([gate] { return gate; });
    // The gate exists only while it is referenced; without this line delivery would run ungated.
    control::EventGateReference reference; // as a control holds one
    connectRecorders(4);
    EXPECT_EQ(control::deliverEvent(point, 7, {}), 2);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    EXPECT_EQ(gate->queries, 3) << "asked before sinks 0, 1 and 2";
}

TEST_F(EventDeliveryTest, FailingSinkDoesNotStopTheOthers) {
    auto failing = makeRef<FailingSink>();
    connectRecorders(1);
    point.connect(failing);
    connectRecorders(1);
    // The failing sink counts as reached: one recorder, the failing sink and another recorder make
    // 3.
    EXPECT_EQ(control::deliverEvent(point, 7, {}), 3);
    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(order, (std::vector<int>{0, 0}));
}

TEST_F(EventDeliveryTest, GateLivesWhileAControlDoes) {
    int created = 0;
    control::EventGateHolder::installProvider([&] {
        ++created;
        return std::make_shared<CountingGate>();
    });
    // Must be 0, or a reference left from elsewhere would keep the gate alive past the block
    // below.
    const int base = control::EventGateHolder::referenceCount();
    ASSERT_EQ(base, 0);
    {
        Ref<TestBlock> a = makeRef<TestBlock>();
        Ref<TestBlock> b = makeRef<TestBlock>();
        EXPECT_EQ(control::EventGateHolder::referenceCount(), 2);
        EXPECT_NE(control::EventGateHolder::gate(), nullptr);
        a->fire(3, std::int32_t{0});
    }
    EXPECT_EQ(control::EventGateHolder::referenceCount(), 0);
    EXPECT_EQ(control::EventGateHolder::gate(), nullptr);
    // Two controls shared one gate, so the provider was asked once.
    EXPECT_EQ(created, 1);
}

TEST_F(EventDeliveryTest, ByReferenceArgumentsReachTheCaller) {
    point.connect(
        makeRef<CallbackSink>([](DispId, std::span<Variant> a) { a[0].deref().r4() = 2.5f; }));
    Variant value(1.0f);
    Variant args[1] = {Variant::byRef(value)};
    // The argument refers to value and holds no number of its own, so what the sink writes through
    // deref() is seen here after the call.
    control::deliverEvent(point, 1, args);
    EXPECT_EQ(value.r4(), 2.5f);
}

} // namespace
} // namespace korvex::testing
