/*
 * Drives the Modbus poller and writer blocks against a ModbusTestServer in the same process.
 * Polling and writing go on beside the test's thread, so the tests wait with waitUntil where the
 * link alone must progress, and with runUntil where a run has to pick up a reading or report a
 * failure. An EventRecorder is connected before wire(), and its data events, error codes and
 * failure details are what the checks compare. Settings tests at the end of the poller part need
 * no server.
 */
#include "core/automation/error.h"
#include "core/automation/safearray.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"
#include "io/modbus_poller_ctrl.h"
#include "io/modbus_writer_ctrl.h"
#include "io_support.h"
#include "modbus_test_server.h"

#include <gtest/gtest.h>

#include <bit>

namespace korvex::testing {
namespace {

using namespace std::chrono_literals;
using automation::Variant;
using io::IoEvents;
using io::LinkState;

// The short interval lets readings arrive quickly, so that tests which wait for several polls stay
// fast.
automation::Ref<io::CModbusPollerCtrl> poller(const ModbusTestServer& server) {
    auto p = automation::makeRef<io::CModbusPollerCtrl>();
    p->setPort(server.port());
    p->setInterval(10);
    return p;
}

TEST(ModbusPollerTest, ReadsEveryTableWithItsScaling) {
    ModbusTestServer server;
    // -2.5f has the bits 0xc0200000, so register 10 gets 0x0000 and register 11 gets 0xc020.
    // Registers 12 and 13 hold 1.0f (0x3f800000) in the same order.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(-2.5f);
    server.setHolding(10, static_cast<std::uint16_t>(bits)); // low word first
    server.setHolding(11, static_cast<std::uint16_t>(bits >> 16));
    server.setHolding(12, 0);
    server.setHolding(13, 0x3f80);
    // As a signed 16-bit number 0xfff6 is 65526 - 65536 = -10.
    server.setInput(5, 0xfff6); // -10
    server.setCoil(3, true);
    server.setDiscrete(1, true);

    auto p = poller(server);
    EventRecorder events(*p);
    wire(*p);
    p->setAddress(10);
    p->setCount(2);
    p->setDataType(4);
    p->setWordOrder(1);
    // Two 32-bit floats take four registers, 10 to 13.
    EXPECT_EQ(doublesOf(nextOutput(*p, events)), (std::vector<double>{-2.5, 1.0}));
    EXPECT_TRUE(p->connected());
    EXPECT_EQ(p->stateText(), "connected");

    p->setWordOrder(0);
    // Register 14 was never set and is 0, so with the high word first registers 13 and 14 read
    // 0x3f800000, which is 1.0.
    p->setAddress(13); // 0x3f80, 0
    p->setCount(1);
    Variant one = nextOutput(*p, events);
    EXPECT_EQ(one.vt(), automation::VT_R8); // Count 1: a number
    EXPECT_DOUBLE_EQ(one.r8(), 1.0);

    p->setTable(1);
    p->setAddress(5);
    p->setDataType(1);
    p->setScale(0.5f);
    p->setOffset(100);
    // The scale is applied before the offset: -10 * 0.5 + 100 = 95.
    EXPECT_DOUBLE_EQ(nextOutput(*p, events).r8(), 95.0);

    p->setTable(2);
    // Covers coils 2 to 4, of which just coil 3 is on. Scale 0.5 and offset 100 are still set, so
    // bits passed through the scaling would show up as 100 and 100.5.
    p->setAddress(2);
    p->setCount(3);
    EXPECT_EQ(doublesOf(nextOutput(*p, events)), (std::vector<double>{0, 1, 0})); // unscaled
    p->setTable(3);
    p->setAddress(0);
    EXPECT_EQ(doublesOf(nextOutput(*p, events)), (std::vector<double>{0, 1, 0}));
    // How many runs it took depends on timing, so the codes are compared with a list of zeros of
    // their own length.
    EXPECT_EQ(events.errorCodes(), std::vector<std::int32_t>(events.errorCodes().size(), 0));
}

TEST(ModbusPollerTest, ARunTakesTheNewestReadingAndLongReadsAreSplit) {
    ModbusTestServer server;
    for (int i = 0; i < 300; ++i)
        server.setHolding(i, static_cast<std::uint16_t>(i));
    auto p = poller(server);
    EventRecorder events(*p);
    wire(*p);
    // 300 registers split into 125 + 125 + 50. Each register holds its own address, so a part put
    // in the wrong place would show as a wrong value.
    p->setCount(300); // three requests of at most 125 registers
    const std::vector<double> first = doublesOf(nextOutput(*p, events));
    ASSERT_EQ(first.size(), 300u);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[299], 299);
    // The block is not run while these polls happen, so readings pile up for the next run to pass
    // over.
    ASSERT_TRUE(waitUntil([&] { return p->polls() >= 5; }));
    server.setHolding(0, 4242);
    const int polls = p->polls();
    // The first of these polls may have read the register before it was changed; waiting for three
    // makes sure a later one began after the write.
    ASSERT_TRUE(waitUntil([&] { return p->polls() >= polls + 3; }));
    EXPECT_EQ(doublesOf(nextOutput(*p, events))[0], 4242);
    EXPECT_GE(p->skipped(), 2); // the older readings were passed over
    // Nothing new since: the data group is valid without its event.
    events.clear();
    // With so long an interval at most one more reading can come up during the two runs below, so
    // at least one of them finds nothing new.
    p->setInterval(100000);
    ASSERT_TRUE(runUntil(*p, [&] { return p->connected(); }));
    events.clear();
    run(*p);
    run(*p);
    EXPECT_LE(events.count(IoEvents::kDataReady, 0), 1);
    EXPECT_GE(events.count(IoEvents::kValidateGroup, 0), 1);
}

TEST(ModbusPollerTest, AnExceptionIsReportedByNameAndTheLinkStays) {
    ModbusTestServer server;
    auto p = poller(server);
    EventRecorder events(*p);
    wire(*p);
    // The range ends at 995 + 10 - 1 = 1004, while the server's last register is 999.
    p->setAddress(995);
    p->setCount(10); // past the server's 1000 registers
    ASSERT_TRUE(runUntil(*p, [&] { return !events.failureDetails().empty(); }));
    EXPECT_EQ(events.failureDetails()[0].substr(0, 85),
              "reading holding registers 995 to 1004: Modbus exception 2 (illegal data address)");
    // An exception is an answer from the server, so the connection itself is still good.
    EXPECT_TRUE(p->connected());
    EXPECT_EQ(events.count(IoEvents::kDataReady, 0), 0);
    const auto codes = events.errorCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), automation::E_FAIL), codes.end());
    // Fixed: values again, and clean runs.
    p->setAddress(0);
    // The first output after the move shows that polling recovered. Clearing then drops the failed
    // runs, so that the last code below comes from a later run.
    nextOutput(*p, events);
    events.clear();
    ASSERT_TRUE(runUntil(*p, [&] { return events.count(IoEvents::kDataReady, 0) > 0; }));
    EXPECT_EQ(events.errorCodes().back(), 0);
}

