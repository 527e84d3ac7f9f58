/*
 * Tests the MQTT subscriber and publisher blocks against a real mosquitto broker, with the
 * mosquitto command-line clients as the other side. Each test that needs a broker starts its own
 * on a free port. The blocks work on their link in the background: a subscriber's messages and
 * link changes become events when the block is run, while a publisher sends by itself once a value
 * is set. Therefore the tests use runUntil for subscribers and mostly waitUntil for publishers.
 * The last test checks settings and storage without a broker.
 */
#include "core/automation/error.h"
#include "core/automation/safearray.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"
#include "io/mqtt_publisher_ctrl.h"
#include "io/mqtt_subscriber_ctrl.h"
#include "io_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

namespace korvex::testing {
namespace {

using namespace std::chrono_literals;
using automation::Variant;
using io::IoEvents;
using io::LinkState;

// The topic filter is set before the block is wired. QoS 1 makes the broker repeat a message until
// it is acknowledged.
automation::Ref<io::CMqttSubscriberCtrl> subscriber(const MosquittoBroker& broker,
                                                    const std::string& topic) {
    auto sub = automation::makeRef<io::CMqttSubscriberCtrl>();
    sub->setPort(broker.port());
    sub->setTopic(topic);
    sub->setQos(1);
    return sub;
}

automation::Ref<io::CMqttPublisherCtrl> publisher(const MosquittoBroker& broker,
                                                  const std::string& topic) {
    auto pub = automation::makeRef<io::CMqttPublisherCtrl>();
    pub->setPort(broker.port());
    pub->setTopic(topic);
    pub->setQos(1);
    return pub;
}

// The payload arguments are passed through, so the caller picks a text with -m or a file with -f.
// With QoS 1 the client waits for the broker's acknowledgement before it exits, so the broker has
// the message when this returns. The ASSERT needs a void function and leaves just this helper on
// failure.
void publishOutside(const MosquittoBroker& broker, const std::string& topic,
                    std::vector<std::string> payloadArgs) {
    std::vector<std::string> argv = {KORVEX_MOSQUITTO_PUB,
                                     "-h",
                                     "127.0.0.1",
                                     "-p",
                                     std::to_string(broker.port()),
                                     "-q",
                                     "1",
                                     "-t",
                                     topic};
    argv.insert(argv.end(), payloadArgs.begin(), payloadArgs.end());
    const CommandResult r = runCommand(argv);
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(MqttSubscriberTest, EachPayloadFormatFromAnOutsideClientIsOneOutput) {
    MosquittoBroker broker;
    // The + stands for exactly one level, so lab/a/temp and lab/b/temp match, but
    // lab/other/humidity does not because its last level differs.
    auto sub = subscriber(broker, "lab/+/temp");
    EventRecorder events(*sub);
    wire(*sub);
    // The subscription must exist before anything is published: these messages are not retained,
    // so the broker would not hand them to a later subscriber.
    ASSERT_TRUE(runUntil(*sub, [&] { return sub->connected(); })) << sub->stateText();
    EXPECT_GE(events.count(IoEvents::kDataReady, io::kLinkGroup), 1);

    publishOutside(broker, "lab/a/temp", {"-m", "21.5"});
    publishOutside(broker, "lab/b/temp", {"-m", "[1, 2.5, -3e2]"});
    publishOutside(broker, "lab/other/humidity", {"-m", "99"}); // not subscribed
    // The runs stop at the first data event, which leaves the second message waiting for the next
    // run.
    ASSERT_TRUE(runUntil(*sub, [&] { return events.count(IoEvents::kDataReady, 0) == 1; }));
    EXPECT_EQ(sub->valueOut().vt(), automation::VT_R8);
    EXPECT_DOUBLE_EQ(sub->valueOut().r8(), 21.5);
    EXPECT_EQ(sub->lastTopic(), "lab/a/temp");
    // One message per run: the array is the next run's output.
    run(*sub);
    EXPECT_EQ(events.count(IoEvents::kDataReady, 0), 2);
    EXPECT_EQ(doublesOf(sub->valueOut()), (std::vector<double>{1, 2.5, -300}));
    EXPECT_EQ(sub->lastTopic(), "lab/b/temp");

    // Raw float32, written by the outside client from a file.
    sub->setPayloadFormat(1);
    // The link is awaited again after the format change, since a message sent without a
    // subscription would be lost.
    ASSERT_TRUE(runUntil(*sub, [&] { return sub->connected(); })) << sub->stateText();
    const std::string file = scratchFolder("payload") + "/samples.bin";
    // These values have exact binary forms, so they can be compared for equality after widening to
    // double.
    const float samples[] = {0.5f, -1.25f, 3.0f};
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the outside client opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples), sizeof samples);
    publishOutside(broker, "lab/c/temp", {"-f", file});
    // The recorder was not cleared, so the two earlier messages count as well and this one is the
    // third.
    ASSERT_TRUE(runUntil(*sub, [&] { return events.count(IoEvents::kDataReady, 0) == 3; }));
    EXPECT_EQ(doublesOf(sub->valueOut()), (std::vector<double>{0.5, -1.25, 3.0}));

