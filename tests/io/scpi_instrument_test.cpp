/*
 * Runs CScpiInstrumentCtrl against a ScpiTestInstrument that it reaches through a port. The
 * control's worker connects, asks for the identity, sends the configured query and collects
 * answers, while runs of the control move them to its output and report failures as events.
 * Because the two sides proceed independently, the tests wait for a condition with waitUntil or
 * runUntil instead of expecting a result right after a call. The instrument counts the queries and
 * connections it receives, which shows what was really sent. The last test needs no instrument and
 * covers the checks on settings and their storage.
 */
#include "core/automation/error.h"
#include "core/automation/safearray.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"
#include "io/scpi_instrument_ctrl.h"
#include "io_support.h"
#include "scpi_test_instrument.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvex::testing {
namespace {

using namespace std::chrono_literals;
using automation::Variant;
using io::IoEvents;
using io::LinkState;

// Gives a control that points at the instrument's port but has not been run. The short timeout
// keeps a missing answer from holding up a test.
automation::Ref<io::CScpiInstrumentCtrl> instrumentBlock(const ScpiTestInstrument& instrument) {
    auto b = automation::makeRef<io::CScpiInstrumentCtrl>();
    b->setPort(instrument.port());
    b->setTimeout(200);
    return b;
}

bool reported(const EventRecorder& events, const std::string& words) {
    // Matches the beginning of a detail only, so callers can leave out an ending that varies. All
    // details are searched because other failures may have been recorded first.
    for (const std::string& d : events.failureDetails())
        if (d.rfind(words, 0) == 0) return true;
    return false;
}

TEST(ScpiInstrumentTest, AsksForItsIdentityAndMeasuresOncePerRun) {
    ScpiTestInstrument instrument;
    instrument.setVoltage(-0.125);
    auto b = instrumentBlock(instrument);
    EventRecorder events(*b);
    wire(*b);
    const Variant v = nextOutput(*b, events);
    EXPECT_EQ(v.vt(), automation::VT_R8);
    EXPECT_DOUBLE_EQ(v.r8(), -0.125);
    EXPECT_TRUE(b->connected());
    EXPECT_EQ(b->identity(), ScpiTestInstrument::kIdentity);
    // The identity is asked for once on the connection, not before each measurement.
    EXPECT_EQ(instrument.received("*IDN?"), 1);
    EXPECT_TRUE(events.failureDetails().empty());

    // Interval 0: one query for each run, none without runs.
    std::this_thread::sleep_for(100ms);
    // The pause lets queries from the runs inside nextOutput arrive before the baseline is taken.
    // The second pause then shows that the count stands still when nothing runs.
    const int asked = instrument.received("MEAS:VOLT:DC?");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(instrument.received("MEAS:VOLT:DC?"), asked);
    run(*b);
    ASSERT_TRUE(waitUntil([&] { return instrument.received("MEAS:VOLT:DC?") == asked + 1; }));
    // The answer is on its way back once the instrument has the query.
    EXPECT_TRUE(waitUntil([&] { return b->answers() == asked + 1; })) << b->answers();
    // waitUntil returns as soon as the count reaches asked + 1, so a surplus query would go
    // unnoticed without this further wait.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(instrument.received("MEAS:VOLT:DC?"), asked + 1); // and no second query
}

TEST(ScpiInstrumentTest, AtAnIntervalTheWorkerQueriesOnItsOwnAndARunTakesTheNewest) {
    ScpiTestInstrument instrument;
    auto b = instrumentBlock(instrument);
    EventRecorder events(*b);
    wire(*b);
    b->setInterval(5);
    run(*b);
    // A single explicit run is followed by ten or more queries, so the later ones come from the
    // interval.
    ASSERT_TRUE(waitUntil([&] { return instrument.received("MEAS:VOLT:DC?") >= 10; }));
    instrument.setVoltage(7.5);
    // Queries counted up to here may have been answered with the old voltage. Waiting for two
    // answers beyond that number makes sure at least one was produced after the change, so the
    // next run has 7.5 to take.
    const int now = instrument.received("MEAS:VOLT:DC?");
    ASSERT_TRUE(waitUntil([&] { return b->answers() >= now + 2; }));
    run(*b);
    EXPECT_DOUBLE_EQ(b->valueOut().r8(), 7.5);
    // Answers that piled up between the runs were passed over for the newest and are counted, not
    // lost silently.
    EXPECT_GT(b->skipped(), 5);
}

TEST(ScpiInstrumentTest, ReadsAWaveformBlockAsConfigured) {
    ScpiTestInstrument instrument;
    instrument.setWaveform({0.5f, -1.0f, 2.0f, 1e-3f});
    auto b = instrumentBlock(instrument);
    EventRecorder events(*b);
    wire(*b);
    b->setQuery(":WAV:DATA?");
    // The instrument sends 32-bit floats, and 1e-3f widened to double differs from the double
    // 1e-3, so the expected value takes the same route.
    EXPECT_EQ(doublesOf(nextOutput(*b, events)),
              (std::vector<double>{0.5, -1.0, 2.0, double(1e-3f)}));
    // Big-endian int16 from an instrument that answers so; a 4096-sample block with a 4-digit
    // length.
    std::string data;
    std::vector<double> expected;
    for (int i = 0; i < 4096; ++i) {
        // The values run from -9000 to 4095 * 7 - 9000 = 19665, which covers both signs and stays
        // within 16 bits.
        const auto raw = static_cast<std::int16_t>(i * 7 - 9000);
        // High byte first. The cast to unsigned makes the shift work on the bit pattern: -9000 is
        // 0xdcd8 and goes out as dc d8.
        data += static_cast<char>(static_cast<std::uint16_t>(raw) >> 8);
        data += static_cast<char>(raw & 0xff);
        expected.push_back(raw);
    }
    // 4096 samples of two bytes are 8192 bytes, a length of four digits, hence "#4" followed by
    // "8192".
    instrument.setAnswer(":WAV:DATA?", "#48192" + data + "\n");
    b->setBinaryType(4);
    b->setByteOrder(1);
    EXPECT_EQ(doublesOf(nextOutput(*b, events)), expected);
    // An ASCII list.
    instrument.setAnswer(":WAV:DATA?", "1.5,-2,3E2\n");
    // (Answers to the queries of earlier runs may come first.)
    EXPECT_TRUE(runUntil(*b, [&] {
        // The output may still hold an earlier result, so the condition is tried again after each
        // run until the new list shows up.
        return b->valueOut().isArray() &&
               doublesOf(b->valueOut()) == std::vector<double>{1.5, -2, 300};
    }));
    // A long list arrives in many pieces.
    std::string list;
    std::vector<double> listed;
    for (int i = 0; i < 50000; ++i) {
        if (i > 0) list += ',';
        // to_string writes six decimals, which is exact for these multiples of 0.5, so the lists
        // can be compared without a tolerance.
        list += std::to_string(i * 0.5 - 100);
        listed.push_back(i * 0.5 - 100);
    }
    instrument.setAnswer(":WAV:DATA?", list + "\n");
    EXPECT_TRUE(runUntil(*b, [&] { return doublesOf(b->valueOut()) == listed; }));
    EXPECT_TRUE(events.failureDetails().empty());
}

TEST(ScpiInstrumentTest, AnUnknownCommandIsReportedInTheInstrumentsWords) {
    ScpiTestInstrument instrument;
    auto b = instrumentBlock(instrument);
    EventRecorder events(*b);
    wire(*b);
    b->setTimeout(100);
    b->setQuery("MEAS:FOO?");
    ASSERT_TRUE(runUntil(*b, [&] { return !events.failureDetails().empty(); }));
    // The detail joins the query with the entry read from the instrument's error queue. It comes
    // instead of a plain timeout message, although the query itself got no usable answer.
    EXPECT_EQ(events.failureDetails()[0], "MEAS:FOO?: -113,\"Undefined header\"");
    // The queue is read until it reports no error; an entry left behind would be blamed on a later
    // query.
    EXPECT_GE(instrument.received("SYST:ERR?"), 2); // the entry, then "No error"
    const auto codes = events.errorCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), automation::E_FAIL), codes.end());
    // The exchange is in step, so the connection stays.
    EXPECT_TRUE(b->connected());
    // Still the first connection: a query the instrument rejected does not cost a reconnect.
    EXPECT_EQ(instrument.connections(), 1);
    b->setQuery("MEAS:VOLT:DC?");
    EXPECT_DOUBLE_EQ(nextOutput(*b, events).r8(), 1.25);
}