TEST(ModbusPollerTest, ATimeoutIsReportedAndDisconnectStillJoinsQuickly) {
    ModbusTestServer server;
    // The server still accepts connections and reads requests but does not reply, so the poller
    // connects and then runs into its timeout.
    server.setSilent(true);
    auto p = poller(server);
    EventRecorder events(*p);
    wire(*p);
    p->setTimeout(100);
    ASSERT_TRUE(runUntil(*p, [&] { return !events.failureDetails().empty(); }));
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(events.failureDetails()[0].rfind("reading holding register 0: no answer within "
                                               "100 ms",
                                               0),
              0u)
        << events.failureDetails()[0];
    // A request waiting on a long timeout is cut short by a stop.
    p->setTimeout(60000);
    // The server is still silent, so the next request could last the full 60 seconds unless
    // something interrupts it.
    ASSERT_TRUE(runUntil(*p, [&] { return p->connected(); }));
    std::this_thread::sleep_for(100ms); // a request is under way
    const auto start = std::chrono::steady_clock::now();
    p->disconnect();
    // One second is far below the 60-second timeout, so passing means that disconnect() did not
    // wait for the request to run out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(p->state(), int(LinkState::Idle));
}

TEST(ModbusPollerTest, AServerThatGoesAwayIsReconnected) {
    ModbusTestServer server;
    // The server keeps its port number while stopped, so the poller meets a refused connection now
    // and finds the server there after start().
    server.stop();
    auto p = poller(server);
    EventRecorder events(*p);
    wire(*p);
    // The worker changes the state; the next run reports it.
    ASSERT_TRUE(runUntil(*p, [&] {
        // Both parts are needed: the state can already be Reconnecting before a run has fired the
        // failure event.
        return p->state() == int(LinkState::Reconnecting) && !events.failureDetails().empty();
    }));
    EXPECT_EQ(p->stateText(), "reconnecting: Connection refused");
    EXPECT_EQ(events.failureDetails()[0], "reconnecting: Connection refused");
    server.start();
    nextOutput(*p, events);
    EXPECT_TRUE(p->connected());
    // Lost mid-run, found again.
    server.stop();
    ASSERT_TRUE(runUntil(*p, [&] { return !p->connected(); }));
    server.start();
    // The limit is longer than the default 5 seconds to leave time for the pause between attempts.
    ASSERT_TRUE(runUntil(
        *p, [&] { return p->connected(); }, 10s));
    nextOutput(*p, events);
}