    // A run with nothing new validates group 0 and passes nothing on.
    events.clear();
    run(*sub);
    EXPECT_EQ(events.count(IoEvents::kDataReady, 0), 0);
    EXPECT_EQ(events.count(IoEvents::kValidateGroup, 0), 1);
    // An idle run still reports a result, and its code is 0.
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{0}));
}

TEST(MqttSubscriberTest, AMalformedMessageIsReportedAndPassesNothingOn) {
    MosquittoBroker broker;
    auto sub = subscriber(broker, "bad");
    EventRecorder events(*sub);
    wire(*sub);
    ASSERT_TRUE(runUntil(*sub, [&] { return sub->connected(); }));
    // Drops the events of connecting, so the single E_FAIL expected below can come only from the
    // message.
    events.clear();
    publishOutside(broker, "bad", {"-m", "twelve"});
    ASSERT_TRUE(runUntil(*sub, [&] {
        const auto codes = events.errorCodes();
        return std::count(codes.begin(), codes.end(), automation::E_FAIL) == 1;
    }));
    ASSERT_EQ(events.failureDetails().size(), 1u);
    EXPECT_EQ(events.failureDetails()[0], "message on bad refused: JSON payload: not a number");
    EXPECT_EQ(events.count(IoEvents::kDataReady, 0), 0);
}

TEST(MqttPublisherTest, AnOutsideSubscriberSeesEachValueAndTheRetainedOne) {
    MosquittoBroker broker;
    const std::string log = scratchFolder("sub") + "/seen.txt";
    // The client prints topic and payload (-v), ends after two messages (-C 2) and gives up after
    // ten seconds (-W 10).
    ChildProcess outside({KORVEX_MOSQUITTO_SUB, "-h", "127.0.0.1", "-p",
                          std::to_string(broker.port()), "-t", "station/#", "-v", "-C", "2", "-W",
                          "10"},
                         log);
    std::this_thread::sleep_for(300ms); // its subscription reaches the broker
    auto pub = publisher(broker, "station/level");
    EventRecorder events(*pub);
    wire(*pub);
    pub->setValue(Variant(1.5));
    pub->setValue(Variant(automation::SafeArray::ofDoubles(std::vector<double>{1, 2, 3})));
    // Status 0 means that both messages arrived. Waiting for the exit also makes sure that the log
    // is complete before it is read.
    EXPECT_EQ(outside.wait(5s), 0);
    std::ifstream in(log);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "station/level 1.5");
    EXPECT_EQ(second, "station/level [1,2,3]");
    // The outside client can see a message before the publisher has counted it, so the count is
    // polled.
    EXPECT_TRUE(waitUntil([&] { return pub->sent() == 2; })) << pub->sent();
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{0, 0}));

    // Retained: a client that subscribes later still gets the last value.
    pub->setRetain(true);
    pub->setValue(Variant(7.0));
    // The value must be at the broker before the late client starts; otherwise the client might
    // receive it live, and the test would say nothing about retaining.
    ASSERT_TRUE(waitUntil([&] { return pub->sent() == 1; })); // a new session counts anew
    const CommandResult late =
        runCommand({KORVEX_MOSQUITTO_SUB, "-h", "127.0.0.1", "-p", std::to_string(broker.port()),
                    "-t", "station/level", "-C", "1", "-W", "5"});
    EXPECT_EQ(late.status, 0);
    // Without -v just the payload is printed, and 7.0 is written in JSON as 7.
    EXPECT_EQ(late.output, "7\n");
}

