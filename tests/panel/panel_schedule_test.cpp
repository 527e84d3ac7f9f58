// The runner's schedule: every block at most once an iteration, in dependency order, whatever
// the order of the document's lists; what a person turns is used in the next iteration once;
// reports that name the block, the input and the control's words; time stamps and sample rates.
#include "panel_fixture.h"

#include "charts/graph.h"
#include "charts/strip_chart.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/control/block_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace korvex::testing {
namespace {

using automation::DispId;
using automation::Variant;
using panel::Panel;

// The cast is to a reference, so a control that is not a graph throws std::bad_cast instead of
// giving a null pointer to read through. The vector is not copied here: a caller that needs the
// values after a later run must copy them itself.
const std::vector<float>& graphX(Panel& panel, const std::string& name) {
    return dynamic_cast<charts::CGraphCtrl&>(*panel.find(name)).xValues();
}

// Reads the variant as an array of floats and copies the elements out, so the result stays valid
// after the variant is gone.
std::vector<float> floats(const Variant& v) {
    const auto d = v.array().data<float>();
    return {d.begin(), d.end()};
}

// Calls `f` whenever the named block fires RunBlock.
void onRun(Panel& panel, const std::string& name, std::function<void()> f) {
    // The sink is handed the control's events with their ids, so the RunBlock id is looked up once
    // from the block's layout and compared in the callback. The function is copied into the sink,
    // but whatever it captures by reference must live as long as the panel can still fire.
    control::BlockControl* block = panel.entry(name)->block;
    const DispId runBlock = block->block().layout().runBlockEvent;
    panel.find(name)->events().connect(automation::makeRef<automation::CallbackSink>(
        [runBlock, f](DispId event, std::span<Variant>) {
            if (event == runBlock) f();
        }));
}

// The filter lab: a generator and a knob feed a filter whose output scrolls on a strip chart.
const std::string kKnob =
    R"({"name": "Knob1", "progId": "KORVEX.KnobCtrl", "rect": [0, 0, 100, 100],
        "set": {"CircularScale.MinValue": 0, "CircularScale.MaxValue": 0.5, "ValueIn": 0.3}})";
// Ten samples a block: the point counts further down are runs times 10.
const std::string kGen =
    R"({"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32],
        "set": {"BlockSize": 10, "SampleRate": 1000, "Frequency": 50}})";
const std::string kFir =
    R"({"name": "FIR1", "progId": "KORVEX.FIRFilterCtrl", "rect": [0, 0, 32, 32],
        "set": {"Type": 0, "NumOfCoeff": 5, "HighFrequencyCutoff": 0.3}})";
const std::string kStrip =
    R"({"name": "Strip1", "progId": "KORVEX.StripChartCtrl.1", "rect": [0, 0, 200, 150]})";
// All three are data wires and none leads into a ControlIn, so the order of knob and generator,
// then filter, then chart has to come from who feeds whom.
const std::string kLabWires =
    R"({"from": "Knob1.DataReady", "value": "ValueOut", "to": "FIR1.HighFrequencyCutoff"},
       {"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"},
       {"from": "FIR1.DataReady", "value": "ValueOut", "to": "Strip1.Data"})";

struct LabRun {
    std::vector<float> cutoffs; // FIR1's cutoff at each of its runs
    int stripRuns = 0;
    // Samples the chart's ring has taken in over the whole run; a block delivered twice would show
    // here.
    std::int64_t points = 0;
};

// Builds a new panel on each call, so no knob position or run count is carried from one case to
// the next. The wires stay the same; only the order of the controls and the source list vary.
LabRun runLab(const std::string& controls, const std::string& sources) {
    auto panel = Panel::fromJson(panelJson(controls, kLabWires, sources));
    LabRun lab;
    // Connected before the run, because events that have already fired are not seen. The cutoff is
    // read at the moment FIR1 fires RunBlock, not after the iteration, when the knob may have been
    // turned again.
    onRun(*panel, "FIR1",
          [&] { lab.cutoffs.push_back(panel->get("FIR1.HighFrequencyCutoff").r4()); });
    // The callback comes after each iteration, with a number that starts at 1. Setting the knob at
    // i == 2 therefore leaves runs 1 and 2 at 0.3 and gives runs 3 to 5 the value 0.1.
    const panel::RunReport report =
        panel->runner().run({.iterations = 5, .onIteration = [&](int i) {
                                 // Turned between iterations 2 and 3.
                                 if (i == 2) panel->set("Knob1.ValueIn", Variant(0.1));
                                 // True keeps the run going; false would stop it before its five
                                 // iterations are done.
                                 return true;
                             }});
    EXPECT_TRUE(report.ok()) << report.text();
    lab.stripRuns = report.block("Strip1")->runs;
    lab.points = dynamic_cast<charts::CStripChartCtrl&>(*panel->find("Strip1")).ring().takenCount();
    return lab;
}

