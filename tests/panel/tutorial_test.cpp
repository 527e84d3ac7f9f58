// The panel tutorial (docs/tutorial.md): every document it shows is the file beside it in
// examples/panels/tutorial/, and each runs as the tutorial says.
#include "panel_fixture.h"

#include "charts/strip_chart.h"
#include "core/automation/safearray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace korvex::testing {
namespace {

using automation::Variant;
using panel::Panel;

const std::filesystem::path kTutorialFolder = examplePanel("tutorial");

// Binary mode keeps line endings as they are stored, so the comparison is byte for byte. A file
// that can't be opened gives an empty string, not an error.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TutorialTest, EveryDocumentShownIsTheExampleFile) {
    const std::string tutorial =
        readText(std::filesystem::path(KORVEX_SOURCE_DIR) / "docs" / "tutorial.md");
    // <!-- file: NAME.json --> then a ```json block holding the file.
    const std::regex shown(R"(<!-- file: ([a-z_]+\.json) -->\s*```json\n([\s\S]*?)```)");
    int documents = 0;
    // The iterator refers to both the text and the regex, so both must be named objects that
    // outlive the loop.
    for (auto it = std::sregex_iterator(tutorial.begin(), tutorial.end(), shown);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        SCOPED_TRACE(name);
        EXPECT_EQ((*it)[2].str(), readText(kTutorialFolder / name));
        EXPECT_TRUE(Panel::checkFile(kTutorialFolder / name).empty());
        ++documents;
    }
    // Without this count the test would pass with nothing checked if the tutorial were missing or
    // its markers no longer matched the pattern.
    EXPECT_EQ(documents, 3) << "the tank monitor, the filter lab and the logged replay";
}

TEST(TutorialTest, TheTankAlarmLightsAboveEightyPercentAndGoesOutWithHysteresis) {
    auto panel = Panel::load(kTutorialFolder / "tank_monitor.json");
    std::vector<std::pair<float, bool>> seen;
    // Readings are collected during the run, because afterwards the panel only shows the last one.
    panel->runner().run({.iterations = 40, .onIteration = [&](int) {
                             seen.emplace_back(panel->get("Reading.Value").r4(),
                                               panel->get("Alarm.Value").boolean());
                             return true;
                         }});
    bool lit = false;
    int lights = 0;
    // Between 75 and 80 nothing is asserted, as either state can be right there: 78 on the way up
    // is dark, 78 on the way down is still lit.
    for (const auto& [percent, alarm] : seen) {
        // On above 80 %, off again only below 75 %.
        if (percent > 80.0f) {
            EXPECT_TRUE(alarm) << percent;
        }
        if (percent < 75.0f) {
            EXPECT_FALSE(alarm) << percent;
        }
        // Counts changes from dark to lit, so off, on, on, off, on gives 2. An alarm that
        // flickered around the threshold would push the count above the number of crests.
        lights += alarm && !lit;
        lit = alarm;
    }
    EXPECT_EQ(lights, 2); // two crests in 40 s of a 0.05 Hz level
}

TEST(TutorialTest, TheBypassSwitchShowsTheHarmonicsTheFilterTakesAway) {
    // The square wave's third harmonic (96 Hz) against its fundamental (32 Hz).
    const auto thirdOverFirst = [](Panel& panel) {
        // The Variant is kept in a local while its data is copied, and the vector then stands on
        // its own.
        const std::vector<float> packed = [&] {
            const Variant v = panel.get("Spectrum.Output");
            const auto d = v.array().data<float>();
            return std::vector<float>(d.begin(), d.end());
        }();
        // Each bin is a pair of real and imaginary parts, so bin 96 is at elements 192 and 193.
        // The root of the power ratio is the amplitude ratio.
        const auto power = [&](std::size_t k) {
            return packed[2 * k] * packed[2 * k] + packed[2 * k + 1] * packed[2 * k + 1];
        };
        return std::sqrt(power(96) / power(32));
    };
    auto panel = Panel::load(kTutorialFolder / "filter_lab.json");
    panel->runner().run({.iterations = 2});
    EXPECT_LT(thirdOverFirst(*panel), 0.01f) << "filtered: the harmonic is gone";
    // The same panel goes on from here, so the steps depend on their order: filtered, bypassed,
    // then filtered again with a new cutoff.
    panel->set("Filter.Value", Variant(false));
    panel->runner().run({.iterations = 1});
    EXPECT_NEAR(thirdOverFirst(*panel), 1.0f / 3.0f, 0.02f) << "bypassed: a square wave's 1/3";
    // The knob's cutoff reaches the filter in the iteration it is turned.
    panel->set("Filter.Value", Variant(true));
    panel->set("Cutoff.ValueIn", Variant(0.3));
    const panel::RunReport report = panel->runner().run({.iterations = 1});
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_NEAR(panel->get("LowPass.HighFrequencyCutoff").r4(), 0.3f, 1e-3f);
    // 0.3 x 1024 is about 307 Hz, well above the third harmonic, so the ratio returns to nearly
    // 1/3.
    EXPECT_GT(thirdOverFirst(*panel), 0.3f) << "a cutoff of 0.3 x 1024 Hz passes 96 Hz";
}

TEST(TutorialTest, TheReplayIsLoggedRowByRowUntilTheRecordingEnds) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "tutorial-replay";
    // Clears what an earlier run left, so old rows can't be counted.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto panel = Panel::load(kTutorialFolder / "logged_replay.json");
    // Set before the run, so the log goes to the temporary folder.
    panel->set("Log.Path", Variant((dir / "log.csv").string()));
    const panel::RunReport report =
        panel->runner().run(panel::RunOptions::fromSettings(panel->runSettings()));
    EXPECT_TRUE(report.ok()) << report.text();
    // 600 samples in blocks of 50 at 10 per second.
    EXPECT_EQ(report.iterations, 12);
    EXPECT_TRUE(report.sourcesEnded);
    EXPECT_DOUBLE_EQ(report.time, 55.0);
    EXPECT_FLOAT_EQ(panel->get("Chart.XSpacing").r4(), 0.1f);
    EXPECT_EQ(dynamic_cast<charts::CStripChartCtrl&>(*panel->find("Chart")).ring().takenCount(),
              600);
    // The log is closed before it is read back, so the row count doesn't depend on rows still
    // waiting in a buffer.
    ASSERT_TRUE(panel->find("Log")
                    ->invoke(automation::MemberRef("Close"), automation::InvokeKind::Method, {})
                    .ok());
    std::ifstream log(dir / "log.csv");
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "Time,smooth");
    int rows = 0;
    std::string last;
    while (std::getline(log, line)) {
        ++rows;
        last = line;
    }
    EXPECT_EQ(rows, 600);
    // The comma is part of the check, so 55.5 or 550 would not pass.
    EXPECT_EQ(last.substr(0, 3), "55,") << "the last block's iteration time";
}

} // namespace
} // namespace korvex::testing
