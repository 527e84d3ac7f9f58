// The general blocks in a panel document: a generator scaled, compared and logged, a switch's
// Select bypassing a filter. What is checked is what each block does in a run.
#include "panel/panel_fixture.h"

#include "blocks/compare_ctrl.h"
#include "blocks/logger_ctrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace korvex::testing {
namespace {

namespace fs = std::filesystem;

// Follows one signal through the chain: the generator's block is scaled, then goes both to the
// comparison and to a formula that removes the offset again, and the formula's result is logged.
TEST(BlocksPanelTest, AScaledSignalIsComparedAndLoggedWithTheIterationTime) {
    // The process id in the folder's name keeps test processes running at the same time out of
    // each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("korvex-blocks-panel-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string csv = (dir / "level.csv").string();
    // 250 Hz at 1000 samples a second is 4 samples a cycle, so a block of 8 holds two cycles of 0,
    // 1, 0, -1. Gain and offset make that 100, 110, 100, 90, and "A - 100" leaves 0, 10, 0, -10
    // for the log.
    const std::string controls =
        R"({"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32],
            "set": {"BlockSize": 8, "Frequency": 250, "SampleRate": 1000}},
           {"name": "Scale1", "progId": "KORVEX.ScaleOffsetCtrl", "rect": [40, 0, 32, 32],
            "set": {"Gain": 10, "Offset": 100}},
           {"name": "Cmp1", "progId": "KORVEX.CompareCtrl", "rect": [80, 0, 32, 32],
            "set": {"Threshold": 105, "Hysteresis": 2}},
           {"name": "Fx1", "progId": "KORVEX.FormulaCtrl", "rect": [120, 0, 32, 32],
            "set": {"Expression": "A - 100"}},
           {"name": "Log1", "progId": "KORVEX.LoggerCtrl", "rect": [160, 0, 32, 32],
            "set": {"Path": ")" +
        csv + R"(", "Names": "level"}})";
    // A wire names the event that triggers it, the property read at that moment and the input
    // written. Scale1's DataReady feeds two blocks, so each of them runs once per iteration.
    const std::string wires =
        R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Scale1.ValueIn"},
           {"from": "Scale1.DataReady", "value": "ValueOut", "to": "Cmp1.ValueIn"},
           {"from": "Scale1.DataReady", "value": "ValueOut", "to": "Fx1.A"},
           {"from": "Fx1.DataReady", "value": "ValueOut", "to": "Log1.A"})";
    auto panel = panel::Panel::fromJson(panelJson(controls, wires, R"({"block": "Gen1"})"));
    const panel::RunReport report = panel->runner().run({.iterations = 3});
    EXPECT_TRUE(report.ok()) << report.failures.size();
    for (const char* name : {"Scale1", "Cmp1", "Fx1", "Log1"})
        EXPECT_EQ(report.block(name)->runs, 3) << name;
    // A sine of amplitude 1, 4 samples a cycle: 100 + 10 sin crosses 105 in every block.
    auto* cmp = dynamic_cast<blocks::CCompareCtrl*>(panel->find("Cmp1"));
    // That last sample is 100 - 10 = 90 after scaling, well under the threshold of 105.
    EXPECT_FALSE(cmp->valueOut()) << "the last sample of each block is at -1";
    auto* log = dynamic_cast<blocks::CLoggerCtrl*>(panel->find("Log1"));
    // The log has a row for each sample, not for each run: 3 iterations of 8 samples are 24 rows.
    EXPECT_EQ(log->rows(), 24);
    log->close();

    std::ifstream in(csv);
    std::string header, row;
    std::getline(in, header);
    EXPECT_EQ(header, "Time,level");
    std::vector<std::pair<double, double>> rows;
    while (std::getline(in, row)) {
        // With a single logged input a row has one comma, so what stands before it is the time and
        // what follows is the value.
        const std::size_t comma = row.find(',');
        rows.emplace_back(std::stod(row.substr(0, comma)), std::stod(row.substr(comma + 1)));
    }
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_NEAR(rows[1].second, 10.0, 1e-4) << "sin at a quarter cycle, times the gain";
    // Rows 0 to 7 come from the first iteration, and row 8 is the first sample of the second.
    EXPECT_EQ(rows[0].first, rows[7].first) << "a block's samples share its iteration's time";
    EXPECT_LT(rows[7].first, rows[8].first) << "the runner's time stamp moves on";
    fs::remove_all(dir);
}

// The same constant array reaches the switch twice, directly at ValueA and negated at ValueB, so
// the sign of a sample tells which input was passed on.
TEST(BlocksPanelTest, SelectBBypassesAFilter) {
    const std::string controls =
        R"({"name": "Gen1", "progId": "KORVEX.ConstantCtrl", "rect": [0, 0, 32, 32],
            "set": {"Value": [1, 2, 3, 4]}},
           {"name": "Fx1", "progId": "KORVEX.FormulaCtrl", "rect": [40, 0, 32, 32],
            "set": {"Expression": "A * -1"}},
           {"name": "Sel1", "progId": "KORVEX.SelectCtrl", "rect": [130, 0, 32, 32]})";
    const std::string wires =
        R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Fx1.A"},
           {"from": "Gen1.DataReady", "value": "ValueOut", "to": "Sel1.ValueA"},
           {"from": "Fx1.DataReady", "value": "ValueOut", "to": "Sel1.ValueB"})";
    auto panel = panel::Panel::fromJson(panelJson(controls, wires, R"({"block": "Gen1"})"));
    (void)panel->runner().run({.iterations = 1});
    auto* select = panel->find("Sel1");
    // The output is read by property name, as a host would do it, and must be an array before its
    // data can be taken.
    const automation::Variant out = select->get("ValueOut");
    ASSERT_TRUE(out.isArray());
    EXPECT_EQ(out.array().data<double>()[1], 2.0) << "SelectB false: the signal as it came";
    // The switch is changed between runs, and a second run carries the choice to ValueOut: sample
    // 1 goes from 2 to -2.
    select->put("SelectB", automation::Variant(true));
    (void)panel->runner().run({.iterations = 1});
    EXPECT_EQ(select->get("ValueOut").array().data<double>()[1], -2.0) << "SelectB true: filtered";
}

} // namespace
} // namespace korvex::testing