TEST(ScpiInstrumentTest, ASilentQueryTimesOutOnAFreshConnectionAndAStopCutsAWaitShort) {
    ScpiTestInstrument instrument;
    auto b = instrumentBlock(instrument);
    EventRecorder events(*b);
    wire(*b);
    b->setTimeout(100);
    b->setQuery("MEAS:SILENT?");
    ASSERT_TRUE(runUntil(*b, [&] { return !events.failureDetails().empty(); }));
    EXPECT_EQ(events.failureDetails()[0], "MEAS:SILENT?: no answer within 100 ms");
    // The answer might still come, so the next query goes out on a new connection.
    ASSERT_TRUE(runUntil(*b, [&] { return instrument.connections() >= 2; }));
    b->setQuery("MEAS:VOLT:DC?");
    EXPECT_DOUBLE_EQ(nextOutput(*b, events).r8(), 1.25);

    b->setQuery("MEAS:SILENT?");
    // With a minute's timeout, a disconnect that waited for the answer would clearly miss the
    // one-second limit below.
    b->setTimeout(60000);
    // Silent queries from the first half are already counted, so the wait is for the count to rise
    // above this baseline. Only then is the worker known to have a query outstanding when
    // disconnect is called.
    const int asked = instrument.received("MEAS:SILENT?");
    ASSERT_TRUE(runUntil(*b, [&] { return instrument.received("MEAS:SILENT?") > asked; }));
    const auto start = std::chrono::steady_clock::now();
    b->disconnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(b->state(), int(LinkState::Idle));
}