TEST(PanelScheduleTest, EveryBlockRunsOnceAnIterationWhateverTheDocumentsOrder) {
    const std::string knobFirst = kKnob + "," + kGen + "," + kFir + "," + kStrip;
    // The exact reverse: each block stands before the ones that feed it, so a runner that simply
    // walked the list would start with the chart.
    const std::string firstLast = kStrip + "," + kFir + "," + kGen + "," + kKnob;
    const struct {
        const char* name;
        std::string controls;
        std::string sources;
    } cases[] = {
        {"knob first, sources listed", knobFirst, R"({"block": "Knob1"}, {"block": "Gen1"})"},
        {"knob last, sources reversed", firstLast, R"({"block": "Gen1"}, {"block": "Knob1"})"},
        {"sources found from the wires", firstLast, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LabRun lab = runLab(c.controls, c.sources);
        // Five iterations: five filter runs, five chart runs, 5 x 10 points.
        EXPECT_EQ(lab.cutoffs, (std::vector<float>{0.3f, 0.3f, 0.1f, 0.1f, 0.1f}));
        // A filter that ran once for each delivery, from the knob and from the generator, would
        // run more than five times and push the chart's count up with it.
        EXPECT_EQ(lab.stripRuns, 5);
        EXPECT_EQ(lab.points, 50);
    }
}

// Y stands before X in the wires and in the sources, and the graph has to wait for both. One run
// per delivered input would give 8 runs in 4 iterations instead of 4.
TEST(PanelScheduleTest, ABlockFedByTwoSourcesRunsOnceAnIteration) {
    auto panel = Panel::fromJson(panelJson(
        R"({"name": "Graph1", "progId": "KORVEX.GraphCtrl.1", "rect": [0, 0, 200, 150]},
           {"name": "X", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {"Waveform": 3, "BlockSize": 16}},
           {"name": "Y", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {"BlockSize": 16}})",
        R"({"from": "Y.DataReady", "value": "ValueOut", "to": "Graph1.YData"},
           {"from": "X.DataReady", "value": "ValueOut", "to": "Graph1.XData"})",
        R"({"block": "Y"}, {"block": "X"})"));
    int graphRuns = 0;
    // The comparison sits inside the event because after the run it would prove little: by then
    // the last output of X has arrived, whichever block ran first. A graph that ran too early
    // would still hold no x values in the first iteration.
    onRun(*panel, "Graph1", [&] {
        ++graphRuns;
        // Both inputs of this iteration are there when it runs.
        EXPECT_EQ(graphX(*panel, "Graph1"), floats(panel->get("X.ValueOut")));
    });
    const panel::RunReport report = panel->runner().run({.iterations = 4});
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(graphRuns, 4);
    // The report keeps its own count, which has to agree with the events counted above.
    EXPECT_EQ(report.block("Graph1")->runs, 4);
}

TEST(PanelScheduleTest, WhatAPersonTurnsIsUsedOnceInTheNextIteration) {
    // Only the generator is a listed source: the knob runs when it is turned, and the DVM it
    // alone feeds runs in the next iteration, once.
    auto panel = Panel::fromJson(
        panelJson(kGen + "," + kKnob +
                      R"(, {"name": "DVM1", "progId": "KORVEX.DVMCtrl", "rect": [0, 0, 100, 40]},
                 {"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})",
                  R"({"from": "Knob1.DataReady", "value": "ValueOut", "to": "DVM1.ValueIn"},
           {"from": "Gen1.DataReady", "value": "ValueOut", "to": "Stats1.Value"})",
                  R"({"block": "Gen1"})"));
    // Stepping with iterate() instead of run() lets the test read the report and turn the knob
    // between iterations. The counts in the report go on adding up across the calls.
    panel::Runner& runner = panel->runner();
    runner.iterate();
    // The knob is not a listed source and has not been turned, so nothing has been delivered to
    // the DVM and its one wired input is named as the missing one.
    EXPECT_EQ(runner.report().block("DVM1")->runs, 0);
    EXPECT_EQ(runner.report().block("DVM1")->waiting, "ValueIn");
    // Turned outside an iteration: the knob's new output is held for the DVM until the next
    // iterate() call.
    panel->set("Knob1.ValueIn", Variant(0.25));
    runner.iterate();
    EXPECT_EQ(runner.report().block("DVM1")->runs, 1);
    EXPECT_FLOAT_EQ(panel->get("DVM1.Value").r4(), 0.25f);
    runner.iterate(); // nothing turned: nothing to show again
    EXPECT_EQ(runner.report().block("DVM1")->runs, 1);
    // Stats1 hangs on the listed generator, so it ran in each of the three iterate() calls,
    // whether or not the knob was turned.
    EXPECT_EQ(runner.report().block("Stats1")->runs, 3);
}

