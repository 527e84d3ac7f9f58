// A Modbus poller reading 100 holding registers at 100 Hz from a libmodbus server in a child
// process (so only the poller's own work is counted), its runs taken at 100 Hz as a panel's
// iterations would: the CPU share of this process, in percent of one core (goal: under 5).
#include "io/modbus_poller_ctrl.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <modbus.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace korvex;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// With sin_port left at zero, bind lets the kernel pick an unused port, and getsockname tells
// which. The socket is closed again so that the server can bind that port itself.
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

// The server: one client at a time, until killed.
[[noreturn]] void serve(int port) {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
    // The four counts are coils, discrete inputs, holding registers and input registers, so only
    // 1000 holding registers exist.
    modbus_mapping_t* mapping = modbus_mapping_new(0, 0, 1000, 0);
    int listener = modbus_tcp_listen(ctx, 1);
    for (;;) {
        modbus_tcp_accept(ctx, &listener);
        std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        for (;;) {
            // A negative result means an error or a closed connection: leave the loop and accept
            // the next client. Zero is a query to be ignored, so it gets no reply.
            const int n = modbus_receive(ctx, query);
            if (n < 0) break;
            if (n > 0) {
                // Counts the requests in register 0, wrapping at 65536, before the reply is built
                // from the mapping.
                ++mapping->tab_registers[0];
                modbus_reply(ctx, query, n, mapping);
            }
        }
        modbus_close(ctx);
    }
}

// User plus system time of this process over all its threads, so work on a background thread
// counts too. RUSAGE_SELF leaves out the forked server.
double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_ModbusPoller100RegistersAt100Hz(benchmark::State& state) {
    const int port = freePort();
    // Forked before the poller exists, so the child holds no copy of it. The child stays in serve
    // until it is killed; only the parent goes on, after a pause that lets the server start
    // listening.
    const pid_t server = ::fork();
    if (server == 0) serve(port);
    std::this_thread::sleep_for(200ms);
    auto poller = automation::makeRef<io::CModbusPollerCtrl>();
    poller->setPort(port);
    poller->setCount(100);
    poller->setInterval(10);
    poller->setOrvaneInfo(automation::Variant(std::int32_t{6}), automation::Variant(true));
    poller->setPropertyValid(0, true);
    while (!poller->connected() && poller->polls() == 0)
        std::this_thread::sleep_for(10ms);
    double share = 0;
    std::int64_t polls = 0;
    for (auto _ : state) {
        const int pollsBefore = poller->polls();
        const double cpuBefore = cpuSeconds();
        const auto start = Clock::now();
        auto next = start;
        for (int i = 0; i < 300; ++i) { // 3 s of runs at 100 Hz
            // Deadlines advance from the start time, not from the last wake-up, so a late wake-up
            // shortens the next sleep and the 300 runs still take about 3 s.
            next += 10ms;
            std::this_thread::sleep_until(next);
            poller->setPropertyValid(0, true);
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // For example, 0.09 s of CPU over 3 s of wall time gives 3 percent.
        share = (cpuSeconds() - cpuBefore) / wall * 100;
        polls = poller->polls() - pollsBefore;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent"] = share;
    state.counters["polls"] = static_cast<double>(polls);
    std::printf("Modbus poller, 100 registers at 100 Hz: %.2f%% of one core (%lld polls in 3 s)\n",
                share, static_cast<long long>(polls));
    poller->disconnect();
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
}
// One iteration already lasts 3 s, and share and polls keep the last iteration's values rather
// than a sum.
BENCHMARK(BM_ModbusPoller100RegistersAt100Hz)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
