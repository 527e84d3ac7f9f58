// A panel document live, driven as a person drives it: it runs continuously, Run/Pause and
// Ctrl+R stop and resume it, a knob turned in the window changes the run, Ctrl+S saves a
// person's edit, closing asks only when a person changed something, and design mode runs
// nothing and passes no input to the controls.
#include "discrete/toggle_switch.h"
#include "gauges/knob.h"
#include "panel/panel.h"
#include "qt/panel_view.h"
#include "qt/property_dialog.h"
#include "qt_test_support.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace korvex;
using namespace korvex::qt;
using namespace korvex::qt::testing;

namespace {

// A switch that lights a Led; no run rate, so the view runs at its default one.
constexpr const char* kSwitchPanel = R"({
  "format": "korvex-panel", "version": 1, "title": "Pump", "size": [200, 120],
  "controls": [
    {"name": "Pump", "progId": "KORVEX.ToggleSwitchCtrl", "rect": [10, 10, 44, 76]},
    {"name": "Running", "progId": "KORVEX.LedCtrl", "rect": [100, 20, 48, 48]}
  ],
  "wires": [{"from": "Pump.DataReady", "value": "Value", "to": "Running.Value"}],
  "sources": [{"block": "Pump"}],
  "run": {"iterations": 3}
})";

// A file that cannot be opened reads as empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Integer division drops the half pixel: edges at 10 and 45 give 27.
QPoint centreOf(const gfx::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Panel::load reports a refused document by throwing; this turns that into false, so that a check
// can use it.
bool loads(const QString& path) {
    try {
        return panel::Panel::load(path.toStdString()) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

// Answers the next message box with `button`, recording its text.
void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    // Call this before the step that opens the box, because that step does not return until the
    // box is answered. The lambda keeps the bare `text` pointer, so the string must live until
    // then, and `button` must be one the box offers. A modal widget of another kind is left alone.
    whenModal([button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        if (text != nullptr) *text = box->text();
        box->button(button)->click();
    });
}

} // namespace

// Each slot opens its own view; only the temporary folder is shared. Most checks come in pairs
// that differ in one thing: a run alone against a person's edit, a saved edit against an unsaved
// one, run mode against design mode.
class PanelViewTest : public QObject {
    Q_OBJECT

private:
    // The folder and what was written to it are deleted with the test object, so the examples in
    // the source tree are never the files being edited.
    QTemporaryDir folder_;

    // Returns the path of a fresh, writable copy, or an empty string when the copy fails.
    // QFile::copy does not overwrite, and two slots ask for process_monitor.json, so an earlier
    // copy is removed first.
    QString copyOfExample(const QString& name) {
        const QString path = folder_.filePath(name);
        QFile::remove(path);
        if (!QFile::copy(QStringLiteral(KORVEX_SOURCE_DIR "/examples/panels/") + name, path))
            return {};
        // A copy takes over the permissions of its source. From a read-only source tree it could
        // not be saved to without this.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    // The file is closed when `file` goes out of scope, so the text is on disk before the caller
    // opens the returned path. An empty path means that it could not be opened for writing.
    QString writeDocument(const QString& name, const char* json) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        file.write(json);
        return path;
    }

    // Takes over the view and hands it back once its window is active, which shortcuts and
    // keyboard focus need. The result is null when the window does not become active in time, so
    // callers check it before anything else.
    static std::unique_ptr<PanelView> shown(PanelView* view) {
        view->show();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view)) return nullptr;
        return std::unique_ptr<PanelView>(view);
    }

    // Finds the widget by its object name, which is the control's name in the document; null when
    // there is none.
    static ControlWidget* control(PanelView& view, const char* name) {
        return view.canvas()->findChild<ControlWidget*>(name);
    }

    // Gives the button drawn for the action, so that a test can click it as a person does instead
    // of triggering the action directly.
    static QWidget* toolButton(PanelView& view, QAction* action) {
        return view.findChild<QToolBar*>("tools")->widgetForAction(action);
    }

    // The lever's place is asked of the control inside the widget, so the click still lands on it
    // if the drawing or the size changes.
    static void flipSwitch(ControlWidget& widget) {
        const auto& toggle = controlOf<discrete::CToggleSwCtrl>(widget);
        QTest::mouseClick(&widget, Qt::LeftButton, {},
                          centreOf(toggle.leverRegion().boundingBox()));
    }

    // Turns the knob by a drag from its centre to the left of the widget.
    static void turnKnob(ControlWidget& knob) {
        const auto& typed = controlOf<gauges::CKnobCtrl>(knob);
        const QPoint centre = centreOf(typed.grabRegion().boundingBox());
        QTest::mousePress(&knob, Qt::LeftButton, {}, centre);
        // The target is 150 pixels beyond the widget's left edge at the height of the centre, so
        // the pointer ends exactly to the left whatever the knob's size. The value expected in
        // aKnobTurnedInTheWindowChangesTheRun rests on that direction.
        QTest::mouseMove(&knob, QPoint(-150, centre.y()));
        QTest::mouseRelease(&knob, Qt::LeftButton, {}, QPoint(-150, centre.y()));
    }

