// The widget as a user drives it: clicks, drags that leave the widget, Tab and arrows, Alt
// and a mnemonic from anywhere in the window, and a control that goes in the middle of it.
#include "core/control/control_base.h"
#include "core/gfx/geometry.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "discrete/toggle_switch.h"
#include "gauges/knob.h"
#include "gauges/slider.h"
#include "qt/palette_scheme.h"
#include "qt/property_dialog.h"
#include "qt_test_support.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace korvex;
using korvex::automation::Ref;
using namespace korvex::qt;
using namespace korvex::qt::testing;

// Drives ControlWidget with Qt events and checks the outcome from several sides: the typed control
// behind it (controlOf), its late-bound properties (get) and the events it raised (eventSpy,
// eventNames). Qt Test runs the private slots one by one and each builds its own widgets, so they
// share no state. A slot ending in _data supplies the rows for the slot it is named after.
class ControlWidgetTest : public QObject {
    Q_OBJECT

private:
    // Divides as integers, so 0..97 gives 48.
    static QPoint centreOf(const gfx::Rect& r) {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Key presses and focus checks need an active window, so this waits for the activation.
    // QVERIFY returns from this helper alone: on a failure the test is marked as failed, but the
    // calling slot goes on.
    static void showActive(QWidget& window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private slots:
    void createsByProgIdOrFailsWithTheReason() {
        ControlWidget led("KORVEX.LedCtrl");
        QVERIFY(led.isValid());
        QCOMPARE(led.sizeHint(), QSize(32, 32));
        // An unknown name still gives a widget object: it is invalid, its error text starts with
        // the code in hex, and put() returns false.
        ControlWidget none("KORVEX.NoSuchCtrl");
        QVERIFY(!none.isValid());
        QVERIFY(none.errorString().startsWith("0x80040154"));
        QVERIFY(!none.put("Value", 1));
    }

    void lateBoundAccessByNameAndPath() {
        ControlWidget knob("KORVEX.KnobCtrl");
        QCOMPARE(knob.sizeHint(), QSize(97, 97));
        // A dotted path goes through the Pointer object to its Value. 3.5 has an exact binary
        // form, so passing through double and float does not alter it.
        QVERIFY(knob.put("Pointer.Value", 3.5));
        QCOMPARE(knob.get("Pointer.Value").toFloat(), 3.5f);
        QVERIFY(knob.put("Caption", QStringLiteral("&Trim")));
        QCOMPARE(knob.get("Caption").toString(), QStringLiteral("&Trim"));
        // A refused value leaves the old one in place: after the 7 is turned down, BorderStyle
        // still reads 0.
        QVERIFY(!knob.put("BorderStyle", 7));
        QVERIFY2(knob.errorString().startsWith("0x800A017C"), qPrintable(knob.errorString()));
        QCOMPARE(knob.get("BorderStyle").toInt(), 0);
        QVERIFY(!knob.get("NoSuchMember").isValid());

        // Stored forms come back as the same control.
        const QByteArray stream = knob.saveStream();
        std::unique_ptr<ControlWidget> copy(ControlWidget::fromStream("KORVEX.KnobCtrl", stream));
        QVERIFY(copy->isValid());
        QCOMPARE(copy->get("Caption").toString(), QStringLiteral("&Trim"));
        std::unique_ptr<ControlWidget> fromBag(
            ControlWidget::fromBag("KORVEX.KnobCtrl", knob.saveBag()));
        QCOMPARE(fromBag->get("Caption").toString(), QStringLiteral("&Trim"));
        // Unreadable data is expected to yield a widget as well, not null, since the next lines
        // ask it for the error.
        std::unique_ptr<ControlWidget> broken(ControlWidget::fromStream("KORVEX.KnobCtrl", "junk"));
        QVERIFY(!broken->isValid());
        QVERIFY(!broken->errorString().isEmpty());
    }

    void aClickOnTheLeverFlipsTheSwitchAndEmitsTheEvent() {
        ControlWidget widget("KORVEX.ToggleSwitchCtrl");
        showActive(widget);
        QSignalSpy spy = eventSpy(widget);
        auto& toggle = controlOf<discrete::CToggleSwCtrl>(widget);
        QVERIFY(!toggle.leverRegion().empty());
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(1, 1)); // beside the lever
        QVERIFY(!toggle.value());
        QVERIFY(!eventNames(spy).contains("ToggleStateChanged(false)"));

        QTest::mouseClick(&widget, Qt::LeftButton, {},
                          centreOf(toggle.leverRegion().boundingBox()));
        QVERIFY(toggle.value());
        QVERIFY2(eventNames(spy).contains("ToggleStateChanged(true)"),
                 qPrintable(eventNames(spy).join(' ')));
        QCOMPARE(widget.get("Value").toBool(), true);
        QCOMPARE(widget.cursor().shape(), Qt::BitmapCursor); // the press cursor over the lever
    }

    void aDoubleClickFlipsASwitchOnceAndOpensNoPages_data() {
        // Qt 6 delivers the second press of a double click and then the double-click event;
        // other platforms replace the second press by it.
        QTest::addColumn<QList<QEvent::Type>>("sequence");
        using E = QEvent;
        QTest::newRow("second press, then double click")
            << QList<E::Type>{E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonPress,
                              E::MouseButtonDblClick, E::MouseButtonRelease};
        QTest::newRow("double click instead of the second press")
            << QList<E::Type>{E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonDblClick,
                              E::MouseButtonRelease};
    }

    // Runs once for each row. A single flip takes the switch from false to true; if the second
    // press or the double-click event flipped it again, value() would end at false and two
    // ToggleStateChanged events would be counted.
    void aDoubleClickFlipsASwitchOnceAndOpensNoPages() {
        QFETCH(QList<QEvent::Type>, sequence);
        ControlWidget widget("KORVEX.ToggleSwitchCtrl");
        showActive(widget);
        QSignalSpy spy = eventSpy(widget);
        auto& toggle = controlOf<discrete::CToggleSwCtrl>(widget);
        const auto pagesOpened = std::make_shared<bool>(false); // the watch may outlive a failure
        // Records and closes a dialog if one opens, so that a failure does not leave the test
        // stuck in a modal loop.
        whenModal(
            [pagesOpened](QWidget* modal) {
                *pagesOpened = true;
                modal->close();
            },
            15); // done before the wait below ends
        const QPointF lever = centreOf(toggle.leverRegion().boundingBox());
        quint64 time = 100000;
        for (QEvent::Type type : sequence) {
            // A mouse event names the button that caused it and the buttons still down afterwards;
            // on a release the left one is no longer among these.
            const bool up = type == QEvent::MouseButtonRelease;
            QMouseEvent event(type, lever, widget.mapToGlobal(lever), Qt::LeftButton,
                              up ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            // The times are made up, 100040, 100080 and so on to 100200 in the row of five events,
            // so the spacing does not depend on how fast the test runs.
            event.setTimestamp(time += 40); // well inside the double-click interval
            QApplication::sendEvent(&widget, &event);
        }
        QTest::qWait(300);
        QVERIFY(toggle.value());
        QCOMPARE(eventNames(spy).filter("ToggleStateChanged").size(), 1);
        QVERIFY2(eventNames(spy).contains("DblClick"), qPrintable(eventNames(spy).join(' ')));
        QVERIFY(!*pagesOpened);

        // A click after the double click is a click again.
        QTest::mouseClick(&widget, Qt::LeftButton, {},
                          centreOf(toggle.leverRegion().boundingBox()));
        QVERIFY(!toggle.value());
    }

    // In user mode this input would act: the same drag turns the knob in
    // aKnobDragKeepsTrackingOutsideTheWidget, and Alt+P flips the switch in the mnemonic test. In
    // design mode the values must stay and no event may come, while a double click opens the
    // property dialog.
    void inDesignModeNoInputReachesTheControlAndADoubleClickOpensItsPages() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* knob = new ControlWidget("KORVEX.KnobCtrl");
        auto* pump = new ControlWidget("KORVEX.ToggleSwitchCtrl");
        QVERIFY(pump->put("Caption", QStringLiteral("&Pump")));
        // The layout is installed on the window, so addWidget makes the window the parent, which
        // deletes both widgets at the end.
        layout->addWidget(knob);
        layout->addWidget(pump);
        knob->setUserMode(false);
        pump->setUserMode(false);
        showActive(window);
        QSignalSpy knobEvents = eventSpy(*knob);
        QSignalSpy pumpEvents = eventSpy(*pump);
        auto& typedKnob = controlOf<gauges::CKnobCtrl>(*knob);
        const float start = typedKnob.pointer().value();
        const QPoint centre = centreOf(typedKnob.grabRegion().boundingBox());
        QTest::mousePress(knob, Qt::LeftButton, {}, centre);
        QTest::mouseMove(knob, QPoint(-150, centre.y()));
        QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(-150, centre.y()));
        knob->setFocus();
        QTest::keyClick(knob, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(knob, Qt::Key_P, Qt::AltModifier); // the switch's mnemonic
        QCOMPARE(typedKnob.pointer().value(), start);
        QVERIFY(!controlOf<discrete::CToggleSwCtrl>(*pump).value());
        QVERIFY2(knobEvents.isEmpty(), qPrintable(eventNames(knobEvents).join(' ')));
        QVERIFY(pumpEvents.isEmpty());

        const auto pagesOpened = std::make_shared<bool>(false);
        // Set up before the double click: the property dialog runs its own event loop, so whatever
        // closes it has to be waiting already. The cast tells that dialog from another modal
        // window.
        whenModal([pagesOpened](QWidget* modal) {
            *pagesOpened = qobject_cast<PropertyDialog*>(modal) != nullptr;
            modal->close();
        });
        QTest::mouseDClick(knob, Qt::LeftButton, {}, centre);
        QTRY_VERIFY(*pagesOpened);
        QCOMPARE(typedKnob.pointer().value(), start);
    }

    void editedTellsOfAPersonsChangeNotOfPut() {
        ControlWidget widget("KORVEX.ToggleSwitchCtrl");
        showActive(widget);
        QSignalSpy edits(&widget, &ControlWidget::edited);
        // put() turns the switch on without counting as an edit, so the later click on the lever
        // takes it to false and the count to 1, and Space brings the count to 2.
        QVERIFY(widget.put("Value", true));
        QTest::mouseMove(&widget, QPoint(1, 1));
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(1, 1)); // beside the lever
        QCOMPARE(edits.count(), 0);
        auto& toggle = controlOf<discrete::CToggleSwCtrl>(widget);
        QTest::mouseClick(&widget, Qt::LeftButton, {},
                          centreOf(toggle.leverRegion().boundingBox()));
        QCOMPARE(edits.count(), 1);
        QVERIFY(!toggle.value());
        widget.setFocus();
        QTest::keyClick(&widget, Qt::Key_Space);
        QCOMPARE(edits.count(), 2);
    }