TEST(PanelScheduleTest, AHandWiredControlInStillTriggersItsBlock) {
    // The chart runs on the filter's ControlOut, not on its data alone.
    auto panel = Panel::fromJson(
        panelJson(kGen + "," + kFir + "," + kStrip,
                  R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"},
           {"from": "FIR1.DataReady", "value": "ValueOut", "to": "Strip1.Data"},
           {"from": "Gen1.ControlOut", "to": "Strip1.ControlIn"})"));
    const panel::RunReport report = panel->runner().run({.iterations = 3});
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.block("FIR1")->runs, 3);
    // The chart has a data wire from the filter and a trigger wire from the generator, yet the two
    // together still make one run an iteration.
    EXPECT_EQ(report.block("Strip1")->runs, 3);
    // Three runs of 10 samples. A higher count would mean that the chart ran again on data it had
    // already taken.
    EXPECT_EQ(dynamic_cast<charts::CStripChartCtrl&>(*panel->find("Strip1")).ring().takenCount(),
              30);
}

TEST(PanelReportTest, ARefusalNamesTheBlockTheInputAndTheControlsWords) {
    // The folder is emptied first, so the log read at the end holds only lines written from here
    // on. The environment variable has to be set before the panel is made, and it is not put back:
    // later code in the same process sees this folder too.
    const auto state = std::filesystem::path(::testing::TempDir()) / "panel-report-state";
    std::filesystem::remove_all(state);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    // The knob stands at 5 on a scale that goes up to 10, so the knob accepts the value and the
    // refusal comes from the filter's cutoff.
    auto panel = Panel::fromJson(panelJson(
        kGen + "," + kFir +
            R"(, {"name": "Knob1", "progId": "KORVEX.KnobCtrl", "rect": [0, 0, 100, 100],
                  "set": {"CircularScale.MaxValue": 10, "ValueIn": 5}})",
        R"({"from": "Knob1.DataReady", "value": "ValueOut", "to": "FIR1.HighFrequencyCutoff"},
           {"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"})"));
    const panel::RunReport report = panel->runner().run({.iterations = 1});
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(report.failures.size(), 1u) << report.text();
    const panel::RunFailure& f = report.failures[0];
    EXPECT_EQ(f.control, "FIR1");
    EXPECT_EQ(f.input, "HighFrequencyCutoff");
    // The cast is needed because the hexadecimal literal is unsigned. As a signed 32-bit number it
    // is -2147483648 + 167072 = -2147316576, the decimal form that the log line below carries.
    EXPECT_EQ(f.code, static_cast<std::int32_t>(0x80028CA0));
    EXPECT_NE(f.text.find("Type mismatch"), std::string::npos) << f.text;
    // After the general words for the code come the control's own, which say what values it takes.
    EXPECT_NE(f.text.find("LowFrequencyCutoff and HighFrequencyCutoff must each be"),
              std::string::npos)
        << f.text;
    EXPECT_NE(report.text().find("FIR1.HighFrequencyCutoff"), std::string::npos);
    // The log line carries the control's words as well.
    std::ifstream log(state / "QM" / "Orvane" / "Error.txt");
    // Reads the whole file; the empty braces make the end-of-stream iterator. A log that cannot be
    // opened gives an empty string, so the check below fails instead of passing unnoticed.
    std::string all((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(all.find(", FIR1, -2147316576, Type mismatch. (LowFrequencyCutoff"),
              std::string::npos)
        << all;
}

TEST(PanelReportTest, ABlockThatNeverRanIsListedWithWhatItWaitsFor) {
    // Y is fed by nothing and not a listed source: nobody runs it, so the graph never gets YData.
    auto panel = Panel::fromJson(panelJson(
        R"({"name": "Graph1", "progId": "KORVEX.GraphCtrl.1", "rect": [0, 0, 200, 150]},
           {"name": "X", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {"BlockSize": 8}},
           {"name": "Y", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {"BlockSize": 8}})",
        R"({"from": "X.DataReady", "value": "ValueOut", "to": "Graph1.XData"},
           {"from": "Y.DataReady", "value": "ValueOut", "to": "Graph1.YData"})",
        R"({"block": "X"})"));
    const panel::RunReport report = panel->runner().run({.iterations = 2});
    const auto idle = report.idleBlocks();
    // Only the graph counts as idle. Y did not run either, but no wire leads into it, so it has
    // nothing to wait for and is left out.
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_EQ(idle[0]->name, "Graph1");
    // XData did arrive from X, so YData alone is named.
    EXPECT_EQ(idle[0]->waiting, "YData");
    EXPECT_NE(report.text().find("Graph1"), std::string::npos);
    EXPECT_NE(report.text().find("never ran: waiting for YData"), std::string::npos)
        << report.text();
}

