/*
 * Tests the editing model of a panel document by comparing its serialized JSON before and after
 * edits. Most tests open the filter lab, edit it through DocumentModel and then look at the
 * document, the undo text or the exact bytes from toJson, so a stray change anywhere in the
 * document shows up. Refused edits must throw PanelError and leave no trace. The SavedModel tests
 * work in a temporary folder and check what saving does to the modified flag, the path, relative
 * file names and the undo history.
 */
#include "editing_fixture.h"

#include "panel/editing/class_catalog.h"
#include "panel/panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace korvex::panel::editing {
namespace {

using testing::filterLab;
using ::testing::HasSubstr;

std::vector<std::string> names(std::initializer_list<const char*> list) {
    // The iterators point to const char*, and such pointers do not convert to std::string, so the
    // braces pick the vector's range constructor and not a list of two strings.
    return {list.begin(), list.end()};
}

// "A.Event" -> "B.Input" carrying `value` or the event's argument `arg`.
WireEntry wire(std::string_view from, std::string_view to, std::string value = {},
               std::string arg = {}) {
    WireEntry w;
    // Both endpoint texts must parse, since the results are dereferenced without a check.
    w.from = *parseEndpoint(from);
    w.to = *parseEndpoint(to);
    w.value = std::move(value);
    w.arg = std::move(arg);
    return w;
}

struct EditCase {
    // Becomes the test's name through the generator at the end of the suite, so it must be unique
    // and made of letters and digits, as GoogleTest requires.
    const char* what;
    // Runs once per test; redo has to restore the result from the history without calling it
    // again.
    std::function<void(DocumentModel&)> edit;
};

// Each edit changes the document; undo gives back the very bytes, redo the edited bytes, and
// the edited document still loads and runs.
class EveryEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(EveryEdit, UndoesAndRedoesByteForByte) {
    DocumentModel model = filterLab();
    const std::string before = model.toJson();
    GetParam().edit(model);
    const std::string after = model.toJson();
    // An edit that changed nothing would pass the undo and redo comparisons below without testing
    // them.
    EXPECT_NE(after, before);
    EXPECT_TRUE(model.modified());
    EXPECT_FALSE(model.undoStack().undoText().empty());
    // One undo must be enough: an edit that recorded two steps would fail the byte comparison that
    // follows.
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.toJson(), before);
    // The flag follows the history: back at the opened state the document counts as unmodified,
    // although a redo is still waiting.
    EXPECT_FALSE(model.modified());
    ASSERT_TRUE(model.redo());
    EXPECT_EQ(model.toJson(), after);
    EXPECT_TRUE(Panel::check(after).empty()) << after;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EveryEdit,
    ::testing::Values(
        EditCase{"add",
                 [](DocumentModel& m) {
                     m.addControl("KORVEX.DVMCtrl", {300, 10});
                 }},
        EditCase{"move",
                 [](DocumentModel& m) {
                     m.moveControls(names({"Knob1", "Led1"}), 5, -3);
                 }},
        EditCase{"resize",
                 [](DocumentModel& m) {
                     m.setRect("Graph1", {230, 50, 500, 280});
                 }},
        EditCase{"alignLeft",
                 [](DocumentModel& m) {
                     m.align(names({"Knob1", "Led1"}), Alignment::Left);
                 }},
        EditCase{"alignMiddles",
                 [](DocumentModel& m) {
                     m.align(names({"Knob1", "Graph1"}), Alignment::VerticalCentres);
                 }},
        EditCase{"distribute",
                 [](DocumentModel& m) {
                     m.distribute(names({"Graph1", "Gen1", "FIR1"}), Axis::Horizontal);
                     // Changed bytes alone would not show where FIR1 ended up, so its left edge is
                     // checked too: 42 + 78 = 120.
                     EXPECT_EQ(m.control("FIR1")->rect.left, 42 + 78);
                 }},
        EditCase{"forward",
                 [](DocumentModel& m) { m.restack(names({"Gen1"}), Stacking::Forward); }},
        EditCase{"back", [](DocumentModel& m) { m.restack(names({"Graph1"}), Stacking::ToBack); }},
        EditCase{"front",
                 [](DocumentModel& m) {
                     m.restack(names({"Gen1", "FIR1"}), Stacking::ToFront);
                 }},
        EditCase{"tabOrder",
                 [](DocumentModel& m) {
                     m.setTabOrder(names({"Led1", "Switch1", "Knob1"}));
                 }},
        EditCase{"rename", [](DocumentModel& m) { m.rename("FIR1", "LowPass"); }},
        EditCase{"delete", [](DocumentModel& m) { m.remove(names({"Sel1"})); }},
        EditCase{"paste",
                 [](DocumentModel& m) {
                     // The originals stay in the document, so the pasted pair cannot keep the
                     // names Gen1 and FIR1.
                     m.paste(m.copy(names({"Gen1", "FIR1"})), gfx::Point{0, 250});
                 }},
        EditCase{"setPath",
                 [](DocumentModel& m) {
                     m.setProperty("Graph1", "Caption", automation::Variant("Out"));
                 }},
        EditCase{
            "replacePath",
            [](DocumentModel& m) { m.setProperty("Cmp1", "threshold", automation::Variant(0.5)); }},
        EditCase{"clearPath", [](DocumentModel& m) { m.removeSetting("Knob1", "Caption"); }},
        EditCase{"stored",
                 [](DocumentModel& m) { m.setStoredProperty("Led1", "BorderStyle", "1"); }},
        EditCase{"unwire", [](DocumentModel& m) { m.removeWire(7); }},
        EditCase{"rewire",
                 [](DocumentModel& m) {
                     // An input takes one wire, so the old wire goes before the new one is added.
                     // The macro joins both edits into one step, which the single undo in the test
                     // body relies on.
                     m.beginMacro("Rewire");
                     m.removeWire(7);
                     m.addWire(wire("Cmp1.StateChanged", "Led1.Value", "", "bState"));
                     m.endMacro();
                 }},
        EditCase{"transform",
                 [](DocumentModel& m) { m.setWireTransform(8, WireTransform::Bins, 2.0); }},
        EditCase{"source", [](DocumentModel& m) { m.removeSource(2); }},
        EditCase{"settings",
                 [](DocumentModel& m) {
                     // setPanelSettings takes the whole struct, so the edit starts from the
                     // document's present settings and changes two fields; a fresh struct would
                     // not carry the others over.
                     PanelSettings s = settingsOf(m.document());
                     s.title = "Lab";
                     s.run.rate = 50;
                     m.setPanelSettings(s);
                 }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DocumentModel, UndoesAChainOfEditsBackToTheOpenedBytes) {
    DocumentModel model = filterLab();
    const std::string opened = model.toJson();
    // states[k] holds the bytes after k edits and states[0] the opened document, so four edits
    // give five states.
    std::vector<std::string> states{opened};
    model.addControl("KORVEX.LedCtrl", {300, 200});
    states.push_back(model.toJson());
    model.rename("Led2", "Alarm2");
    states.push_back(model.toJson());
    model.paste(model.copy(names({"Cmp1", "Led1"})));
    states.push_back(model.toJson());
    model.remove(names({"Sel1", "Gen1"}));
    states.push_back(model.toJson());
    // Undoing step k must give states[k - 1]: at k = 4 the removed Sel1 and Gen1 come back, at k =
    // 1 the opened bytes return.
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(model.undo());
        EXPECT_EQ(model.toJson(), states[k - 1]) << "undoing step " << k;
    }
    // A fifth undo finds nothing, which shows that each of the four edits recorded one step and
    // that opening the file recorded none.
    EXPECT_FALSE(model.undo());
    for (std::size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(model.redo());
        EXPECT_EQ(model.toJson(), states[k]);
    }
}

TEST(DocumentModel, NewControlsTakeTheirClassSizeAndAFreeName) {
    DocumentModel model;
    EXPECT_EQ(model.addControl("KORVEX.LedCtrl", {5, 6}), "Led1");
    // The ProgID is matched without regard to case, and the new name comes from the class, not
    // from the spelling passed in.
    EXPECT_EQ(model.addControl("korvex.ledctrl", {50, 6}), "Led2");
    EXPECT_EQ(model.addControl("KORVEX.KnobCtrl", {0, 0}), "Knob1");
    EXPECT_EQ(model.addControl("KORVEX.ToggleSwitchCtrl", {0, 0}), "ToggleSwitch1");
    // A Rect holds left, top, right and bottom. At 15 twips to the pixel, 480 twips are 32 pixels,
    // so a Led placed at 5, 6 ends at 37, 38; the knob's 1455 twips are 97 pixels.
    EXPECT_EQ(model.control("Led1")->rect, (gfx::Rect{5, 6, 37, 38}));  // 480 twips
    EXPECT_EQ(model.control("Knob1")->rect, (gfx::Rect{0, 0, 97, 97})); // 1455 twips
    EXPECT_EQ(model.control("ToggleSwitch1")->rect, (gfx::Rect{0, 0, 36, 63}));
    EXPECT_EQ(model.undoStack().undoText(), "Add ToggleSwitch1");
    // Three refusals follow: an unknown class, a name that differs from Led1 only in case, and a
    // name that begins with a digit. The count at the end shows that none of them left a control
    // behind.
    EXPECT_THROW(model.addControl("KORVEX.NoSuchCtrl", {0, 0}), PanelError);
    EXPECT_THROW(model.addControl("KORVEX.LedCtrl", {0, 0}, "led1"), PanelError); // taken
    EXPECT_THROW(model.addControl("KORVEX.LedCtrl", {0, 0}, "9lives"), PanelError);
    EXPECT_EQ(model.document().controls.size(), 4u);
}

TEST(DocumentModel, CatalogKnowsTheBlocksPorts) {
    const ClassCatalog& catalog = ClassCatalog::instance();
    const ClassEntry* select = catalog.find("KORVEX.SelectCtrl");
    ASSERT_NE(select, nullptr);
    // ElementsAre fixes the order of the ports as well as their names.
    EXPECT_THAT(select->inputs, ::testing::ElementsAre("ControlIn", "ValueA", "ValueB", "SelectB"));
    EXPECT_THAT(select->outputs, ::testing::ElementsAre("ValueOut"));
    EXPECT_EQ(select->dataEvent, "DataReady");
    EXPECT_FALSE(select->visibleAtRunTime);
    const ClassEntry* knob = catalog.find("KORVEX.KnobCtrl");
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(knob->hasInput("ValueIn"));
    // Contains leaves room for further outputs, unlike the exact list checked for the Select
    // block.
    EXPECT_THAT(knob->outputs, ::testing::Contains("ValueOut"));
    EXPECT_TRUE(knob->visibleAtRunTime);
    const ClassEntry* frame = catalog.find("KORVEX.ThreeDframeCtrl");
    ASSERT_NE(frame, nullptr);
    // A class can be in the catalog without being a block; the frame has no inputs to wire.
    EXPECT_FALSE(frame->block);
    EXPECT_TRUE(frame->inputs.empty());
}

TEST(DocumentModel, RenameCarriesWiresAndSources) {
    DocumentModel model = filterLab();
    // The lookup ignores case, and the undo text below uses the document's own spelling, Knob1,
    // not the caller's.
    model.rename("knob1", "Cutoff");
    const PanelDocument& doc = model.document();
    // The indices are positions in filter_lab.json: the sixth control, the fifth wire and the
    // second source. Reordering that file means changing them here. A wire or source that kept the
    // old name would refer to a control that no longer exists.
    EXPECT_EQ(doc.controls[5].name, "Cutoff");
    EXPECT_EQ(doc.wires[4].from.control, "Cutoff");
    EXPECT_EQ(doc.sources[1].block, "Cutoff");
    EXPECT_EQ(model.undoStack().undoText(), "Rename Knob1 to Cutoff");
    const std::string renamed = model.toJson();
    // GEN1 collides with Gen1 because names are compared without regard to case, and a space is
    // not allowed in a name.
    EXPECT_THROW(model.rename("Cutoff", "GEN1"), PanelError);
    EXPECT_THROW(model.rename("Cutoff", "has space"), PanelError);
    EXPECT_EQ(model.toJson(), renamed);
}

TEST(DocumentModel, DeleteTakesTheControlsWiresAndSources) {
    DocumentModel model = filterLab();
    model.remove(names({"Sel1", "Switch1"}));
    const PanelDocument& doc = model.document();
    EXPECT_EQ(doc.findControl("Sel1"), nullptr);
    for (const WireEntry& w : doc.wires) {
        EXPECT_NE(w.from.control, "Sel1");
        EXPECT_NE(w.to.control, "Sel1");
        EXPECT_NE(w.from.control, "Switch1");
    }
    EXPECT_EQ(doc.wires.size(), 11u - 5u); // Sel1's five, one of them Switch1's
    ASSERT_EQ(doc.sources.size(), 2u);
    EXPECT_EQ(model.undoStack().undoText(), "Delete 2 controls");
}

TEST(DocumentModel, PasteRenamesAndKeepsOnlyTheWiresAmongTheCopied) {
    DocumentModel model = filterLab();
    const std::string clip = model.copy(names({"Cmp1", "Led1", "FIR1"}));
    const std::vector<std::string> pasted = model.paste(clip, gfx::Point{300, 10});
    EXPECT_THAT(pasted, ::testing::ElementsAre("FIR2", "Cmp2", "Led2"));
    const PanelDocument& doc = model.document();
    // Document order is kept: FIR1 comes before Cmp1 and Led1.
    const ControlEntry* fir2 = doc.findControl("FIR2");
    ASSERT_NE(fir2, nullptr);
    EXPECT_EQ(fir2->rect, (gfx::Rect{300, 10, 332, 42}));
    // The group keeps its layout: the shift of 250 that takes FIR1 from 50 to 300 also takes Led1
    // from 70 to 320.
    EXPECT_EQ(doc.findControl("Led2")->rect.left, 70 + 300 - 50);
    EXPECT_EQ(fir2->settings.size(), 3u); // its properties came along
    std::vector<std::string> newWires;
    // The lab has 11 wires and pasted ones are appended, so index 11 is the first new one. The
    // wire from Cmp1 to Led1 has both ends in the clip and is carried over under the new names;
    // wires that lead out of the copied group are dropped.
    for (std::size_t i = 11; i < doc.wires.size(); ++i)
        newWires.push_back(endpointText(doc.wires[i].from) + ">" + endpointText(doc.wires[i].to));
    EXPECT_THAT(newWires, ::testing::ElementsAre("Cmp2.DataReady>Led2.Value"));
    // Pasting twice names the second copy on from the first.
    EXPECT_THAT(model.paste(clip), ::testing::ElementsAre("FIR3", "Cmp3", "Led3"));
    EXPECT_THROW(model.paste("{not json"), PanelError);
}

TEST(DocumentModel, RefusedWiresSayWhyAndChangeNothing) {
    DocumentModel model = filterLab();
    const std::string before = model.toJson();
    struct Case {
        WireEntry wire;
        // Part of the message, looked for both in the first reported problem and in the exception
        // text.
        const char* reason;
    };
    // The FFT1 case closes a ring: the generator feeds the FIR, Select and FFT in turn, so a data
    // wire from FFT1 back to Gen1.Frequency would make Gen1 depend on its own output.
    const Case cases[] = {
        {wire("Knob1.DataReady", "Gen1.Caption", "ValueOut"), "unknown member \"Caption\""},
        {wire("Knob1.DataReady", "FIR1.ValueIn", "ValueOut"), "is already fed by another wire"},
        {wire("Cmp1.DataReady", "Sel1.ValueA", "ValueOut"), "is already fed"},
        {wire("FFT1.DataReady", "Gen1.Frequency", "Output"),
         "the wires form a loop without a ControlIn wire to break it"},
        {wire("Knob1.DataReady", "Graph1.Caption", "ValueOut"), "is not an input of"},
        {wire("Knob1.NoEvent", "Gen1.Frequency", "ValueOut"), "unknown event"},
        {wire("Knob1.DataReady", "Gen1.Frequency"), "a data wire carries a \"value\""},
        {wire("Nobody.DataReady", "Gen1.Frequency", "ValueOut"), "no control named"},
    };
    for (const Case& c : cases) {
        // The check without an edit and the edit itself must agree, so each wire is first put to
        // wireProblems and then to addWire.
        const std::vector<std::string> reasons = model.wireProblems(c.wire);
        ASSERT_FALSE(reasons.empty()) << c.reason;
        EXPECT_THAT(reasons.front(), HasSubstr(c.reason));
        try {
            model.addWire(c.wire);
            // Reached when addWire does not throw. ADD_FAILURE records the failure without leaving
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "taken: " << c.reason;
        } catch (const PanelError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
        EXPECT_EQ(model.toJson(), before);
    }
    EXPECT_FALSE(model.undoStack().canUndo());
    // A loop through a trigger wire is broken by its ControlIn and is taken.
    EXPECT_THAT(model.wireProblems(wire("FFT1.ControlOut", "FIR1.ControlIn")),
                ::testing::IsEmpty());
    // Being a trigger wire is not enough: the same event is accepted for FIR1 but refused for
    // Gen1, a source block.
    EXPECT_THAT(model.wireProblems(wire("FFT1.ControlOut", "Gen1.ControlIn")),
                ::testing::ElementsAre(HasSubstr("a source block is triggered by each iteration")));
}

TEST(DocumentModel, RefusedPropertyKeepsTheDocument) {
    DocumentModel model = filterLab();
    const std::string before = model.toJson();
    try {
        // The value 7 is not among the allowed border styles, and the message has to say so in
        // readable words.
        model.setProperty("Led1", "BorderStyle", automation::Variant(7));
        FAIL() << "BorderStyle 7 taken";
    } catch (const PanelError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Border style must be one of"));
    }
    EXPECT_THROW(model.setProperty("Led1", "NoSuchMember", automation::Variant(1)), PanelError);
    EXPECT_THROW(model.setStoredProperty("Led1", "NoSuchStored", "1"), PanelError);
    // The text is valid JSON but an array, which is refused just like an unknown name.
    EXPECT_THROW(model.setStoredProperties("Led1", "[1, 2]"), PanelError);
    EXPECT_THROW(model.setProperty("Nobody", "Caption", automation::Variant("x")), PanelError);
    EXPECT_EQ(model.toJson(), before);
    EXPECT_FALSE(model.modified());
}

TEST(DocumentModel, MacroIsOneUndoStep) {
    DocumentModel model = filterLab();
    const std::string before = model.toJson();
    model.beginMacro("Place an alarm");
    // The wire is built from the name addControl returns, since the number in it depends on the
    // Leds already in the document.
    const std::string led = model.addControl("KORVEX.LedCtrl", {120, 200});
    model.addWire(wire("Cmp1.StateChanged", led + ".Value", "", "bState"));
    model.endMacro();
    // Two edits were made, but the stack counts one step and shows the macro's title instead of
    // the edits' own texts.
    EXPECT_EQ(model.undoStack().count(), 1u);
    EXPECT_EQ(model.undoStack().undoText(), "Place an alarm");
    model.undo();
    EXPECT_EQ(model.toJson(), before);
}

TEST(DocumentModel, OpeningARefusedDocumentThrowsEveryProblem) {
    // Two independent faults: A has an unknown class, and the wire leads to a member that B lacks.
    // Loading has to collect both instead of stopping at the first.
    const std::string bad = R"({"format": "korvex-panel", "version": 1,
      "controls": [{"name": "A", "progId": "KORVEX.NoSuch", "rect": [0, 0, 10, 10]},
                   {"name": "B", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 10, 10]}],
      "wires": [{"from": "B.DataReady", "value": "Value", "to": "B.Nothing"}]})";
    try {
        DocumentModel::fromJson(bad);
        FAIL() << "refused document opened";
    } catch (const PanelError& e) {
        EXPECT_GE(e.problems().size(), 2u);
        EXPECT_THAT(e.what(), HasSubstr("unknown ProgID"));
    }
}

