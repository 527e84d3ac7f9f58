// Panels on several threads: each container and its controls belong to the thread that made
// them; the module's shared state (the event gate, the class table, the settings store) must
// hold when three threads each run their own panel, and stopping one stops no other.
#include "panel_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace korvex::testing {
namespace {

using panel::Panel;

const std::string kChain = panelJson(
    R"({"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {"BlockSize": 256}},
       {"name": "FIR1", "progId": "KORVEX.FIRFilterCtrl", "rect": [0, 0, 32, 32]},
       {"name": "FFT1", "progId": "KVX.FFTCtrl.1", "rect": [0, 0, 16, 16]},
       {"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})",
    R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"},
       {"from": "FIR1.DataReady", "value": "ValueOut", "to": "FFT1.Value"},
       {"from": "FIR1.DataReady", "value": "ValueOut", "to": "Stats1.Value"})");

constexpr int kIterations = 200;

TEST(PanelThreadsTest, ThreePanelsOnThreeThreadsRunAndStopIndependently) {
    std::atomic<int> ready{0};
    panel::RunReport reports[3];
    std::thread threads[3];
    for (int t = 0; t < 3; ++t)
        threads[t] = std::thread([&, t] {
            auto panel = Panel::fromJson(kChain);
            ++ready;
            while (ready.load() < 3)
                std::this_thread::yield();
            // The first thread's panel stops itself halfway; the others run to the end.
            reports[t] = panel->runner().run({.iterations = kIterations, .onIteration = [t](int i) {
                                                  return !(t == 0 && i == kIterations / 2);
                                              }});
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(reports[0].stopped);
    EXPECT_EQ(reports[0].block("FFT1")->runs, kIterations / 2);
    for (int t = 1; t < 3; ++t) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(reports[t].stopped);
        EXPECT_TRUE(reports[t].ok()) << reports[t].text();
        EXPECT_EQ(reports[t].block("FFT1")->runs, kIterations);
        EXPECT_EQ(reports[t].block("Stats1")->runs, kIterations);
    }
}

} // namespace
} // namespace korvex::testing
