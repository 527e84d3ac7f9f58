#include "panel_fixture.h"

#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/control/block_control.h"
#include "core/gfx/png.h"
#include "core/gfx/system_colors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace korvex::testing {
namespace {

using automation::Variant;
using panel::Panel;

std::vector<float> floats(const Variant& v) {
    const auto d = v.array().data<float>();
    return {d.begin(), d.end()};
}

TEST(PanelExamplesTest, SpectrumAnalyserPeaksAtTheKnobsFrequency) {
    auto panel = Panel::load(examplePanel("frequency_analyser.json"));
    panel::RunReport report = panel->runner().run({.iterations = 3});
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.iterations, 3);
    // 1024 samples at 1024 samples a second: bin k is k Hz.
    EXPECT_EQ(peakBin(floats(panel->get("FFT1.Output"))), 125u);
    EXPECT_EQ(report.block("Graph1")->runs, 3); // once an iteration, on its ControlIn
    EXPECT_EQ(report.block("FFT1")->runs, 3);

    // Turning the knob reaches the generator through its wire.
    panel->set("Knob1.ValueIn", Variant(200.0));
    panel->runner().run({.iterations = 2});
    EXPECT_FLOAT_EQ(panel->get("Gen1.Frequency").r4(), 200.0f);
    EXPECT_EQ(peakBin(floats(panel->get("FFT1.Output"))), 200u);

    const gfx::Bitmap picture = panel->render();
    EXPECT_EQ(picture.width(), 470);
    EXPECT_TRUE(gfx::writePng(picture, ::testing::TempDir() + "/frequency_analyser.png"));
}

TEST(PanelExamplesTest, ProcessMonitorLedLightsWhileTheMeanIsAboveTheAlarm) {
    auto panel = Panel::load(examplePanel("process_monitor.json"));
    std::vector<float> means;
    std::vector<bool> led;
    panel->runner().run({.iterations = 20, .onIteration = [&](int) {
                             means.push_back(panel->get("Stats1.Mean").r4());
                             led.push_back(panel->get("Led1.Value").boolean());
                             return true;
                         }});
    ASSERT_EQ(means.size(), 20u);
    int lit = 0;
    for (std::size_t i = 0; i < means.size(); ++i) {
        EXPECT_EQ(led[i], means[i] > 8.0f) << "iteration " << i + 1 << " mean " << means[i];
        lit += led[i];
    }
    EXPECT_GT(lit, 0);                          // the slow sine crosses the alarm ...
    EXPECT_LT(lit, static_cast<int>(led.size())); // ... and comes back
    EXPECT_FLOAT_EQ(panel->get("DVM1.Value").r4(), means.back());

    // The picture: the panel's background where only the generator and the statistics block
    // sit (they have no face at run time), the DVM's display inside its rectangle.
    const gfx::Bitmap picture = panel->render();
    const gfx::Color face = gfx::sysColor(gfx::COLOR_BTNFACE);
    EXPECT_EQ(picture.colorAt(3, 3), face);
    EXPECT_NE(picture.colorAt(80, 45), face);
    EXPECT_EQ(panel->find("DVM1")->window(), nullptr); // the windows were only lent
}

TEST(PanelExamplesTest, StripChartRecorderGetsOneRowPerGenerator) {
    auto panel = Panel::load(examplePanel("strip_chart_recorder.json"));
    panel::RunReport report = panel->runner().run({.iterations = 10});
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.block("Chart1")->runs, 10); // once all three rows arrived
    const Variant data = panel->get("Chart1.Data");
    ASSERT_TRUE(data.isArray());
    EXPECT_EQ(data.array().declaredBound(0).count, 3u);
    EXPECT_EQ(data.array().declaredBound(1).count, 4u);
    const auto cells = data.array().data<float>();
    const std::vector<float> sine = floats(panel->get("Sine.ValueOut"));
    const std::vector<float> tri = floats(panel->get("Triangle.ValueOut"));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(cells[i], sine[i]);
        EXPECT_FLOAT_EQ(cells[8 + i], tri[i]);
    }
}

const std::string kTwoBranches = panelJson(
    R"({"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {"BlockSize": 1}},
       {"name": "FFT1", "progId": "KVX.FFTCtrl.1", "rect": [0, 0, 16, 16]},
       {"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})",
    R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FFT1.Value"},
       {"from": "Gen1.DataReady", "value": "ValueOut", "to": "Stats1.Value"})");

TEST(PanelRunnerTest, AFailingBlockDoesNotStopTheOthersUnlessAsked) {
    // The error log goes to a folder of this test.
    const auto state = std::filesystem::path(::testing::TempDir()) / "panel-state";
    std::filesystem::remove_all(state);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    // One sample is too few for the FFT: it reports through ErrorOut every run.
    auto panel = Panel::fromJson(kTwoBranches);
    panel::RunReport report = panel->runner().run({.iterations = 3});
    EXPECT_EQ(report.iterations, 3);
    EXPECT_EQ(report.block("FFT1")->errors, 3);
    EXPECT_EQ(report.block("FFT1")->lastCode, static_cast<std::int32_t>(0x80028CA0));
    EXPECT_EQ(report.block("Stats1")->runs, 3);
    EXPECT_EQ(report.block("Stats1")->errors, 0);
    ASSERT_EQ(report.failures.size(), 3u);
    EXPECT_EQ(report.failures[2].iteration, 3);
    EXPECT_NE(report.text().find("FFT1"), std::string::npos);
    // Each failed run left its line in the error log, under the control's name on the panel.
    std::ifstream log(state / "QM" / "Orvane" / "Error.txt");
    int lines = 0;
    for (std::string line; std::getline(log, line);) lines += line.find(", FFT1, -2147316576, ") != std::string::npos;
    EXPECT_EQ(lines, 3);

    panel::RunReport stopped = panel->runner().run({.iterations = 3, .stopOnError = true});
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.iterations, 0); // the first iteration was cut short
    EXPECT_EQ(stopped.failures.size(), 1u);
}

