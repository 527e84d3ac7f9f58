// korvex-edit's window through real gestures on the offscreen platform: a control placed from
// the palette, a drag that snaps to another control's edge, a wire drawn from port to port, a
// refused wire, run and stop in place, save, and a refused document that changes nothing.
#include "editor/class_palette.h"
#include "editor/design_canvas.h"
#include "editor/diagram_view.h"
#include "editor/editor_window.h"
#include "panel/panel.h"
#include "qt/panel_view.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using korvex::qt::editor::DesignCanvas;
using korvex::qt::editor::DiagramView;
using korvex::qt::editor::EditorWindow;

namespace {

// KORVEX_SOURCE_DIR must expand to a string literal, because it is joined to the path at compile
// time. The slots only open this document. The one that saves writes to a temporary folder, so the
// shared data stays as it was.
const QString kFilterLab = QStringLiteral(KORVEX_SOURCE_DIR "/tests/editing/data/filter_lab.json");

} // namespace

// Each slot builds its own EditorWindow, so no document, selection or undo history passes from one
// to the next. A failed QVERIFY or QCOMPARE returns from its slot at once, which is why a pointer
// is checked before the lines that use it.
class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void placesFromThePalette() {
        EditorWindow window;
        window.show();
        window.palette()->searchBox()->setText(QStringLiteral("led"));
        QCOMPARE(window.palette()->current(), QStringLiteral("KORVEX.LedCtrl"));
        // The pointer's place on the canvas decides where Return puts the control: x 40 here is
        // the left edge of 40 checked below. The move has to come before the key.
        QTest::mouseMove(window.canvas(), QPoint(40, 50));
        QTest::keyClick(window.palette()->searchBox(), Qt::Key_Return);
        const auto* led = window.model().control("Led1");
        QVERIFY(led != nullptr);
        QCOMPARE(led->rect.left, 40);
        // No size was given, so 32 is the width a new Led gets. The snapping test counts on it: a
        // Led placed at 200 ends at 232.
        QCOMPARE(led->rect.width(), 32);
        QCOMPARE(window.canvas()->selection(), QStringList{"Led1"});
        QVERIFY(window.isWindowModified());
    }

    void dragMovesAndSnapsToAnEdge() {
        EditorWindow window;
        window.show();
        // The order of the two placements sets the names: the Led at (200, 100) becomes Led1, the
        // one at (16, 16) becomes Led2.
        QVERIFY(window.place(QStringLiteral("KORVEX.LedCtrl"), QPoint(200, 100)));
        QVERIFY(window.place(QStringLiteral("KORVEX.LedCtrl"), QPoint(16, 16)));
        DesignCanvas* canvas = window.canvas();
        // Led2 dragged so its left edge lands 3 pixels right of Led1's right edge (232).
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 20));
        // The press at (20, 20) is 4 pixels inside Led2's corner at (16, 16). Moving by (219, 41)
        // would put that corner at (235, 57), so the left edge comes within 3 pixels of 232 while
        // the top has no edge to meet and falls to the grid.
        QTest::mouseMove(canvas, QPoint(20 + 219, 20 + 41));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(20 + 219, 20 + 41));
        const auto* led2 = window.model().control("Led2");
        QCOMPARE(led2->rect.left, 232); // the other's edge, not 235
        QCOMPARE(led2->rect.top, 56);   // the grid: 16 + 41 = 57 -> 56
        // The undo text shows that the drag went onto the undo stack as a move of the control that
        // was dragged.
        QCOMPARE(QString::fromStdString(window.model().undoStack().undoText()),
                 QStringLiteral("Move Led2"));
        // Arrow keys nudge one pixel.
        QTest::keyClick(canvas, Qt::Key_Right);
        // The control is looked up again after the edit. 233 also shows that a nudge is not pulled
        // back to the edge at 232, one pixel away.
        QCOMPARE(window.model().control("Led2")->rect.left, 233);
    }

    void drawsAWireFromPortToPort() {
        EditorWindow window;
        window.show();
        QVERIFY(window.openFile(kFilterLab));
        // The diagram's page has to be in front, and the window exposed, before mouse events are
        // sent to it.
        window.views()->setCurrentIndex(1);
        DiagramView* diagram = window.diagram();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // This asks about a wire without adding it. Exactly one problem means that the occupied
        // input is the only objection, so the same pair can be drawn once the existing wire is
        // gone.
        QVERIFY(window.model()
                    .wireProblems(DiagramView::wireFor(
                        window.model(),
                        *diagram->port("Cmp1", "StateChanged", DiagramView::Port::Kind::Event),
                        *diagram->port("Led1", "Value",
                                       DiagramView::Port::Kind::Input)))
                    .size() == 1); // Led1.Value is fed already
        // The existing wire goes, then a new one is drawn by mouse.
        QVERIFY(window.runEdit([&] { window.model().removeWire(7); }));
        // The ports are looked up after the removal, and their positions are copied into a and b,
        // so the gesture does not depend on these pointers while the diagram changes.
        const auto* from = diagram->port("Cmp1", "StateChanged", DiagramView::Port::Kind::Event);
        const auto* to = diagram->port("Led1", "Value", DiagramView::Port::Kind::Input);
        QVERIFY(from && to);
        const QPoint a = from->at, b = to->at;
        QTest::mousePress(diagram, Qt::LeftButton, {}, a);
        QTest::mouseMove(diagram, (a + b) / 2);
        QTest::mouseMove(diagram, b);
        QTest::mouseRelease(diagram, Qt::LeftButton, {}, b);
        const auto& wires = window.model().document().wires;
        // A new wire goes to the end of the list, so back() is the one just drawn.
        QCOMPARE(QString::fromStdString(korvex::panel::endpointText(wires.back().from)),
                 QStringLiteral("Cmp1.StateChanged"));
        // The gesture names two ports and no argument; bState was filled in for the event.
        QCOMPARE(QString::fromStdString(wires.back().arg), QStringLiteral("bState"));
        // A pair the loader refuses is not taken, and the reason is shown.
        const std::size_t count = wires.size();
        // This wire would close a loop, the reason looked for in the message below.
        const QPoint out = diagram->port("Sel1", "ValueOut", DiagramView::Port::Kind::Output)->at;
        const QPoint in = diagram->port("Gen1", "Frequency", DiagramView::Port::Kind::Input)->at;
        QTest::mousePress(diagram, Qt::LeftButton, {}, out);
        QTest::mouseMove(diagram, in);
        QTest::mouseRelease(diagram, Qt::LeftButton, {}, in);
        QCOMPARE(window.model().document().wires.size(), count);
        QVERIFY2(window.lastMessage().contains("loop"), qPrintable(window.lastMessage()));
    }

    void runsInPlaceAndKeepsOrDropsTheRun() {
        EditorWindow window;
        window.show();
        QVERIFY(window.openFile(kFilterLab));
        // The document's text before any run is the measure for both halves: equal after a dropped
        // run, different after a kept one, equal again after one undo.
        const std::string before = window.model().toJson();
        window.startRun();
        QVERIFY(window.runningView() != nullptr);
        QVERIFY(window.runningView()->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(window.runningView()->panel().runner().report().iterations >= 2,
                                 5000);
        window.runningView()->panel().set("Knob1.ValueIn", korvex::automation::Variant(0.3));
        window.stopRun(false);
        QVERIFY(window.runningView() == nullptr);
        QCOMPARE(window.model().toJson(), before);
        window.startRun();
        window.runningView()->panel().set("Knob1.ValueIn", korvex::automation::Variant(0.3));
        // One iteration is made by hand, so the new knob value passes through the run without
        // waiting for the timer.
        window.runningView()->panel().runner().iterate();
        window.stopRun(true);
        QVERIFY(window.model().toJson() != before);
        QVERIFY(window.model().modified());
        // A single undo takes back everything the kept run brought into the document.
        QVERIFY(window.model().undo());
        QCOMPARE(window.model().toJson(), before);
    }

    void savesAndRefusesBadDocuments() {
        QTemporaryDir folder;
        EditorWindow window;
        window.show();
        QVERIFY(window.openFile(kFilterLab));
        QVERIFY(window.place(QStringLiteral("KORVEX.DVMCtrl"), QPoint(300, 10)));
        QVERIFY(window.isWindowModified());
        const QString path = folder.filePath("lab.json");
        QVERIFY(window.saveAs(path));
        QVERIFY(!window.isWindowModified());
        QVERIFY(korvex::panel::Panel::checkFile(path.toStdString()).empty());
        // A save that cannot be written keeps the editor unsaved.
        QVERIFY(window.place(QStringLiteral("KORVEX.LedCtrl"), QPoint(300, 100)));
        // This answers prompts in place of a message box. It stays set to Cancel to the end of the
        // slot, so it also answers the closing question in the last check.
        window.answerPrompt = [](const QString&) { return int(QMessageBox::Cancel); };
        // The path is a folder, which cannot be opened for writing as a file, so the save has to
        // fail.
        QVERIFY(!window.saveAs(folder.path()));
        QVERIFY(window.isWindowModified());
        QVERIFY(window.lastMessage().startsWith("Not saved"));
        // A refused document shows its problems and changes nothing.
        const std::string kept = window.model().toJson();
        const QString bad = folder.filePath("bad.json");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before openFile reads it.
        std::ofstream(bad.toStdString())
            << R"({"format": "korvex-panel", "version": 1, "controls": [
                 {"name": "A", "progId": "KORVEX.NoSuchCtrl", "rect": [0, 0, 9, 9]}]})";
        QVERIFY(!window.openFile(bad));
        QCOMPARE(window.model().toJson(), kept);
        QVERIFY(window.problemsList()->count() >= 1);
        // The text proves that the document was read and refused for its ProgID; a mere Cancel at
        // a prompt would leave no such entry.
        QVERIFY(window.problemsList()->item(0)->text().contains("unknown ProgID"));
        // Closing asks; Cancel keeps the window.
        QVERIFY(!window.mayDiscardChanges());
    }
};

QTEST_MAIN(EditorTest)
#include "editor_window_tests.moc"