private slots:
    // QtTest runs this before the other slots and runs none of them if it fails, so they can rely
    // on the folder.
    void initTestCase() { QVERIFY(folder_.isValid()); }

    void placesTheControlsAndRunsContinuouslyAtTheDefaultRate() {
        // The document asks for 5 iterations and gives no rate: the window runs on at 20/s.
        const QString path = copyOfExample("process_monitor.json");
        auto view = shown(new PanelView(path));
        QVERIFY(view);
        ControlWidget* led = control(*view, "Led1");
        QVERIFY(led != nullptr);
        const panel::PanelControl* entry = view->panel().entry("Led1");
        // The widget must lie on the canvas exactly where the document's rectangle puts it, with
        // no scaling or offset.
        QCOMPARE(led->geometry(), QRect(entry->rect.left, entry->rect.top, entry->rect.width(),
                                        entry->rect.height()));
        QCOMPARE(view->rate(), PanelView::kDefaultRate);
        QVERIFY(view->isRunning());
        // More than 8 iterations is past the 5 the document asks for, so the count in the file
        // does not end a live run. At 20 a second this takes about half a second of the 3 allowed.
        QTRY_VERIFY_WITH_TIMEOUT(view->panel().runner().report().iterations > 8, 3000);
        QVERIFY(view->panel().runner().report().ok());
        // The whole panel in sight: no scroll bars on a screen that holds it.
        QVERIFY(!view->scrollArea()->horizontalScrollBar()->isVisible());
        QVERIFY(!view->scrollArea()->verticalScrollBar()->isVisible());
        // Equal sizes mean that the viewport neither cuts the panel off nor leaves a strip beside
        // it.
        QCOMPARE(view->scrollArea()->viewport()->size(), view->canvas()->size());
    }

    void aPanelLargerThanTheScreenGetsScrollBars() {
        auto view = shown(PanelView::fromJson(R"({"format": "korvex-panel", "version": 1,
            "size": [2000, 1200],
            "controls": [{"name": "Far", "progId": "KORVEX.LedCtrl", "rect": [1900, 1100, 48, 48]}]})"));
        QVERIFY(view);
        const QSize screen = view->screen()->availableSize();
        // The window stops at the screen's free area instead of growing to the 2000 x 1200 of the
        // panel.
        QVERIFY(view->width() <= screen.width() && view->height() <= screen.height());
        QVERIFY(view->scrollArea()->horizontalScrollBar()->isVisible());
        QVERIFY(view->scrollArea()->verticalScrollBar()->isVisible());
        view->scrollArea()->ensureWidgetVisible(control(*view, "Far"));
        // Far starts at x 1900, beyond the right edge of the window, so bringing it into sight
        // must move the bar away from 0.
        QVERIFY(view->scrollArea()->horizontalScrollBar()->value() > 0);
    }

    void runPauseAndCtrlRStopAndResumeTheRun() {
        auto view = shown(PanelView::fromJson(kSwitchPanel));
        QVERIFY(view);
        QWidget* button = toolButton(*view, view->runAction());
        QVERIFY(button != nullptr);
        QTRY_VERIFY(view->panel().runner().report().iterations > 2);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!view->isRunning());
        // The action's text names what the next click does, so it reads Run while the view is
        // paused.
        QCOMPARE(view->runAction()->text(), QStringLiteral("Run"));
        const int paused = view->panel().runner().report().iterations;
        // At the default 20 iterations a second, 200 ms would bring about four more, enough to
        // show a run that had not stopped.
        QTest::qWait(200);
        QCOMPARE(view->panel().runner().report().iterations, paused);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(view->isRunning());
        QTRY_VERIFY(view->panel().runner().report().iterations > paused);

        // Each Ctrl+R turns the run over: the first, sent to the window, stops it, and the second,
        // sent to the switch, starts it again.
        QTest::keyClick(view.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!view->isRunning());
        QTest::keyClick(control(*view, "Pump"), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(view->isRunning()); // also with the focus on a control
    }

    void aKnobTurnedInTheWindowChangesTheRun() {
        const QString path = copyOfExample("frequency_analyser.json");
        auto view = shown(new PanelView(path));
        QVERIFY(view);
        ControlWidget* knob = control(*view, "Knob1");
        ControlWidget* generator = control(*view, "Gen1");
        QTRY_VERIFY(view->panel().runner().report().iterations > 0);
        // 125 is the frequency before the knob is touched. It is read after the first iteration,
        // so it is the value the run works with.
        QCOMPARE(generator->get("Frequency").toDouble(), 125.0);

        turnKnob(*knob);
        const double turned = knob->get("Pointer.Value").toDouble();
        // 500 * 40 / 260 is about 76.9, well away from the 125 at the start, so a drag that did
        // nothing cannot pass. The half unit of tolerance allows for whole pixels.
        QVERIFY2(std::abs(turned - 500.0 * 40 / 260) < 0.5, qPrintable(QString::number(turned)));
        // The generator gets the value with a later iteration, so this waits; the value must then
        // match the knob's.
        QTRY_COMPARE(generator->get("Frequency").toDouble(), turned);
        // A drag in the window counts as a person's edit; values that only the run changes do not,
        // as the next slot shows.
        QVERIFY(view->isEdited());
        QVERIFY(view->isWindowModified());
        view->setRunning(false);
    }

    void closingAfterARunAloneAsksNothingAndWritesNothing() {
        const QString path = copyOfExample("process_monitor.json");
        const QByteArray before = readAll(path);
        auto view = shown(new PanelView(path));
        QVERIFY(view);
        QTRY_VERIFY(view->panel().runner().report().iterations > 5); // values arrived
        // The flag is shared with the lambda, which may still be waiting for a modal widget when
        // this slot has returned.
        const auto asked = std::make_shared<bool>(false);
        whenModal(
            [asked](QWidget* modal) {
                *asked = true;
                modal->close();
            },
            20);
        QVERIFY(view->close());
        // The wait gives a late question time to appear before the flag is read.
        QTest::qWait(300);
        QVERIFY(!*asked);
        QCOMPARE(readAll(path), before);
    }

    void closingAfterAnEditAsksSaveDiscardOrCancel() {
        const QString path = writeDocument("ask.json", kSwitchPanel);
        const QByteArray before = readAll(path);
        auto view = shown(new PanelView(path));
        QVERIFY(view);
        flipSwitch(*control(*view, "Pump"));
        QVERIFY(view->isEdited());

        // Cancel: the window stays, the file is as it was.
        QString question;
        // The answer is set up first because close() blocks while its question is open.
        answerNextBox(QMessageBox::Cancel, &question);
        QVERIFY(!view->close());
        QCOMPARE(question, QStringLiteral("The panel has changes."));
        QVERIFY(view->isVisible());
        QCOMPARE(readAll(path), before);

        // Save: written, then closed.
        answerNextBox(QMessageBox::Save);
        QVERIFY(view->close());
        auto reloaded = panel::Panel::load(path.toStdString());
        // The file is loaded afresh, so this reads what was written and not the state of the view.
        // The cast relies on the document giving Pump the toggle switch's progId.
        QVERIFY(static_cast<discrete::CToggleSwCtrl*>(reloaded->find("Pump"))->value());
        // The first view is destroyed before another one opens the same file.
        view.reset();

        // Discard: closed, the file untouched.
        const QByteArray saved = readAll(path);
        auto again = shown(new PanelView(path));
        QVERIFY(again);
        // The saved file has the switch on, so this click turns it off. Had Discard written
        // anything, the bytes compared below would differ.
        flipSwitch(*control(*again, "Pump"));
        QVERIFY(again->isEdited());
        answerNextBox(QMessageBox::Discard);
        QVERIFY(again->close());
        QCOMPARE(readAll(path), saved);
    }

    void ctrlSSavesAndThenClosingAsksNothing() {
        const QString path = writeDocument("pump.json", kSwitchPanel);
        auto view = shown(new PanelView(path));
        QVERIFY(view);
        ControlWidget* pump = control(*view, "Pump");
        flipSwitch(*pump);
        QVERIFY(controlOf<discrete::CToggleSwCtrl>(*pump).value());
        QVERIFY(view->isEdited());
        // The run carries the switch to the Led.
        QTRY_VERIFY(control(*view, "Running")->get("Value").toBool());

        // The key goes to the switch and not to the window, so the shortcut must also work while a
        // control has the focus.
        QTest::keyClick(pump, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!view->isEdited());
        QVERIFY(!view->isWindowModified());
        auto reloaded = panel::Panel::load(path.toStdString());
        // One click from off leaves the switch on, and the file must say so.
        QVERIFY(static_cast<discrete::CToggleSwCtrl*>(reloaded->find("Pump"))->value());

        const auto asked = std::make_shared<bool>(false);
        whenModal(
            [asked](QWidget* modal) {
                *asked = true;
                modal->close();
            },
            20);
        QVERIFY(view->close());
        QTest::qWait(300);
        QVERIFY(!*asked);
    }

    void aPanelWithoutAFileClosesWithoutAsking() {
        auto view = shown(PanelView::fromJson(kSwitchPanel));
        QVERIFY(view);
        QVERIFY(view->documentPath().isEmpty());
        flipSwitch(*control(*view, "Pump"));
        // The view does count as edited. What keeps close() from asking is that there is no
        // document path to save to.
        QVERIFY(view->isEdited());
        QVERIFY(view->close());

        // Save As gives it a file.
        auto named = shown(PanelView::fromJson(kSwitchPanel));
        const QString path = folder_.filePath("named.json");
        QVERIFY(named->saveAs(path));
        // Saving under a name also makes that file the view's document.
        QCOMPARE(named->documentPath(), path);
        QVERIFY(loads(path));
    }

    void designModeRunsNothingAndPassesNoInput() {
        const QString path = writeDocument("design.json", kSwitchPanel);
        // The second argument opens the view in design mode.
        auto view = shown(new PanelView(path, true));
        QVERIFY(view);
        QVERIFY(!view->isRunning());
        QVERIFY(!view->runAction()->isEnabled());
        ControlWidget* pump = control(*view, "Pump");
        QVERIFY(!pump->userMode());
        const auto& toggle = controlOf<discrete::CToggleSwCtrl>(*pump);
        const QPoint lever = centreOf(toggle.leverRegion().boundingBox());
        // The spy is in place before the first input, so it sees whatever event the click or the
        // keys might fire.
        QSignalSpy events = eventSpy(*pump);
        // This is the click that flipSwitch makes, at the same point of the lever. In a running
        // view it turns the switch on; here it must change nothing.
        QTest::mouseClick(pump, Qt::LeftButton, {}, lever);
        pump->setFocus();
        QTest::keyClick(pump, Qt::Key_Space);
        QTest::keyClick(pump, Qt::Key_P, Qt::AltModifier);
        QVERIFY(!toggle.value());
        QVERIFY2(events.isEmpty(), qPrintable(eventNames(events).join(' ')));
        QVERIFY(!view->isEdited());
        // Zero covers the whole time since the view opened, not just the time after the input.
        QCOMPARE(view->panel().runner().report().iterations, 0);

        // A double click opens the control's pages.
        const auto opened = std::make_shared<int>(0);
        whenModal([opened](QWidget* modal) {
            if (auto* dialog = qobject_cast<PropertyDialog*>(modal)) {
                ++*opened;
                dialog->reject();
            }
        });
        // The watch above is set up first, since the pages are modal. The check waits for the
        // count because the dialog may open after the double click has returned.
        QTest::mouseDClick(pump, Qt::LeftButton, {}, lever);
        QTRY_COMPARE(*opened, 1);
        // The presses within the double click must not reach the lever either.
        QVERIFY(!toggle.value());
    }

    void aDocumentThatDoesNotLoadSaysWhy() {
        const QString path =
            writeDocument("broken.json", R"({"format": "korvex-panel", "version": 1,
                "controls": [{"name": "X", "progId": "KORVEX.NoSuchCtrl"}]})");
        // The braces matter: the macro runs its argument as a statement, and PanelView(path) there
        // would declare a new variable called path instead of opening the file.
        QVERIFY_THROWS_EXCEPTION(std::exception, PanelView{path});
    }
};

// QTEST_MAIN supplies main() with an application object and runs the private slots in the order
// they are declared. The moc file is included after it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(PanelViewTest)
#include "panel_view_test.moc"