TEST(MqttPublisherTest, ValuesThatCannotBeSentAreRefused) {
    auto pub = automation::makeRef<io::CMqttPublisherCtrl>();
    // The block is not wired yet, so a refused value is thrown to the caller. After wire() the
    // same kind of refusal is reported through ErrorOut.
    EXPECT_THROW(pub->setValue(Variant("not a number")), automation::AutomationError);
    EXPECT_THROW(pub->publish(Variant(std::numeric_limits<double>::quiet_NaN())),
                 automation::AutomationError); // JSON has no NaN
    EventRecorder events(*pub);
    wire(*pub);
    pub->setValue(Variant(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{automation::E_FAIL}));
    EXPECT_NE(pub->errorText().size(), 0u);
    // An object reference is not a number at all, so it gives the type mismatch code, unlike
    // infinity, which is a number that JSON cannot express.
    pub->setValue(Variant(automation::Ref<automation::Dispatch>()));
    EXPECT_EQ(events.errorCodes().back(), automation::TYPE_E_TYPEMISMATCH);
}

TEST(MqttLinkTest, BrokerStoppedAndRestartedMidRun) {
    MosquittoBroker broker;
    auto sub = subscriber(broker, "plant/#");
    auto pub = publisher(broker, "plant/flow");
    EventRecorder subEvents(*sub);
    wire(*sub);
    wire(*pub);
    // The subscriber must be connected before the first value is published, or the broker would
    // have nobody to deliver it to.
    ASSERT_TRUE(runUntil(*sub, [&] { return sub->connected(); }));
    pub->setValue(Variant(1.0));
    ASSERT_TRUE(runUntil(*sub, [&] { return subEvents.count(IoEvents::kDataReady, 0) == 1; }));

    broker.stop();
    // Events fire during runs, and none took place since the broker stopped, so clearing here does
    // not lose the report of the break.
    subEvents.clear();
    ASSERT_TRUE(runUntil(*sub, [&] { return sub->state() == int(LinkState::Reconnecting); }))
        << sub->stateText();
    EXPECT_NE(sub->stateText().find("reconnecting"), std::string::npos);
    // The change is reported once, with the reason, and is the link group's output.
    EXPECT_EQ(subEvents.count(IoEvents::kDataReady, io::kLinkGroup), 1);
    const auto codes = subEvents.errorCodes();
    // Repeated runs while the link is down must not repeat the failure, hence exactly one.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), automation::E_FAIL), 1);
    ASSERT_EQ(subEvents.failureDetails().size(), 1u);
    EXPECT_EQ(subEvents.failureDetails()[0].rfind("reconnecting: ", 0), 0u)
        << subEvents.failureDetails()[0];

    // While the broker is away the publisher keeps the newest QueueSize values.
    pub->setQueueSize(2);
    pub->setValue(Variant(10.0));
    // The link must have failed before the queue is filled, so that 10.0 is still waiting when the
    // next values arrive.
    ASSERT_TRUE(waitUntil([&] { return pub->state() == int(LinkState::Reconnecting); }));
    for (double x : {11.0, 12.0, 13.0})
        pub->setValue(Variant(x));
    // Of 10, 11, 12 and 13 the queue keeps the newest two, 12 and 13; 10 and 11 are dropped.
    EXPECT_EQ(pub->dropped(), 2);

    broker.start();
    // The subscriber has to be back before 42 is published. The 15 seconds leave room for the
    // pauses between connection attempts.
    ASSERT_TRUE(runUntil(
        *sub, [&] { return sub->connected(); }, 15s))
        << sub->stateText();
    // The two values kept in the queue are sent without a further setValue.
    ASSERT_TRUE(waitUntil([&] { return pub->sent() == 2; }, 15s)) << pub->stateText();
    pub->setValue(Variant(42.0));
    ASSERT_TRUE(runUntil(*sub, [&] {
        // Queued values may come out first, one for each run, so the runs go on until 42 appears.
        // The type is tested before r8() is read.
        return subEvents.count(IoEvents::kDataReady, 0) > 0 &&
               sub->valueOut().vt() == automation::VT_R8 && sub->valueOut().r8() == 42.0;
    }));
}

TEST(MqttLinkTest, ARefusalCarriesTheBrokersReason) {
    // The blocks set no user name, so this broker turns the connection down. That must end in
    // Refused, not in Reconnecting as for a broker that is away.
    MosquittoBroker broker("allow_anonymous false\n");
    auto sub = subscriber(broker, "x");
    EventRecorder events(*sub);
    wire(*sub);
    ASSERT_TRUE(runUntil(*sub, [&] { return sub->state() == int(LinkState::Refused); }))
        << sub->stateText();
    EXPECT_NE(sub->stateText().find("not authorised"), std::string::npos) << sub->stateText();
    EXPECT_FALSE(sub->connected());
}