class SavedModel : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvex-editing-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left its folder behind under the same name.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "sub");
    }
    void TearDown() override {
        // The error_code overloads keep a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path folder_;
};

TEST_F(SavedModel, SavedDocumentRunsAndIsClean) {
    DocumentModel model = filterLab();
    model.setProperty("Knob1", "ValueIn", automation::Variant(0.2));
    const std::filesystem::path file = folder_ / "lab.json";
    model.save(file);
    EXPECT_FALSE(model.modified());
    EXPECT_EQ(model.path(), file);
    EXPECT_EQ(testing::readText(file), model.toJson());
    // The panel is loaded from the file, not from the model, so the run shows that the saved bytes
    // are complete on their own.
    auto panel = Panel::load(file);
    const RunReport report = panel->runner().run({.iterations = 3});
    EXPECT_TRUE(report.ok()) << report.text();
    EXPECT_EQ(report.iterations, 3);
    // The saved state is now the reference: undoing the knob's value returns to the opened
    // document, yet it counts as modified because the file holds 0.2.
    model.undo();
    EXPECT_TRUE(model.modified());
}

TEST_F(SavedModel, FailedSaveSaysWhyAndStaysModified) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    DocumentModel model = filterLab();
    model.moveControls(names({"Led1"}), 1, 1);
    // Read and execute permission let the folder be entered but not written, so the save cannot
    // create its file there.
    std::filesystem::permissions(folder_ / "sub", std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
    EXPECT_THROW(model.save(folder_ / "sub" / "lab.json"), PanelSaveError);
    EXPECT_TRUE(model.modified());
    // A failed save must not adopt the new path, or the model would claim a file that was never
    // written.
    EXPECT_NE(model.path(), folder_ / "sub" / "lab.json");
}