TEST(ModbusPollerTest, SettingsAreCheckedAndStored) {
    auto p = automation::makeRef<io::CModbusPollerCtrl>();
    EXPECT_THROW(p->setCount(0), automation::AutomationError);
    EXPECT_THROW(p->setScale(0), automation::AutomationError);
    EXPECT_THROW(p->setUnitId(256), automation::AutomationError);
    EXPECT_THROW(p->setHost("bad host"), automation::AutomationError);
    p->setAddress(65535);
    // Address 65535 has room for one register. This type needs more, so the setter throws and the
    // old type 0 stays.
    EXPECT_THROW(p->setDataType(2), automation::AutomationError); // past 65535
    EXPECT_EQ(p->dataType(), 0);
    // The address comes down first, because 12 values would not fit at 65535.
    p->setAddress(40);
    p->setDataType(3);
    p->setCount(12);
    p->setScale(0.25f);
    p->setUnitId(17);
    p->setInterval(250);

    persist::PropertyBag bag;
    p->save(bag);
    auto q = automation::makeRef<io::CModbusPollerCtrl>();
    q->load(bag);
    EXPECT_EQ(q->address(), 40);
    EXPECT_EQ(q->dataType(), 3);
    EXPECT_EQ(q->count(), 12);
    EXPECT_EQ(q->scale(), 0.25f);
    EXPECT_EQ(q->unitId(), 17);
    EXPECT_EQ(q->interval(), 250);

    // A stored layout past the address space is refused and nothing is taken.
    auto r = automation::makeRef<io::CModbusPollerCtrl>();
    // The 600 values of two registers would reach 65000 + 1200 - 1 = 66199. Port 1234 is valid by
    // itself, yet it must not be taken either.
    EXPECT_THROW(r->load(persist::PropertyBag::fromJson(
                     R"({"Address": 65000, "Count": 600, "DataType": 4, "Port": 1234})")),
                 persist::PersistError);
    EXPECT_EQ(r->port(), 502);
    EXPECT_EQ(r->address(), 0);
    EXPECT_EQ(r->count(), 1);
}

TEST(ModbusWriterTest, WritesRegistersAndCoilsFromItsInput) {
    ModbusTestServer server;
    auto w = automation::makeRef<io::CModbusWriterCtrl>();
    w->setPort(server.port());
    EventRecorder events(*w);
    wire(*w);
    w->setAddress(20);
    w->setDataType(1);
    w->setScale(0.1f);
    // Writing undoes the scale: -12.3 / 0.1 = -123, stored as 65536 - 123 = 65413.
    w->setValue(Variant(-12.3));
    ASSERT_TRUE(waitUntil([&] { return w->written() == 1; })) << w->stateText();
    EXPECT_EQ(server.holding(20), static_cast<std::uint16_t>(-123));

    w->setDataType(4);
    w->setScale(1);
    w->setValue(Variant(automation::SafeArray::ofDoubles(std::vector<double>{1.0, -2.5})));
    ASSERT_TRUE(waitUntil([&] { return w->written() == 1; })); // a new session counts anew
    // The word order is left at its default, so the high word comes first: 1.0f is 0x3f80 then 0,
    // and -2.5f begins with 0xc020.
    EXPECT_EQ(server.holding(20), 0x3f80);
    EXPECT_EQ(server.holding(21), 0);
    EXPECT_EQ(server.holding(22), std::bit_cast<std::uint32_t>(-2.5f) >> 16);

    w->setTable(2);
    w->setAddress(5);
    w->write(Variant(automation::SafeArray::ofDoubles(std::vector<double>{1, 0, 1})));
    ASSERT_TRUE(waitUntil([&] { return w->written() == 1; }));
    EXPECT_TRUE(server.coil(5));
    EXPECT_FALSE(server.coil(6));
    EXPECT_TRUE(server.coil(7));
    // The two zeros belong to the two setValue calls; the direct write() adds no ErrorOut.
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{0, 0}));
}

TEST(ModbusWriterTest, RefusedValuesAndWritesAreReported) {
    ModbusTestServer server;
    auto w = automation::makeRef<io::CModbusWriterCtrl>();
    w->setPort(server.port());
    EXPECT_THROW(w->setTable(1), automation::AutomationError); // input registers: read only
    // write() throws to its caller, whereas setValue() on the wired block below reports the
    // refusal as an event.
    EXPECT_THROW(w->write(Variant(70000.0)), automation::AutomationError);
    EventRecorder events(*w);
    wire(*w);
    w->setValue(Variant(-1.0));
    // Checked without waiting, because the range check fails inside setValue itself.
    ASSERT_EQ(events.failureDetails().size(), 1u);
    EXPECT_EQ(events.failureDetails()[0],
              "Value not written: -1 is outside the range of MODBUS_UINT16 (0 to 65535)");
    // The server refuses an address past its table: the next run says so.
    w->setAddress(999);
    // Both values fit their type, so the block accepts them. Register 1000 does not exist, and the
    // server's refusal arrives later, which is why runs are needed to report it.
    w->setValue(Variant(automation::SafeArray::ofDoubles(std::vector<double>{1, 2})));
    ASSERT_TRUE(runUntil(*w, [&] { return events.failureDetails().size() == 2; }));
    EXPECT_EQ(events.failureDetails()[1],
              "writing holding registers 999 to 1000: Modbus exception 2 (illegal data address)");
    EXPECT_EQ(w->written(), 0);
}

} // namespace
} // namespace korvex::testing
