// Warnings of documents that load but do something silently: each small document gives
// exactly the warnings listed, at their paths; clean documents and the shipped examples none.
#include "panel_fixture.h"

#include "io/io_block.h"
#include "panel/panel_warnings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace korvex::testing {
namespace {

using panel::Panel;
using panel::Problem;

// Both arguments are pasted into the JSON as they stand, with no escaping. The second is the
// inside of the "set" object: members separated by commas, without the braces. An empty string
// gives an empty object.
std::string generator(const std::string& name, const std::string& set) {
    return R"({"name": ")" + name +
           R"(", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {)" + set +
           "}}";
}
// Pastes its arguments in the same way, for whatever progId is given, so a stray quote mark or
// backslash would break the document. Without a third argument nothing is set and the control
// keeps its defaults.
std::string control(const std::string& name, const std::string& progId,
                    const std::string& set = "") {
    return R"({"name": ")" + name + R"(", "progId": ")" + progId +
           R"(", "rect": [0, 0, 200, 150], "set": {)" + set + "}}";
}

// One second of a 1 Hz signal in 8 samples, so a block holds one full cycle: the values run from
// -1 to 1 and their mean is 0.
const std::string kGen8 = generator("Gen1", R"("Frequency": 1, "BlockSize": 8, "SampleRate": 8)");
// 1024 samples at 1024 a second make the bins 1 Hz wide: they run from 0 to 511, and 125 Hz falls
// exactly on bin 125.
const std::string kGen1024 =
    generator("Gen1", R"("Frequency": 125, "BlockSize": 1024, "SampleRate": 1024)");
// Left at its default Y axis, -10 to 10, which the values of kGen8 fit into. A case that wants a
// range warning moves either the axis or the data.
const std::string kStrip = control("Strip1", "KORVEX.StripChartCtrl.1");
const std::string kFft = control("FFT1", "KVX.FFTCtrl.1");
const std::string kFir = control("FIR1", "KORVEX.FIRFilterCtrl",
                                 R"("Type": 0, "NumOfCoeff": 5, "HighFrequencyCutoff": 0.3)");
// A generator without an offset has a mean of 0, right on the lower edge of this scale. Cases that
// feed the meter but expect no range warning therefore use an Offset of 5, the middle of the
// scale.
const std::string kBar = control("Bar1", "KORVEX.BarMeterCtrl",
                                 R"("LinearScale.MaxValue": 10, "LinearScale.MinValue": 0)");
// Roomy enough to give no warning: the bins end at 511, below the X maximum of 512.
// SpectrumBinsPastTheXAxis has the same graph with that maximum lowered to 500.
const std::string kSpectrumGraph =
    control("Graph1", "KORVEX.GraphCtrl.1",
            R"("XAxis.LinearScale.MaxValue": 512, "XAxis.LinearScale.MinValue": 0,
               "YAxis(0).LinearScale.MaxValue": 1.2, "YAxis(0).LinearScale.MinValue": 0)");
// The order matters to the cases: expected paths count the wires from 0, so the "bins" wire is
// /wires/1. Adding a wire in front of it would shift that path.
const std::string kSpectrumWires =
    R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FFT1.Value"},
       {"from": "FFT1.DataReady", "value": "Output", "transform": "bins", "to": "Graph1.XData"},
       {"from": "FFT1.DataReady", "value": "Output", "transform": "magnitude",
        "to": "Graph1.YData"},
       {"from": "FFT1.ControlOut", "to": "Graph1.ControlIn"})";

// The path has to match in full but the message only in part, so a case can leave out wording it
// does not care about.
struct Expected {
    std::string path;
    std::string message; // a part of the warning's message
};

// One document in the pieces that panelJson takes, with the outcome it must have. With an empty
// sources string the sources are found from the wires. An empty expected list demands that there
// is no warning at all.
struct WarningCase {
    // Also becomes the last part of the GoogleTest case name, so it must be unique and may hold
    // only letters, digits and underscores.
    std::string name;
    std::string controls;
    std::string wires;
    std::string sources;
    std::vector<Expected> expected; // every warning the document gives
};