TEST(PanelTimeTest, TimeStampsCountTheSamplesOfTheSourceAndBinsAreInHertz) {
    // 2048 samples a second in blocks of 1024: bin k is 2k Hz, iterations are 0.5 s apart.
    auto panel = Panel::fromJson(panelJson(
        R"({"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32],
            "set": {"BlockSize": 1024, "SampleRate": 2048, "Frequency": 300}},
           {"name": "FFT1", "progId": "KVX.FFTCtrl.1", "rect": [0, 0, 16, 16]},
           {"name": "Graph1", "progId": "KORVEX.GraphCtrl.1", "rect": [0, 0, 200, 150]})",
        R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FFT1.Value"},
           {"from": "FFT1.DataReady", "value": "Output", "transform": "bins", "to": "Graph1.XData"},
           {"from": "FFT1.DataReady", "value": "Output", "transform": "magnitude", "to": "Graph1.YData"})"));
    std::vector<double> stamps;
    const panel::RunReport report =
        panel->runner().run({.iterations = 3, .onIteration = [&](int) {
                                 stamps.push_back(panel->runner().iterationTime());
                                 return true;
                             }});
    EXPECT_TRUE(report.ok()) << report.text();
    // A stamp is the time at which an iteration's block starts: 0, then 1024 / 2048 = 0.5, then
    // 2048 / 2048 = 1.0.
    EXPECT_EQ(stamps, (std::vector<double>{0.0, 0.5, 1.0}));
    // The report carries the stamp of the last iteration, not the end of its block, which would be
    // 1.5.
    EXPECT_DOUBLE_EQ(report.time, 1.0);
    const std::vector<float>& x = graphX(*panel, "Graph1");
    // A block of 1024 samples gives 512 bins. The size is asserted because the next line reads
    // x[150].
    ASSERT_EQ(x.size(), 512u);
    EXPECT_FLOAT_EQ(x[150], 300.0f);
    // 300 Hz at 2 Hz a bin is exactly bin 150, so the peak does not fall between two bins.
    EXPECT_EQ(peakBin(floats(panel->get("FFT1.Output"))), 150u);
}

TEST(PanelTimeTest, AStripChartsSpacingFollowsTheRateItsWireCarries) {
    // 1000 samples a second in blocks of 100: the samples are 1 ms apart, their means 100 ms.
    auto panel = Panel::fromJson(panelJson(
        R"({"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32],
            "set": {"BlockSize": 100, "SampleRate": 1000}},
           {"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]},
           {"name": "Samples", "progId": "KORVEX.StripChartCtrl.1", "rect": [0, 0, 200, 150]},
           {"name": "Means", "progId": "KORVEX.StripChartCtrl.1", "rect": [0, 0, 200, 150]})",
        R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Stats1.Value"},
           {"from": "Gen1.DataReady", "value": "ValueOut", "to": "Samples.Data", "xSpacing": "rate"},
           {"from": "Stats1.DataReady", "value": "Mean", "to": "Means.Data", "xSpacing": "rate"})"));
    const panel::RunReport report = panel->runner().run({.iterations = 2});
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_FLOAT_EQ(panel->get("Samples.XSpacing").r4(), 0.001f);
    // Stats1 makes one mean out of 100 samples, so its wire carries 1000 / 100 = 10 values a
    // second and the spacing is 1 / 10 s.
    EXPECT_FLOAT_EQ(panel->get("Means.XSpacing").r4(), 0.1f);
    // It is kept when the panel is saved, and refused where there is no XSpacing to follow.
    EXPECT_NE(panel->toJson().find(R"("xSpacing": "rate")"), std::string::npos);
    // check() hands the problems back as a list, so the refusal can be examined by its path. Wires
    // are counted from 0 in these paths.
    const std::vector<panel::Problem> problems = Panel::check(panelJson(
        kGen + "," + kFir,
        R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn", "xSpacing": "rate"})"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].path, "/wires/0/xSpacing");
}