TEST(MqttLinkTest, StoppingJoinsTheWorkerWithinASecondWhateverItIsDoing) {
    // Nobody listens: the worker is between attempts.
    auto sub = automation::makeRef<io::CMqttSubscriberCtrl>();
    // freePort() has closed its socket again, so a connection to this port finds no listener.
    sub->setPort(freePort());
    wire(*sub);
    run(*sub);
    ASSERT_TRUE(waitUntil([&] { return sub->state() == int(LinkState::Reconnecting); }));
    auto start = std::chrono::steady_clock::now();
    sub->disconnect();
    // The limit of a second shows that the worker's pause before its next attempt is cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(sub->state(), int(LinkState::Idle));

    // A publisher with queued values while the broker is away, destroyed.
    auto pub = automation::makeRef<io::CMqttPublisherCtrl>();
    pub->setPort(freePort());
    wire(*pub);
    for (int i = 0; i < 100; ++i)
        pub->setValue(Variant(double(i)));
    start = std::chrono::steady_clock::now();
    // Releasing the reference destroys the block with its values unsent. Destruction must not wait
    // for the queue to empty, since no broker will ever take it.
    pub = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(MqttSettingsTest, RefusedSettingsAndThePasswordStaysOutOfTheStore) {
    auto sub = automation::makeRef<io::CMqttSubscriberCtrl>();
    auto pub = automation::makeRef<io::CMqttPublisherCtrl>();
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    // Each lambda changes one setting, so an exception can be traced to the named case.
    const Case refused[] = {
        {"wildcard inside a level", [&] { sub->setTopic("a/b#"); }},
        {"# not last", [&] { sub->setTopic("a/#/b"); }},
        {"wildcard in a published topic", [&] { pub->setTopic("a/+"); }},
        {"empty topic", [&] { pub->setTopic(""); }},
        {"port 0", [&] { sub->setPort(0); }},
        {"port 65536", [&] { sub->setPort(65536); }},
        {"QoS 3", [&] { sub->setQos(3); }},
        {"format 3", [&] { sub->setPayloadFormat(3); }},
        {"broker with a blank", [&] { sub->setBroker("my host"); }},
        {"keep-alive 1 s", [&] { sub->setKeepAlive(1); }},
        {"delivery 3", [&] { sub->setDelivery(3); }},
        {"queue 0", [&] { sub->setQueueSize(0); }},
    };
    for (const Case& c : refused)
        EXPECT_THROW(c.write(), automation::AutomationError) << c.name;
    // The refused topics left the default in place. The filter set next is valid because + fills a
    // whole level and # comes last.
    EXPECT_EQ(sub->topic(), "#");
    sub->setTopic("site/+/line/#");
    EXPECT_EQ(sub->topic(), "site/+/line/#");

    pub->setPassword("s3cret-word");
    // Reading the property gives an empty text in both ways of access; the real password is
    // visible through the session settings.
    EXPECT_EQ(pub->password(), "");
    EXPECT_EQ(pub->get("Password").bstr(), "");
    EXPECT_EQ(pub->sessionSettings().password, "s3cret-word");
    persist::PropertyBag bag;
    pub->save(bag);
    // By default the saved bag leaves the password out; setStorePassword(true) below makes save()
    // include it.
    EXPECT_EQ(bag.toJson().find("s3cret-word"), std::string::npos);
    pub->setStorePassword(true);
    persist::PropertyBag kept;
    pub->save(kept);
    EXPECT_NE(kept.toJson().find("s3cret-word"), std::string::npos);

    // From the environment when Password is empty, read when a session starts.
    auto other = automation::makeRef<io::CMqttPublisherCtrl>();
    other->setPasswordVariable("KORVEX_TEST_MQTT_PASSWORD");
    ::setenv("KORVEX_TEST_MQTT_PASSWORD", "from-env", 1);
    // The variable is set after the block was given its name, so this passes only if the
    // environment is read at this call and not when the name is set.
    EXPECT_EQ(other->sessionSettings().password, "from-env");
    ::unsetenv("KORVEX_TEST_MQTT_PASSWORD");

    // A stored topic a subscriber cannot use is refused as a whole.
    auto loaded = automation::makeRef<io::CMqttSubscriberCtrl>();
    // Port 1234 would be valid alone, but the bad topic rejects the whole bag, so the default port
    // and topic remain.
    EXPECT_THROW(
        loaded->load(persist::PropertyBag::fromJson(R"({"Topic": "a/#/b", "Port": 1234})")),
        persist::PersistError);
    EXPECT_EQ(loaded->port(), 1883);
    EXPECT_EQ(loaded->topic(), "#");
}

} // namespace
} // namespace korvex::testing