TEST_F(SavedModel, SaveIntoADirectoryNameFailsAndStaysModified) {
    DocumentModel model = filterLab();
    model.moveControls(names({"Led1"}), 1, 1);
    try {
        model.save(folder_ / "sub");
        FAIL() << "saved over a folder";
    } catch (const PanelSaveError& e) {
        // An error_code is true when it holds an error, so the exception must carry the system's
        // reason.
        EXPECT_TRUE(e.code());
    }
    EXPECT_TRUE(model.modified());
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "sub"));
}

TEST_F(SavedModel, SaveElsewhereRebasesReplayFilesAndUndoFollows) {
    {
        // The enclosing braces close the stream, so the samples are completely written before the
        // model refers to them.
        std::ofstream csv(folder_ / "samples.csv");
        for (int i = 0; i < 64; ++i)
            csv << i % 7 << "\n";
    }
    DocumentModel model = DocumentModel::fromJson(
        R"({"format": "korvex-panel", "version": 1,
            "controls": [{"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]}]})",
        folder_);
    // The file name is relative to the folder handed to fromJson, because this document has not
    // been saved anywhere yet.
    SourceEntry replay;
    replay.kind = SourceEntry::Kind::File;
    replay.file = "samples.csv";
    replay.blockSize = 16;
    replay.to = {"Stats1", "Value"};
    model.addSource(replay);
    model.moveControls(names({"Stats1"}), 4, 4);
    model.save(folder_ / "sub" / "replay.json");
    // Seen from sub, the same file lies one level up.
    EXPECT_EQ(model.document().sources[0].file, "../samples.csv");
    EXPECT_TRUE(Panel::checkFile(folder_ / "sub" / "replay.json").empty());
    model.undo(); // the move
    model.undo(); // the source
    // The redo adds a source that was recorded as "samples.csv" before the save. It must return as
    // "../samples.csv", so saving has to adjust the names kept in the history too; the old name
    // would be looked for in sub, which has no such file.
    model.redo();
    EXPECT_EQ(model.document().sources[0].file, "../samples.csv");
    EXPECT_TRUE(model.problems().empty());
}

} // namespace
} // namespace korvex::panel::editing