TEST(PanelRunnerTest, StoppingEndsDeliveryToEverySinkAtOnce) {
    auto panel = Panel::fromJson(kTwoBranches);
    panel->set("Gen1.BlockSize", Variant(std::int32_t{64}));
    panel->runner().arm();
    auto* gen = panel->find("Gen1");
    int laterSinkCalls = 0;
    // The host's own sinks: the first stops the panel on DataReady, the second must not see it.
    gen->events().connect(automation::makeRef<automation::CallbackSink>(
        [&](automation::DispId id, std::span<Variant>) {
            if (id == 1) panel->runner().stop("operator");
        }));
    gen->events().connect(automation::makeRef<automation::CallbackSink>(
        [&](automation::DispId id, std::span<Variant>) { laterSinkCalls += id == 1; }));
    panel::RunReport report = panel->runner().run({.iterations = 5});
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.stopReason, "operator");
    EXPECT_EQ(laterSinkCalls, 0);
    EXPECT_EQ(report.block("Gen1")->runs, 1);
    // What the runner had queued when the stop came is dropped.
    EXPECT_EQ(report.block("Stats1")->runs, 0);
    // A new run starts afresh.
    panel::RunReport again = panel->runner().run({.iterations = 1});
    EXPECT_TRUE(again.stopped); // the first sink stops it again
}

TEST(PanelRunnerTest, EveryWiredBlockIsInWiredModeWithItsInputsWaiting) {
    auto panel = Panel::fromJson(kTwoBranches);
    panel->runner().arm();
    auto* fft = panel->entry("FFT1")->block;
    EXPECT_TRUE(fft->wiredMode());
    EXPECT_FALSE(fft->propertyValid(6)); // Value waits for the generator
    EXPECT_TRUE(fft->orvaneInfo(Variant(std::int32_t{6})).boolean());
    auto* gen = panel->entry("Gen1")->block;
    EXPECT_TRUE(gen->orvaneInfo(Variant(std::int32_t{5})).boolean()); // triggered by ControlIn
    panel->runner().disarm();
    EXPECT_FALSE(fft->wiredMode());
}

TEST(PanelRunnerTest, AControlInLoopRunsOnceAnIterationInOrder) {
    // FIR1 feeds FIR2; FIR2's ControlOut triggers FIR1 again on the next iteration; a replay
    // source feeds FIR1 each iteration.
    const auto dir = std::filesystem::path(::testing::TempDir()) / "panel-loop";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "ramp.csv") << "t,value\n0,1\n1,2\n2,3\n3,4\n"; }
    const std::string doc = panelJson(
        R"({"name": "FIR1", "progId": "KORVEX.FIRFilterCtrl", "rect": [0, 0, 32, 32]},
           {"name": "FIR2", "progId": "KORVEX.FIRFilterCtrl", "rect": [0, 0, 32, 32]})",
        R"({"from": "FIR1.DataReady", "value": "ValueOut", "to": "FIR2.ValueIn"},
           {"from": "FIR2.ControlOut", "to": "FIR1.ControlIn"})",
        R"({"file": "ramp.csv", "column": 1, "blockSize": 2, "to": "FIR1.ValueIn"})");
    auto panel = Panel::fromJson(doc, dir);
    ASSERT_TRUE(panel->wires()[1].feedback);
    std::vector<int> firRuns;
    panel::RunReport report = panel->runner().run({.iterations = 4, .onIteration = [&](int) {
        firRuns.push_back(panel->runner().report().block("FIR2")->runs);
        return true;
    }});
    EXPECT_TRUE(report.ok()) << report.text();
    // The loop's trigger is given once at the start, then FIR2 brings it each iteration.
    EXPECT_EQ(firRuns, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(floats(panel->entry("FIR1")->control->get("ValueOut")).size(), 2u);
}

TEST(PanelRunnerTest, ACallableSourceFeedsAnInputEachIteration) {
    auto panel = Panel::fromJson(panelJson(
        R"({"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})"));
    int calls = 0;
    panel->runner().addSource("counter", [&]() -> std::optional<Variant> {
        if (++calls > 3) return std::nullopt;
        const std::vector<double> v(4, static_cast<double>(calls));
        return Variant(automation::SafeArray::ofDoubles(v));
    }, "Stats1.Value");
    panel::RunReport report = panel->runner().run({.iterations = 5});
    EXPECT_EQ(report.block("Stats1")->runs, 3);
    EXPECT_FLOAT_EQ(panel->get("Stats1.Mean").r4(), 3.0f);
    EXPECT_THROW(panel->runner().addSource("x", [] { return std::optional<Variant>(); },
                                           "Stats1.Mean"),
                 panel::PanelError);
}

TEST(PanelRunnerTest, RunsAreTheSameEveryTime) {
    auto a = Panel::load(examplePanel("process_monitor.json"));
    auto b = Panel::load(examplePanel("process_monitor.json"));
    a->runner().run({.iterations = 7});
    b->runner().run({.iterations = 7});
    EXPECT_EQ(a->get("Stats1.Mean").r4(), b->get("Stats1.Mean").r4());
    EXPECT_EQ(a->runner().report().deliveries, b->runner().report().deliveries);
}

} // namespace
} // namespace korvex::testing