TEST(ScpiInstrumentTest, HostileAnswersAreRefusedAndTheBlockCarriesOn) {
    struct Case {
        std::string answer;
        std::string report;
    };
    // The answers fail at different stages: the first four in framing, "#15ab" by running out of
    // time with three bytes missing, and the last two when a complete answer is converted. In the
    // report for "#X123" the final '?' stands for the line end.
    const std::vector<Case> cases = {
        {"#9999999999\n", "MEAS:VOLT:DC?: binary block of 999999999 bytes is larger than the "
                          "maximum answer size (1024 bytes)"},
        {std::string(5000, '7'), "MEAS:VOLT:DC?: answer is longer than the maximum answer size "
                                 "(1024 bytes)"},
        {"#X123\n", "MEAS:VOLT:DC?: binary block header is malformed: \"#X123?\""},
        {"#0abc\n", "MEAS:VOLT:DC?: indefinite-length binary blocks (#0) are not supported"},
        {"#15ab", "MEAS:VOLT:DC?: no answer within 100 ms"}, // truncated
        {"#13abc\n", "MEAS:VOLT:DC?: binary block of 3 bytes is not a whole number of 4-byte "
                     "elements"},
        {"OVERLOAD\n", "MEAS:VOLT:DC?: answer is not a number or a list of numbers: "
                       "\"OVERLOAD\""},
    };
    ScpiTestInstrument instrument;
    auto b = instrumentBlock(instrument);
    EventRecorder events(*b);
    wire(*b);
    b->setTimeout(100);
    // Small enough for the 5000-byte line to exceed it, while the ordinary answers fit easily.
    b->setMaxAnswerSize(1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        instrument.setAnswer("MEAS:VOLT:DC?", c.answer);
        // Without this, a report left from an earlier case could satisfy the wait.
        events.clear();
        EXPECT_TRUE(runUntil(*b, [&] { return reported(events, c.report); }))
            << (events.failureDetails().empty() ? "" : events.failureDetails().back());
        // Setting an empty answer puts the instrument back to replying with its voltage.
        instrument.setAnswer("MEAS:VOLT:DC?", "");
        // The length of the bad answer serves as the new reading. After the second case the output
        // must become 5000, so the 12 left from the first cannot pass for recovery.
        instrument.setVoltage(static_cast<double>(c.answer.size()));
        EXPECT_TRUE(runUntil(*b, [&] {
            return b->valueOut().vt() == automation::VT_R8 &&
                   b->valueOut().r8() == double(c.answer.size());
        }));
    }
}