// GoogleTest finds this function through the argument's type, so it has to stay in the namespace
// of WarningCase. Without it, a case would be printed as the raw bytes of the struct.
void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.name;
}

// The numbers in the expected texts follow from the documents. A generator swings around its
// Offset: 50 with an amplitude of 1 gives 49 ... 51, and an Offset of 20 gives block means of 20,
// above a meter that ends at 10. The FFT takes the largest power of two that fits: of 1000 samples
// it uses 512 and leaves 488, of 100 it uses 64 and leaves 36. Some cases expect two warnings, one
// for a wire and one for the block left waiting. Keep the paths within a case distinct, because
// the check relies on it.
std::vector<WarningCase> cases() {
    return {
        {"ScaleOnAPlainWire",
         kGen8 + "," + kStrip,
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "scale": 2, "to": "Strip1.Data"})",
         "",
         {{"/wires/0/scale",
           "a scale applies to a \"bins\" transform only; a plain wire ignores it"}}},
        {"ScaleOnAMagnitudeWire",
         kGen1024 + "," + kFft + "," + kStrip,
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FFT1.Value"},
            {"from": "FFT1.DataReady", "value": "Output", "transform": "magnitude", "scale": 2,
             "to": "Strip1.Data"})",
         "",
         {{"/wires/1/scale", "a \"magnitude\" wire ignores it"}}},
        {"TransformOfANumber",
         generator("Gen1", R"("Frequency": 1, "BlockSize": 8, "SampleRate": 8, "Offset": 5)") +
             "," + kBar + "," + kStrip,
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Bar1.Value"},
            {"from": "Bar1.ControlOut", "value": "LowAlarmState", "transform": "magnitude",
             "to": "Strip1.Data"})",
         "",
         {{"/wires/1/transform", "\"magnitude\" works on a packed spectrum (an array), but "
                                 "Bar1.LowAlarmState is a VARIANT_BOOL: the wire delivers an "
                                 "empty array"}}},
        {"BooleanIntoTheFilterType",
         generator("Gen1", R"("Frequency": 1, "BlockSize": 8, "SampleRate": 8, "Offset": 5)") +
             "," + kBar + "," + kFir,
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Bar1.Value"},
            {"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"},
            {"from": "Bar1.ControlOut", "value": "HighAlarmState", "to": "FIR1.Type"})",
         "",
         {{"/wires/2", "Bar1.HighAlarmState is a boolean: FIR1.Type (short) receives -1 for "
                       "true and 0 for false"}}},
        {"SwitchEventArgumentIntoTheFilterType",
         kGen8 + "," + kFir + "," + control("Sw1", "KORVEX.ToggleSwitchCtrl"),
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"},
            {"from": "Sw1.ToggleStateChanged", "arg": "bNewState", "to": "FIR1.WindowType"})",
         R"({"block": "Gen1"})",
         {{"/wires/1", "Sw1.ToggleStateChanged(bNewState) is a boolean: FIR1.WindowType "
                       "(short) receives -1"},
          {"/controls/1", "FIR1 never ran in a dry run of 3 iterations: waiting for "
                          "WindowType"}}},
        {"SwitchValueSeenInTheDryRun",
         kGen8 + "," + kFir + "," + control("Sw1", "KORVEX.ToggleSwitchCtrl"),
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"},
            {"from": "Sw1.ControlOut", "value": "Value", "to": "FIR1.Type"})",
         R"({"block": "Gen1"}, {"block": "Sw1"})",
         {{"/wires/1", "Sw1.Value delivered booleans in the dry run: FIR1.Type (short) "
                       "receives -1 for true and 0 for false"}}},
        {"FftFedBlocksOfAThousand",
         generator("Gen1", R"("Frequency": 50, "BlockSize": 1000, "SampleRate": 1000)") + "," +
             kFft,
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FFT1.Value"})",
         "",
         {{"/wires/0", "blocks of 1000 samples are not a power of two: FFT1 transforms the "
                       "first 512 and ignores the other 488"}}},
        {"FftFedByAReplay",
         kFft,
         "",
         R"({"file": "ramp.csv", "blockSize": 100, "loop": true, "to": "FFT1.Value"})",
         {{"/sources/0", "blocks of 100 samples are not a power of two: FFT1 transforms the "
                         "first 64 and ignores the other 36"}}},
        {"ChartDataAboveItsYAxis",
         generator("Gen1", R"("Frequency": 1, "BlockSize": 8, "SampleRate": 8, "Amplitude": 2.5)") +
             "," +
             control("Strip1", "KORVEX.StripChartCtrl.1",
                     R"("YAxis(0).LinearScale.MinValue": 0, "YAxis(0).LinearScale.MaxValue": 1.2)"),
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Strip1.Data"})",
         "",
         {{"/wires/0", "values -2.5 ... 2.5 lie outside Strip1's Y axis 0 ... 1.2"}}},
        {"RowOnASecondYAxis",
         kGen8 + "," +
             generator("Big",
                       R"("Frequency": 1, "BlockSize": 8, "SampleRate": 8, "Amplitude": 5)") +
             "," +
             control("Strip1", "KORVEX.StripChartCtrl.1",
                     R"("Plot(1).YAxisIndex": 1, "YAxis(1).LinearScale.MinValue": 0,
                        "YAxis(1).LinearScale.MaxValue": 1)"),
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "row": 0, "to": "Strip1.Data"},
            {"from": "Big.DataReady", "value": "ValueOut", "row": 1, "to": "Strip1.Data"})",
         "",
         {{"/wires/1", "values -5 ... 5 lie outside Strip1's Y axis 1 0 ... 1"}}},
        {"RowOfATwoDimensionalValue",
         generator("Gen1", R"("Frequency": 1, "BlockSize": 8, "SampleRate": 8, "Offset": 50)") +
             "," + generator("Gen2", R"("Frequency": 1, "BlockSize": 8, "SampleRate": 8)") + "," +
             control("Graph1", "KORVEX.GraphCtrl.1",
                     R"("XAxis.LinearScale.MaxValue": 100, "XAxis.LinearScale.MinValue": 0)") +
             "," + kStrip,
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Graph1.XData"},
            {"from": "Gen2.DataReady", "value": "ValueOut", "to": "Graph1.YData"},
            {"from": "Graph1.DataReady", "value": "OutputData", "to": "Strip1.Data"})",
         "",
         {{"/wires/2", "row 0: values 49 ... 51 lie outside Strip1's Y axis -10 ... 10"}}},
        {"MeterMeanAboveItsScale",
         generator("Gen1", R"("Frequency": 1, "BlockSize": 8, "SampleRate": 8, "Offset": 20)") +
             "," + kBar,
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Bar1.Value"})",
         "",
         {{"/wires/0", "means 20 ... 20 lie outside Bar1's scale 0 ... 10"}}},
        {"SpectrumBinsPastTheXAxis",
         kGen1024 + "," + kFft + "," +
             control("Graph1", "KORVEX.GraphCtrl.1",
                     R"("XAxis.LinearScale.MaxValue": 500, "XAxis.LinearScale.MinValue": 0,
                        "YAxis(0).LinearScale.MaxValue": 1.2, "YAxis(0).LinearScale.MinValue": 0)"),
         kSpectrumWires,
         "",
         {{"/wires/1", "values 0 ... 511 lie outside Graph1's X axis 0 ... 500"}}},
        {"BlockThatNeverRan",
         kGen8 + "," + kFir + "," + control("Knob1", "KORVEX.KnobCtrl"),
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"},
            {"from": "Knob1.DataReady", "value": "ValueOut", "to": "FIR1.HighFrequencyCutoff"})",
         R"({"block": "Gen1"})",
         {{"/controls/1", "FIR1 never ran in a dry run of 3 iterations: waiting for "
                          "HighFrequencyCutoff"}}},
        {"RefusedDeliveryOnce",
         kGen8 + "," + control("Knob1", "KORVEX.KnobCtrl"),
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Knob1.ValueIn"})",
         "",
         {{"/wires/0", "dry run, iteration 1: Knob1.ValueIn 0x80020005 Type mismatch"},
          {"/controls/1", "Knob1 never ran in a dry run of 3 iterations: waiting for ValueIn"}}},
        {"CleanSpectrum", kGen1024 + "," + kFft + "," + kSpectrumGraph, kSpectrumWires, "", {}},
        {"CleanFilterLab",
         kGen8 + "," + kFir + "," + kStrip,
         R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"},
            {"from": "FIR1.DataReady", "value": "ValueOut", "to": "Strip1.Data"})",
         "",
         {}},
    };
}

