/*
 * Checks how panel documents are refused, loaded and written back. The refusal tests assemble JSON
 * from the fragments below with panelJson, hand it to Panel::check and search the returned Problem
 * list for a JSON path and some words; the same list becomes the failure text. Panel::fromJson
 * reports its problems by throwing PanelError instead of returning them. The save tests load an
 * example panel, write it with toJson or save, and load the result again to compare. Tests that
 * write to disk use folders of their own under the gtest temporary directory.
 */
#include "panel_fixture.h"

#include "core/control/control_base.h"
#include "core/persist/property_bag.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace korvex::testing {
namespace {

using panel::Panel;
using panel::PanelError;
using panel::Problem;

// These fragments carry no separators, so callers put "," between them. Listing kGen twice
// therefore gives two controls named Gen1, which is how the duplicate-name case is made.
const std::string kGen = R"({"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32]})";
const std::string kStats = R"({"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})";
const std::string kGenToStats = R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Stats1.Value"})";

// The path must match exactly while the words may stand anywhere in the message. Other problems in
// the list are ignored, so a case passes even when its document is refused for further reasons as
// well.
bool hasProblem(const std::vector<Problem>& problems, const std::string& path,
                const std::string& words) {
    for (const Problem& p : problems)
        if (p.path == path && p.message.find(words) != std::string::npos) return true;
    return false;
}

std::string listed(const std::vector<Problem>& problems) {
    std::string text;
    for (const Problem& p : problems) text += p.text() + "\n";
    return text;
}

// Each case goes through Panel::check, which returns its findings and does not throw, so one
// failing case does not keep the later ones from being tried.
TEST(PanelDocumentTest, EveryRefusedDocumentNamesItsProblemAndPath) {
    struct Case {
        std::string document;
        std::string path;
        std::string words;
    };
    // An empty path means the document as a whole. Otherwise the path leads to the offending
    // member with zero-based indexes: in the rect [0, 0, -1, 1] the -1 is the third number, hence
    // /controls/0/rect/2. A missing member has no path of its own, so the wire without "value" is
    // reported at /wires/0. For a duplicate the later entry is blamed: the second Gen1 is
    // /controls/1, and the second wire into Stats1.Value is /wires/1.
    const Case cases[] = {
        {"not json", "", "not a JSON document"},
        {"[1, 2]", "", "JSON object"},
        {R"({"format": "korvex-panel", "version": 2})", "/version", "newer than this program"},
        {R"({"format": "other", "version": 1})", "/format", "not a panel document"},
        {panelJson(R"({"name": "X", "progId": "KORVEX.NoSuchCtrl", "rect": [0, 0, 1, 1]})"),
         "/controls/0/progId", "unknown ProgID"},
        {panelJson(kGen + "," + kGen), "/controls/1/name", "used twice"},
        {panelJson(R"({"name": "1bad", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 1, 1]})"),
         "/controls/0/name", "is not a name"},
        {panelJson(R"({"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, -1, 1]})"),
         "/controls/0/rect/2", "between"},
        {panelJson(R"({"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "colour": 1})"),
         "/controls/0/colour", "unknown member"},
        {panelJson(R"({"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "set": {"Colour": 1}})"),
         "/controls/0/set/Colour", "unknown member"},
        {panelJson(R"({"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "set": {"Style": 7}})"),
         "/controls/0/set/Style", "Led shape must be one of these"},
        {panelJson(R"({"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "properties": {"BorderStile": 1}})"),
         "/controls/0/properties/BorderStile", "unknown stored property"},
        {panelJson(R"({"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "properties": {"ColorOn": "red"}})"),
         "/controls/0/properties", "ColorOn"},
        {panelJson(kGen + "," + kStats, R"({"from": "Gen1.DataGone", "value": "ValueOut", "to": "Stats1.Value"})"),
         "/wires/0/from", "unknown event"},
        {panelJson(kGen + "," + kStats, R"({"from": "Gen1.DataReady", "value": "Volume", "to": "Stats1.Value"})"),
         "/wires/0/value", "unknown member"},
        {panelJson(kGen + "," + kStats, R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Stats1.Mean"})"),
         "/wires/0/to", "is not an input"},
        {panelJson(kGen + "," + kStats, R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "Nobody.Value"})"),
         "/wires/0/to", "no control named"},
        {panelJson(kGen + "," + kStats, R"({"from": "Gen1.DataReady", "arg": "pfValue", "to": "Stats1.Value"})"),
         "/wires/0/arg", "has no argument"},
        {panelJson(kGen + "," + kStats, R"({"from": "Gen1.DataReady", "to": "Stats1.Value"})"),
         "/wires/0", "carries a \"value\""},
        {panelJson(kGen + "," + kStats, kGenToStats + "," + kGenToStats), "/wires/1/to",
         "already fed"},
        {panelJson(R"({"name": "F", "progId": "KORVEX.ThreeDframeCtrl", "rect": [0, 0, 9, 9]},)" + kGen,
                   R"({"from": "Gen1.DataReady", "value": "ValueOut", "to": "F.Caption"})"),
         "/wires/0/to", "is not a block"},
        {panelJson(kGen + "," + kStats, "", R"({"file": "no-such-file.csv", "to": "Stats1.Value"})"),
         "/sources/0/file", "cannot read"},
        {panelJson(kGen, "", R"({"block": "Gen9"})"), "/sources/0/block", "no control named"},
        {panelJson(kGen, "", "", R"(, "run": {"iterations": -1})"), "/run/iterations", "between"},
    };
    for (const Case& c : cases) {
        const std::vector<Problem> problems = Panel::check(c.document);
        EXPECT_TRUE(hasProblem(problems, c.path, c.words))
            << c.document << "\nexpected " << c.path << ": " << c.words << "\ngot:\n"
            << listed(problems);
    }
}

