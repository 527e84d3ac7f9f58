// MQTT blocks against a local mosquitto broker (started here on a free loopback port):
//   - throughput: a subscriber -> StripChart panel taking 64-sample float32 arrays at QoS 1,
//     every message accounted for (the benchmark fails when one is lost);
//   - latency: a value published by one block until another block's run outputs it (median).
#include "charts/strip_chart.h"
#include "io/mqtt_publisher_ctrl.h"
#include "io/mqtt_subscriber_ctrl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. posix_spawn needs it to hand on the environment.
extern char** environ;

namespace {

using namespace korvex;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Port 0 asks the kernel for an unused port; it is read back and released for the broker to listen
// on.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Ties a broker process to a scope: the constructor writes its configuration and starts it, the
// destructor stops it, waits for its exit and deletes the file. The benchmarks declare it before
// their blocks, so it is destroyed after them.
class Broker {
public:
    Broker() : port_(freePort()) {
        config_ = "/tmp/korvex-bench-mosquitto-" + std::to_string(::getpid()) + ".conf";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the broker reads it. For mosquitto, 0 in the last two settings means no limit, so a
        // backlog is not cut short by its default limits.
        std::ofstream(config_) << "listener " << port_
                               << " 127.0.0.1\nallow_anonymous true\npersistence false\n"
                                  "max_queued_messages 0\nmax_inflight_messages 0\n";
        std::string program = "/usr/sbin/mosquitto", flag = "-c";
        char* argv[] = {program.data(), flag.data(), config_.data(), nullptr};
        posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ);
        std::this_thread::sleep_for(300ms);
    }
    ~Broker() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        ::unlink(config_.c_str());
    }
    int port() const { return port_; }

private:
    int port_;
    pid_t pid_ = -1;
    std::string config_;
};

// Calls done over and over without sleeping. The conditions passed in run the subscriber block
// themselves, so this loop also drives it. The clock is read only after a failed check, so done
// gets at least one call.
template <class Done> bool waitFor(Done done, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (!done())
        if (Clock::now() > until) return false;
    return true;
}

// Messages of 64 float32 samples published as fast as the publisher block takes them; the
// subscriber runs (Delivery All, as a runner's iterations would) until every message has
// reached the StripChart's Data.
void BM_MqttSubscriberToStripChart(benchmark::State& state) {
    Broker broker;
    auto sub = automation::makeRef<io::CMqttSubscriberCtrl>();
    sub->setPort(broker.port());
    sub->setTopic("bench/wave");
    sub->setPayloadFormat(1);
    sub->setQos(1);
    sub->setDelivery(2);
    // Room for 1048576 messages, far more than the 20000 published in one iteration, so the burst
    // fits even if the subscriber lags.
    sub->setQueueSize(1 << 20);
    auto chart = automation::makeRef<charts::CStripChartCtrl>();
    sub->setOrvaneInfo(automation::Variant(std::int32_t{6}), automation::Variant(true));
    std::int64_t charted = 0;
    sub->events().connect(automation::makeRef<automation::CallbackSink>(
        [&](automation::DispId id, std::span<automation::Variant> args) {
            // Runs inside the subscriber's event, so valueOut is read while this run's output is
            // current. One output may join several messages: 640 elements count as 10 messages of
            // 64 samples.
            if (id != io::IoEvents::kDataReady || args[0].i4() != 0) return;
            const automation::Variant v = sub->valueOut();
            chart->setData(v);
            charted += static_cast<std::int64_t>(v.array().elementCount() / 64);
        }));
    struct Iterate {
        io::CMqttSubscriberCtrl& block;
        void iterate() { block.setPropertyValid(0, true); }
    } runner{*sub};
    auto pub = automation::makeRef<io::CMqttPublisherCtrl>();
    pub->setPort(broker.port());
    pub->setTopic("bench/wave");
    pub->setPayloadFormat(1);
    pub->setQos(1);
    pub->setQueueSize(1 << 20);
    if (!waitFor(
            [&] {
                runner.iterate();
                return sub->connected();
            },
            5s)) {
        state.SkipWithError("subscriber did not connect");
        return;
    }
    std::vector<float> block(64);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<float>(i);
    const automation::Variant message(automation::SafeArray::ofFloats(block));
    const int perIteration = static_cast<int>(state.range(0));
    // Both total and charted run on across iterations and are compared as running sums: after
    // three iterations of 20000, 60000 must have arrived.
    std::int64_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < perIteration; ++i)
            pub->publish(message);
        total += perIteration;
        if (!waitFor(
                [&] {
                    runner.iterate();
                    return charted >= total;
                },
                30s)) {
            state.SkipWithError("messages lost or late");
            return;
        }
    }
    // The wait above ends at charted >= total, so the exact comparison is made here. QoS 1 means
    // at least once, and a message delivered twice would show up as a surplus. The drop counters
    // of both blocks must also be zero.
    if (charted != total || sub->received() != total || sub->dropped() != 0 || pub->dropped() != 0)
        state.SkipWithError("messages lost");
    state.SetItemsProcessed(total);
    state.counters["msgs_per_s"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MqttSubscriberToStripChart)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One value from a publisher block to a subscriber block's output, run by run.
void BM_MqttPublishToSubscriberRun(benchmark::State& state) {
    Broker broker;
    auto sub = automation::makeRef<io::CMqttSubscriberCtrl>();
    sub->setPort(broker.port());
    sub->setTopic("bench/latency");
    sub->setQos(1);
    auto pub = automation::makeRef<io::CMqttPublisherCtrl>();
    pub->setPort(broker.port());
    pub->setTopic("bench/latency");
    pub->setQos(1);
    sub->setOrvaneInfo(automation::Variant(std::int32_t{6}), automation::Variant(true));
    bool got = false;
    sub->events().connect(automation::makeRef<automation::CallbackSink>(
        [&](automation::DispId id, std::span<automation::Variant> args) {
            if (id == io::IoEvents::kDataReady && args[0].i4() == 0) got = true;
        }));
    // One run of the subscriber block. Events reach the callback above through it, so got can
    // change while waitFor keeps calling this.
    auto runSub = [&] { sub->setPropertyValid(0, true); };
    if (!waitFor(
            [&] {
                runSub();
                return sub->connected();
            },
            5s)) {
        state.SkipWithError("subscriber did not connect");
        return;
    }
    // Connects ahead of the loop, so that the first latency does not include setting up the
    // connection.
    pub->connect();
    waitFor([&] { return pub->connected(); }, 5s);
    std::vector<double> latencies;
    double x = 0;
    for (auto _ : state) {
        // Cleared before publishing, so that only an event after this point ends the wait.
        got = false;
        const auto start = Clock::now();
        pub->publish(automation::Variant(x += 1));
        if (!waitFor(
                [&] {
                    runSub();
                    return got;
                },
                5s)) {
            state.SkipWithError("message lost");
            return;
        }
        // Covers the publish call, the way through the broker and the subscriber runs up to the
        // one that raised the event.
        const auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
        latencies.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(latencies.begin(), latencies.end());
    // For 2000 samples this is index 1000 of the sorted list, the upper of the two middle values;
    // 0.0002 s is shown as 0.2 ms.
    if (!latencies.empty()) state.counters["median_ms"] = latencies[latencies.size() / 2] * 1e3;
}
// The fixed count sets the number of samples behind the median. Manual time makes the library
// report the measured latencies, without the bookkeeping between them.
BENCHMARK(BM_MqttPublishToSubscriberRun)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