// Puts each problem on a line of its own for the failure messages. The " none" for an empty list,
// with its leading space, is also what two tests below compare against, so changing it here breaks
// them.
std::string listed(const std::vector<Problem>& problems) {
    std::string text;
    for (const Problem& p : problems)
        text += "\n  " + p.text();
    return text.empty() ? " none" : text;
}

// Used by the parameterised cases only. The plain tests further down share the suite name but are
// not built on this class, so no ramp.csv is made for them.
class PanelWarnings : public ::testing::TestWithParam<WarningCase> {
protected:
    // Runs once, before the first parameterised case in the process. The 100 rows are exactly one
    // block of the replay case, which loops so that later iterations get data too. The stream
    // closes when the function returns, before a case reads the file.
    static void SetUpTestSuite() {
        std::filesystem::create_directories(folder());
        std::ofstream ramp(folder() / "ramp.csv");
        for (int i = 0; i < 100; ++i)
            ramp << i << "\n";
    }
    // A folder of this process: ctest runs each case in a process of its own, side by side.
    static std::filesystem::path folder() {
        // The process id does not change while the process lives, so the set-up and the loading of
        // the panel arrive at the same path.
        return std::filesystem::path(::testing::TempDir()) /
               ("panel-warnings-" + std::to_string(::getpid()));
    }
};