TEST(PanelTimeTest, ARunCanEndWithItsSources) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "panel-until";
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so all 25 lines are written out before the panel
        // opens the file.
        std::ofstream csv(dir / "recording.csv");
        for (int i = 0; i < 25; ++i)
            csv << i << "\n";
    }
    const std::string json = panelJson(
        R"({"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})", "",
        R"({"file": "recording.csv", "blockSize": 10, "sampleRate": 100, "to": "Stats1.Value"})",
        R"(, "run": {"iterations": 100, "until": "sources-end"})");
    // The folder is passed along so that the relative name recording.csv can be found.
    auto panel = Panel::fromJson(json, dir);
    // The options come from the document's own run settings. Its 100 iterations are only an upper
    // limit here, because the end of the sources comes first.
    const panel::RunReport report =
        panel->runner().run(panel::RunOptions::fromSettings(panel->runSettings()));
    // 10 + 10 + 5 samples, then the recording has ended (a replay does not loop by default).
    EXPECT_EQ(report.iterations, 3);
    EXPECT_TRUE(report.sourcesEnded);
    // The last block has 5 samples instead of 10 but is still delivered and counts as a run.
    EXPECT_EQ(report.block("Stats1")->runs, 3);
    // The third block starts at sample 20, and 20 / 100 = 0.2 s.
    EXPECT_DOUBLE_EQ(report.time, 0.2);
}

TEST(PanelRunnerGuardTest, ASourceAddedDuringARunIsRefusedAndTheRunGoesOn) {
    auto panel = Panel::fromJson(panelJson(
        R"({"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]},
           {"name": "Stats2", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})"));
    panel::Runner& runner = panel->runner();
    int produced = 0;
    runner.addSource(
        "grows",
        [&]() -> std::optional<Variant> {
            // Counted before the refused call, so the total shows that the callable is asked again
            // in each iteration even though it threw in the one before.
            ++produced;
            // From inside the run: refused, never a second entry in the list being walked.
            runner.addSource(
                "late", [] { return std::optional<Variant>(Variant(1.0)); }, "Stats2.Value");
            // Not reached during this run, because the refused call above throws out of the lambda
            // first.
            return Variant(automation::SafeArray::ofFloats(std::vector<float>{1, 2, 3}));
        },
        "Stats1.Value");
    const panel::RunReport report = runner.run({.iterations = 3});
    EXPECT_EQ(produced, 3);
    EXPECT_EQ(report.block("Stats1")->runs, 0); // the callable threw before giving its value
    // One failure for each iteration: a source that throws does not end the run.
    ASSERT_EQ(report.failures.size(), 3u);
    EXPECT_NE(report.failures[0].text.find("cannot be added while the panel runs"),
              std::string::npos)
        << report.failures[0].text;
    // A second source for an input already fed is refused; the report of the run stays.
    EXPECT_THROW(runner.addSource(
                     "again", [] { return std::optional<Variant>(); }, "Stats1.Value"),
                 panel::PanelError);
    EXPECT_EQ(runner.report().iterations, 3);
}

TEST(PanelRunnerGuardTest, StoppingOnePanelLeavesAnotherRunning) {
    const std::string json =
        panelJson(kGen + "," + kFir,
                  R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"})");
    // Both panels come from the same text, so their blocks share the same names. A stop kept by
    // block name, or for the whole module, would reach b as well.
    auto a = Panel::fromJson(json);
    auto b = Panel::fromJson(json);
    // Armed and stopped without running an iteration; the stop is still in force while b runs.
    a->runner().arm();
    a->runner().stop("operator");
    const panel::RunReport report = b->runner().run({.iterations = 3});
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(report.block("FIR1")->runs, 3);
    // The stopped panel's own events stay stopped until its next run.
    const panel::RunReport again = a->runner().run({.iterations = 2});
    // A new run lifts the stop, and its report counts this run's two iterations.
    EXPECT_EQ(again.block("FIR1")->runs, 2);
}

} // namespace
} // namespace korvex::testing