TEST(ScpiInstrumentTest, AnInstrumentThatGoesAwayIsReconnected) {
    ScpiTestInstrument instrument;
    // The port is known but nothing listens on it, so the first attempt to connect is refused.
    instrument.stop();
    auto b = instrumentBlock(instrument);
    EventRecorder events(*b);
    wire(*b);
    ASSERT_TRUE(runUntil(*b, [&] { return b->state() == int(LinkState::Reconnecting); }));
    EXPECT_EQ(b->stateText(), "reconnecting: Connection refused");
    EXPECT_EQ(b->identity(), "");
    // The control is not given a new port, so recovery depends on the instrument listening on the
    // same one again.
    instrument.start();
    nextOutput(*b, events);
    EXPECT_EQ(b->identity(), ScpiTestInstrument::kIdentity);
    instrument.stop();
    events.clear();
    // The worker sees the loss; a later run reports it.
    EXPECT_TRUE(
        runUntil(*b, [&] { return !b->connected() && reported(events, "reconnecting: "); }));
    instrument.start();
    // The longer limit leaves room for the worker's next attempt to connect.
    ASSERT_TRUE(runUntil(
        *b, [&] { return b->connected(); }, 10s));
    nextOutput(*b, events);
}

TEST(ScpiInstrumentTest, SettingsAreCheckedAndStored) {
    auto b = automation::makeRef<io::CScpiInstrumentCtrl>();
    EXPECT_EQ(b->port(), 5025);
    EXPECT_EQ(b->query(), "MEAS:VOLT:DC?");
    // The line end would split this into two commands and send *RST to the instrument.
    EXPECT_THROW(b->setQuery("MEAS:VOLT?\n*RST"), automation::AutomationError);
    EXPECT_THROW(b->setQuery(""), automation::AutomationError);
    EXPECT_THROW(b->setPort(0), automation::AutomationError);
    EXPECT_THROW(b->setHost("bad host"), automation::AutomationError);
    EXPECT_THROW(b->setBinaryType(7), automation::AutomationError);
    EXPECT_THROW(b->setByteOrder(2), automation::AutomationError);
    EXPECT_THROW(b->setMaxAnswerSize(63), automation::AutomationError);
    EXPECT_THROW(b->setInterval(-1), automation::AutomationError);
    EXPECT_THROW(b->setTimeout(5), automation::AutomationError);
    // A refused write leaves the previous value in force.
    EXPECT_EQ(b->query(), "MEAS:VOLT:DC?");
    EXPECT_EQ(b->state(), int(LinkState::Idle)); // no write made a connection
    b->setHost("scope.lab");
    // Differs from the default 5025, so the check after loading cannot pass on an untouched
    // control.
    b->setPort(5555);
    b->setQuery(":WAV:DATA? CHAN2");
    b->setInterval(250);
    b->setTimeout(3000);
    b->setBinaryType(1);
    b->setByteOrder(1);
    b->setMaxAnswerSize(4096);
    b->setDelivery(2);

    persist::PropertyBag bag;
    b->save(bag);
    auto c = automation::makeRef<io::CScpiInstrumentCtrl>();
    c->load(bag);
    EXPECT_EQ(c->host(), "scope.lab");
    EXPECT_EQ(c->port(), 5555);
    EXPECT_EQ(c->query(), ":WAV:DATA? CHAN2");
    EXPECT_EQ(c->interval(), 250);
    EXPECT_EQ(c->timeout(), 3000);
    EXPECT_EQ(c->binaryType(), 1);
    EXPECT_EQ(c->byteOrder(), 1);
    EXPECT_EQ(c->maxAnswerSize(), 4096);
    EXPECT_EQ(c->delivery(), 2);

    // A stored query that would be two commands is refused and nothing is taken.
    for (const char* stored :
         {R"({"Query": "MEAS?\n*RST", "Port": 1234})", R"({"MaxAnswerSize": 1, "Port": 1234})",
          R"({"BinaryType": 12, "Port": 1234})"}) {
        auto r = automation::makeRef<io::CScpiInstrumentCtrl>();
        // Loading reports a bad value as PersistError, where the setters throw AutomationError.
        EXPECT_THROW(r->load(persist::PropertyBag::fromJson(stored)), persist::PersistError)
            << stored;
        // Port 1234 is valid by itself, yet the default remains: a stored set is taken whole or
        // not at all, so a control never ends up with half of it.
        EXPECT_EQ(r->port(), 5025);
        EXPECT_EQ(r->query(), "MEAS:VOLT:DC?");
    }
}

} // namespace
} // namespace korvex::testing