TEST_P(PanelWarnings, GivesExactlyTheExpectedWarnings) {
    const WarningCase& c = GetParam();
    // The folder is handed over so that the replay case can name ramp.csv without a path.
    auto panel = Panel::fromJson(panelJson(c.controls, c.wires, c.sources), folder());
    // The number of dry-run iterations is left at its default, the 3 that the expected texts
    // mention.
    const std::vector<Problem> found = panel::warnings(*panel);
    // Together with the search below, the equal count makes the match exact as long as the entries
    // of a case differ: nothing is missing and nothing is extra. The order of the warnings is left
    // open.
    ASSERT_EQ(found.size(), c.expected.size()) << "warnings:" << listed(found);
    for (const Expected& e : c.expected) {
        // The path is compared whole, so the right message at the wrong wire does not count as
        // found.
        const bool present = std::any_of(found.begin(), found.end(), [&](const Problem& p) {
            return p.path == e.path && p.message.find(e.message) != std::string::npos;
        });
        EXPECT_TRUE(present) << "expected " << e.path << ": " << e.message
                             << "\nwarnings:" << listed(found);
    }
}

// Takes each case's name from its struct; without this function the cases would be numbered, and
// adding one in the middle would rename those after it.
INSTANTIATE_TEST_SUITE_P(Documents, PanelWarnings, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

TEST(PanelWarnings, RepeatedFailuresAreCountedInOneWarning) {
    auto panel = Panel::fromJson(
        panelJson(kGen8 + "," + control("Knob1", "KORVEX.KnobCtrl"),
                  R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Knob1.ValueIn"})"));
    // The second argument is the number of dry-run iterations. Each of the four refuses the same
    // array at the knob's input, and the refusals are folded into one warning with its count.
    const std::vector<Problem> found = panel::warnings(*panel, 4);
    // The other warning is that Knob1 never ran, since its only delivery was refused each time.
    ASSERT_EQ(found.size(), 2u) << listed(found);
    EXPECT_NE(found[0].message.find("(4 times)"), std::string::npos) << found[0].message;
}

TEST(PanelWarnings, StaticChecksAloneLeaveThePanelUnrun) {
    auto panel = Panel::fromJson(panelJson(
        kGen8 + "," + kStrip,
        R"({"from": "Gen1.DataReady", "value": "ValueOut", "scale": 2, "to": "Strip1.Data"})"));
    // Zero iterations leave out the dry run. The scale warning is still found, because it needs
    // only the wire's description.
    const std::vector<Problem> found = panel::warnings(*panel, 0);
    ASSERT_EQ(found.size(), 1u) << listed(found);
    EXPECT_EQ(found[0].path, "/wires/0/scale");
    // An armed runner would mean that the panel had been started after all.
    EXPECT_FALSE(panel->runner().armed());
}

TEST(PanelWarnings, PanelsWithIoBlocksGetNoDryRun) {
    // The broker's port is closed: a run would try to connect and report the refusal. The
    // checks of the wires still apply.
    auto panel = Panel::fromJson(panelJson(
        R"({"name": "Sub1", "progId": "KORVEX.MqttSubscriberCtrl", "rect": [0, 0, 16, 16],
            "set": {"Broker": "127.0.0.1", "Port": 1, "Topic": "t"}},)" +
            control("DVM1", "KORVEX.DVMCtrl"),
        R"({"from": "Sub1.DataReady", "value": "ValueOut", "scale": 2, "to": "DVM1.ValueIn"})"));
    // No iteration count is passed, so the default dry run would apply; the subscriber in the
    // panel is what keeps it from happening.
    const std::vector<Problem> found = panel::warnings(*panel);
    ASSERT_EQ(found.size(), 1u) << listed(found);
    EXPECT_EQ(found[0].path, "/wires/0/scale");
    EXPECT_FALSE(panel->runner().armed());
    const auto& sub = dynamic_cast<const io::IoBlockControl&>(*panel->find("Sub1"));
    // Still idle: not even an attempt to connect was begun.
    EXPECT_EQ(sub.linkStatus().state, io::LinkState::Idle);
}