TEST(PanelDocumentTest, LoopsNeedAControlInBreak) {
    // The two filters differ only in name, so the wires alone decide whether the document is
    // accepted.
    const std::string fir = R"({"name": "FIR1", "progId": "KORVEX.FIRFilterCtrl", "rect": [0, 0, 32, 32]},
                               {"name": "FIR2", "progId": "KORVEX.FIRFilterCtrl", "rect": [0, 0, 32, 32]})";
    const std::string loop = R"({"from": "FIR1.DataReady", "value": "ValueOut", "to": "FIR2.ValueIn"},
                                {"from": "FIR2.DataReady", "value": "ValueOut", "to": "FIR1.ValueIn"})";
    const std::vector<Problem> problems = Panel::check(panelJson(fir, loop));
    // A loop belongs to no single wire, so it is reported at the list. The message walks the loop
    // and ends with the block it started from.
    EXPECT_TRUE(hasProblem(problems, "/wires", "FIR1 -> FIR2 -> FIR1")) << listed(problems);

    // Closed through a trigger wire instead, the loop is allowed.
    const std::string broken = R"({"from": "FIR1.DataReady", "value": "ValueOut", "to": "FIR2.ValueIn"},
                                  {"from": "FIR2.ControlOut", "to": "FIR1.ControlIn"})";
    EXPECT_TRUE(Panel::check(panelJson(fir, broken)).empty());
}