    // The moves after the press lie outside the widget and must still reach the control. The
    // expected values spread 0..10 over 260 degrees, clockwise from 220: left is 40 degrees on, 40
    // * 10 / 260 = 1.54; straight up is 130 on, 5; right is 220 on, 8.46.
    void aKnobDragKeepsTrackingOutsideTheWidget() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* widget = new ControlWidget("KORVEX.KnobCtrl");
        layout->addWidget(widget);
        showActive(window);
        QSignalSpy spy = eventSpy(*widget);
        auto& knob = controlOf<gauges::CKnobCtrl>(*widget);
        const QPoint centre = centreOf(knob.grabRegion().boundingBox());

        QTest::mousePress(widget, Qt::LeftButton, {}, centre);
        // Left of the widget: 180 degrees, 40 of the 260 from MinAngle 220.
        QTest::mouseMove(widget, QPoint(-150, centre.y()));
        QCOMPARE(knob.pointer().value(), 40.0f * 10 / 260);
        // Above it: straight up, the middle of the dial.
        QTest::mouseMove(widget, QPoint(centre.x(), -150));
        QCOMPARE(knob.pointer().value(), 5.0f);
        // Far right.
        QTest::mouseMove(widget, QPoint(widget->width() + 200, centre.y()));
        QCOMPARE(knob.pointer().value(), 220.0f * 10 / 260);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(widget->width() + 200, centre.y()));
        QVERIFY(eventNames(spy).filter("KnobRotate").size() >= 3);

        // Released, a move no longer turns it.
        QTest::mouseMove(widget, QPoint(-150, centre.y()));
        // Still the 8.46 of the last move to the right; a drag that had not ended would have gone
        // back to 1.54.
        QCOMPARE(knob.pointer().value(), 220.0f * 10 / 260);
    }

    void tabReachesTheSliderAndAltArrowsMoveIt() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit;
        auto* slider = new ControlWidget("KORVEX.sliderCtrl");
        layout->addWidget(edit);
        layout->addWidget(slider);
        showActive(window);
        edit->setFocus();
        // Tab follows the window's focus chain, where the slider comes after the edit. The chain
        // has just these two stops, so the Tab at the end of the test wraps round to the edit.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(slider->hasFocus());
        auto& control = controlOf<gauges::CsliderCtrl>(*slider);
        QVERIFY(control.window()->hasFocus()); // the control's window has the focus too

        // Compares directions and not amounts, so the test does not depend on the step size: two
        // steps up must raise the value, and one down must bring it below that peak.
        const float start = control.pointer().value();
        QTest::keyClick(slider, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(slider, Qt::Key_Up, Qt::AltModifier);
        const float up = control.pointer().value();
        QVERIFY2(up > start, qPrintable(QString::number(up)));
        QTest::keyClick(slider, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(control.pointer().value() < up);
        QTest::keyClick(slider, Qt::Key_Tab);
        QVERIFY(edit->hasFocus()); // Tab leaves the control again
    }

    // The & in a caption marks the key, so "&Pump" answers to Alt+P and "&Gain" to Alt+G. The two
    // controls react differently: the switch flips and leaves the focus where it was, the slider
    // takes the focus. The last Alt+P, sent from the slider, flips the switch back to false.
    void altMnemonicReachesAnUnfocusedSwitchFromAnywhereInTheWindow() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit;
        auto* pump = new ControlWidget("KORVEX.ToggleSwitchCtrl");
        auto* gain = new ControlWidget("KORVEX.sliderCtrl");
        QVERIFY(pump->put("Caption", QStringLiteral("&Pump")));
        QVERIFY(gain->put("Caption", QStringLiteral("&Gain")));
        layout->addWidget(edit);
        layout->addWidget(pump);
        layout->addWidget(gain);
        showActive(window);
        edit->setFocus();

        QTest::keyClick(edit, Qt::Key_P, Qt::AltModifier);
        QVERIFY(controlOf<discrete::CToggleSwCtrl>(*pump).value());
        QVERIFY(edit->hasFocus());         // a switch's mnemonic flips it where it is
        QCOMPARE(edit->text(), QString()); // the key the switch took typed nothing

        // From another control: the slider's mnemonic gives it the focus.
        pump->setFocus();
        QTest::keyClick(pump, Qt::Key_G, Qt::AltModifier);
        QVERIFY(gain->hasFocus());
        QTest::keyClick(gain, Qt::Key_P, Qt::AltModifier);
        QVERIFY(!controlOf<discrete::CToggleSwCtrl>(*pump).value());
    }

    // Renders the knob twice, through the widget and on a headless desktop, with the same value,
    // border, size and colours. A setting changed on one side has to be changed on the other, or
    // the images may differ.
    void theWidgetShowsTheHeadlessRenderPixelForPixel() {
        ControlWidget widget("KORVEX.KnobCtrl");
        QVERIFY(widget.put("Pointer.Value", 3));
        QVERIFY(widget.put("BorderStyle", 2));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        widget.clearFocus(); // the headless control below has no focus rectangle
        QCoreApplication::processEvents();
        const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The same control in a window of the headless desktop, composited.
        window::Desktop desktop({97, 97});
        host::HeadlessContainer container(&desktop);
        Ref<control::ControlBase> knob = registry::ClassTable::instance().create("KORVEX.KnobCtrl");
        knob->setSite(container.createSite("Knob1"));
        knob->resetState();
        knob->put("BorderStyle", 2);
        window::Window& w = desktop.createWindow({.rect = {0, 0, 97, 97}});
        knob->attachWindow(&w);
        gauges::CKnobCtrl& typed = static_cast<gauges::CKnobCtrl&>(*knob);
        typed.pointer().setValue(3);
        // With the system colours of the widget's palette.
        const gfx::Bitmap expected = [&] {
            // The scheme object lives until the lambda returns, so both the drawing and the
            // compositing have to happen in here.
            const ScopedScheme scheme(schemeOf(widget.palette()));
            desktop.pump();
            return desktop.composite();
        }();
        knob->attachWindow(nullptr);

        QCOMPARE(shown.size(), QSize(expected.width(), expected.height()));
        // Counts on past the first difference, so that a failure tells how many pixels are off.
        // The top byte is set to ff on both sides, so 0x00102030 and 0xff102030 compare as equal.
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                differing +=
                    (shown.pixel(x, y) | 0xff000000u) != (expected.pixel(x, y) | 0xff000000u);
        QCOMPARE(differing, 0);
    }

    void aControlDestroyedWhileCapturedOrInItsOwnEventDoesNotCrash() {
        auto* widget = new ControlWidget("KORVEX.KnobCtrl");
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        auto& knob = controlOf<gauges::CKnobCtrl>(*widget);
        const QPoint centre = centreOf(knob.grabRegion().boundingBox());
        QTest::mousePress(widget, Qt::LeftButton, {}, centre);
        // Makes sure that the drag is under way; otherwise the delete below would not test a
        // captured mouse.
        QVERIFY(knob.window()->hasCapture());
        delete widget; // mid-drag

        // A slot that deletes the widget from inside the control's own event.
        QPointer<ControlWidget> second = new ControlWidget("KORVEX.ToggleSwitchCtrl");
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.data()));
        // The slot deletes its own sender while the signal is still being emitted, so the code
        // that emits it must not touch the widget afterwards.
        connect(second.data(), &ControlWidget::controlEvent, second.data(),
                [&second](const QString& name, const QVariantList&) {
                    if (name == "ToggleStateChanged") delete second.data();
                });
        auto& toggle = controlOf<discrete::CToggleSwCtrl>(*second);
        // Only the press is sent: the widget is expected to be gone when it returns, so a release
        // would have no receiver. The QPointer turning null shows that the slot ran.
        QTest::mousePress(second.data(), Qt::LeftButton, {},
                          centreOf(toggle.leverRegion().boundingBox()));
        QVERIFY(second.isNull());
    }
};

// Supplies a main() with a QApplication, which widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ControlWidgetTest)
#include "control_widget_test.moc"