TEST(PanelWarnings, PanelsWithALoggerGetNoDryRun) {
    const auto log = std::filesystem::path(::testing::TempDir()) / "warnings-dry-run.csv";
    // A file left behind by an earlier run would make the last check fail although nothing was
    // logged this time.
    std::filesystem::remove(log);
    auto panel = Panel::fromJson(panelJson(
        kGen8 + "," + control("Log1", "KORVEX.LoggerCtrl", R"("Path": ")" + log.string() + R"(")"),
        R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Log1.A"})"));
    // Compared as text, so a failure prints the warnings themselves and not just how many there
    // were.
    EXPECT_EQ(listed(panel::warnings(*panel)), " none");
    // The logger is fed by the generator, so a dry run would have given it data to write; the
    // absence of the file shows that none took place.
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(PanelWarnings, ShippedExamplesGiveNone) {
    // An empty name gives the examples folder itself. Walking it means that a newly added example
    // is checked without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(examplePanel(""))) {
        if (entry.path().extension() != ".json") continue;
        auto panel = Panel::load(entry.path());
        // The path is added to the message because one loop covers all the examples, and the
        // warnings alone would not tell which document gave them.
        EXPECT_EQ(listed(panel::warnings(*panel)), " none") << entry.path();
    }
}

} // namespace
} // namespace korvex::testing