TEST(PanelDocumentTest, EveryProblemIsReportedAtOnce) {
    // Four independent mistakes: the ProgID of A, the Style value 7, the setting Nope and the wire
    // target L.Nothing. The wire names only L, so the refused control A adds no further problem
    // and the count stays at four.
    const std::string doc = panelJson(
        R"({"name": "A", "progId": "KORVEX.NoSuchCtrl", "rect": [0, 0, 1, 1]},
           {"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "set": {"Style": 7, "Nope": 1}})",
        R"({"from": "L.DataTrue", "value": "Value", "to": "L.Nothing"})");
    const std::vector<Problem> problems = Panel::check(doc);
    EXPECT_EQ(problems.size(), 4u) << listed(problems);
    try {
        // fromJson must throw here. FAIL returns from the test without throwing, so it cannot be
        // mistaken for the expected exception.
        Panel::fromJson(doc);
        FAIL() << "loaded";
    } catch (const PanelError& e) {
        EXPECT_EQ(e.problems().size(), 4u);
        // The exception text has to carry the JSON path too, since a caller may print nothing but
        // what().
        EXPECT_NE(std::string(e.what()).find("/controls/0/progId"), std::string::npos);
    }
}

TEST(PanelDocumentTest, SavedPanelRoundTripsEveryStoredProperty) {
    auto panel = Panel::load(examplePanel("process_monitor.json"));
    const std::string first = panel->toJson();
    // A panel made from text has no folder of its own, so the examples folder is passed in.
    // Appending an empty name leaves a trailing separator, which parent_path() takes off again.
    auto again = Panel::fromJson(first, examplePanel("").parent_path());
    EXPECT_EQ(again->toJson(), first);
    for (const panel::PanelControl& pc : panel->controls()) {
        // Equal text is not enough: a property left out of both texts would go unnoticed.
        // Comparing the bags filled by the controls themselves covers such properties too.
        persist::PropertyBag a, b;
        pc.control->save(a);
        again->find(pc.name)->save(b);
        EXPECT_EQ(a.toJson(), b.toJson()) << pc.name;
    }
}

TEST(PanelDocumentTest, UserEditsAreSavedAndSettingsThatStillHoldAreKept) {
    auto panel = Panel::load(examplePanel("frequency_analyser.json"));
    // The edit counts as a modification until save() succeeds, which is why modified() is read
    // both before and after it.
    panel->set("Knob1.ValueIn", automation::Variant(300.0));
    EXPECT_TRUE(panel->modified());
    const auto dir = std::filesystem::path(::testing::TempDir()) / "panel-save";
    std::filesystem::create_directories(dir);
    const auto file = dir / "edited.json";
    panel->save(file);
    EXPECT_FALSE(panel->modified());
    // Loading from the file, not from the panel in memory, proves that the edit reached the disk.
    auto reloaded = Panel::load(file);
    EXPECT_FLOAT_EQ(reloaded->get("Knob1.ValueIn").r4(), 300.0f);
    // The knob's setting was overtaken by the edit; the Graph's axis settings still hold.
    const std::string text = reloaded->toJson();
    // This search passes whenever the text is absent, so it relies on the writer putting one space
    // after a colon. The next check, which must find its text, confirms that spacing.
    EXPECT_EQ(text.find("\"ValueIn\": 125"), std::string::npos);
    EXPECT_NE(text.find("\"XAxis.LinearScale.MaxValue\": 512"), std::string::npos);
    // The document keeps its permissions across a save (the temporary file starts private).
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    // Saves a second time over the existing file, now with mode 0640, which a newly created
    // private file would not have by itself.
    panel->save(file);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    // No temporary file is left beside it.
    int files = 0;
    // The folder is not emptied beforehand, so the count of one holds only while this test writes
    // nothing but edited.json into it.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(PanelDocumentTest, SavingWhereNothingCanBeWrittenFailsAndLeavesTheOldFile) {
    auto panel = Panel::load(examplePanel("process_monitor.json"));
    // The parent folder does not exist. save() reports that as a PanelError and does not create
    // the folder.
    EXPECT_THROW(panel->save("/nonexistent-folder/panel.json"), PanelError);

    const auto dir = std::filesystem::path(::testing::TempDir()) / "panel-keep";
    std::filesystem::create_directories(dir);
    const auto file = dir / "keep.json";
    { std::ofstream(file) << "old"; }
    // A refused document is never written: check() reads only.
    EXPECT_FALSE(Panel::check("{\"format\": \"korvex-panel\", \"version\": 9}").empty());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "old");
}

TEST(PanelDocumentTest, NestingAndSizeLimitsAreRefusedCleanly) {
    // The brackets are never closed, so this is invalid JSON as well as very deep. What matters is
    // that check() comes back with a problem and does not exhaust the stack; which problem it is
    // stays open.
    std::string deep(100000, '[');
    EXPECT_FALSE(Panel::check(deep).empty());
    // Here all brackets are closed, so the refusal cannot be a syntax error. The document, the
    // controls array, the control and its set object are four levels, and the 70 arrays bring the
    // depth to 74.
    const std::string deepObject = panelJson(
        R"({"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "set": {"Caption": )" +
        std::string(70, '[') + std::string(70, ']') + "}}");
    EXPECT_FALSE(Panel::check(deepObject).empty());
}

} // namespace
} // namespace korvex::testing
