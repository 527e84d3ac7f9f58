// The widget as a Qt citizen: palette colours, the disabled look, focus policy, size hint,
// wheel and navigation keys, accessibility.
#include "core/control/control_base.h"
#include "core/gfx/system_colors.h"
#include "gauges/knob.h"
#include "gauges/slider.h"
#include "qt_test_support.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QHBoxLayout>
#include <QPalette>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace korvex;
using namespace korvex::qt;
using namespace korvex::qt::testing;

namespace {

// Changes a ControlWidget from Qt's side, through palette, events, enabled state and
// accessibility, and reads the outcome back from the control's properties or from grabbed pixels.
// shownImage lets queued events run before it grabs, while sendWheel delivers its event before it
// returns, so pointerValue can be read straight after it. Checks use the QTRY macros where a
// result may arrive through the event loop and plain ones where it must be there at once. Each
// test builds its own widgets, so none depends on another's state.
QImage shownImage(QWidget& widget) {
    QCoreApplication::processEvents();
    // One fixed pixel format, so that whole images can be compared with each other.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(25, 25, 25));
    dark.setColor(QPalette::Text, Qt::white);
    // The face colour the corner pixel is checked against. It differs from Window and Base, so
    // picking the wrong role would show.
    dark.setColor(QPalette::Button, QColor(40, 44, 52));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return dark;
}

double pointerValue(ControlWidget& widget) {
    return widget.get("Pointer.Value").toDouble();
}

// The angle is in Qt's eighths of a degree: 120 is one notch of a common wheel, and positive turns
// away from the user. The pixel delta stays empty, so the angle is all the widget has to go by.
void sendWheel(QWidget& widget, int angle) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

} // namespace

class QtCitizenTest : public QObject {
    Q_OBJECT

private slots:
    void aDarkPaletteRecoloursSystemColoursButNotStoredOnes() {
        ControlWidget knob("KORVEX.KnobCtrl");
        QVERIFY(knob.put("FaceColor", QColor(255, 0, 0)));
        knob.show();
        QVERIFY(QTest::qWaitForWindowExposed(&knob));
        // The centre of the knob's grab region is a point on its face, where the stored FaceColor
        // shows.
        const gfx::Rect face = controlOf<gauges::CKnobCtrl>(knob).grabRegion().boundingBox();
        const QPoint centre((face.left + face.right) / 2, (face.top + face.bottom) / 2);
        const QPoint corner(2, 2); // the back colour: the system's button face
        const QImage light = shownImage(knob);
        QCOMPARE(light.pixelColor(corner), knob.palette().color(QPalette::Button));

        knob.setPalette(darkPalette());
        // Every retry grabs a new picture, so the recolouring may take a few rounds of events.
        QTRY_COMPARE(shownImage(knob).pixelColor(corner), QColor(40, 44, 52));
        const QImage dark = shownImage(knob);
        QCOMPARE(dark.pixelColor(centre), light.pixelColor(centre)); // stored red stays
        // Equality alone would also pass if both pictures were wrong in the same way, so the pixel
        // must really be red. The bound of 100 leaves room for shading.
        QVERIFY(dark.pixelColor(centre).red() > 100 && dark.pixelColor(centre).green() == 0);
        // The process scheme is untouched outside the widget's own work.
        QCOMPARE(gfx::sysColor(gfx::COLOR_BTNFACE), gfx::defaultSysColor(gfx::COLOR_BTNFACE));
        // A style sheet reaches it the same way.
        knob.setStyleSheet("background-color: rgb(10, 90, 10);");
        // The dark palette is still set, so this green can come from nowhere but the style sheet.
        QTRY_COMPARE(shownImage(knob).pixelColor(corner), QColor(10, 90, 10));
    }

    void disablingDrawsTheControlsDisabledLookWithoutAnEdit() {
        ControlWidget slider("KORVEX.sliderCtrl");
        QVERIFY(slider.put("Caption", "Gain"));
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        slider.clearFocus(); // disabling takes the focus and its rectangle away
        const QImage enabled = shownImage(slider);
        control::ControlBase& c = *slider.control();
        // Putting the caption may have marked the control as modified. Clearing the flag here, and
        // starting the spy after the put, ties the later checks to the enabling alone.
        c.setModifiedFlag(false);
        QSignalSpy edited(&slider, &ControlWidget::edited);

        slider.setEnabled(false);
        // The control's state must follow at once; the picture may come later.
        QVERIFY(!c.enabled());
        QVERIFY(!c.isModified());
        QTRY_VERIFY(shownImage(slider) != enabled);
        slider.setEnabled(true);
        QVERIFY(c.enabled());
        // Every pixel must be back as it was, which is why the focus had to go before the first
        // picture.
        QTRY_VERIFY(shownImage(slider) == enabled);
        // Counted before Enabled is put below, so this covers setEnabled in both directions and
        // nothing else.
        QCOMPARE(edited.count(), 0);

        // The other way: the control's Enabled disables the widget.
        QVERIFY(slider.put("Enabled", false));
        QTRY_VERIFY(!slider.isEnabled());
        QVERIFY(slider.put("Enabled", true));
        QTRY_VERIFY(slider.isEnabled());
    }

    void onlyControlsThatTakeKeysAreTabStops() {
        // StrongFocus takes the focus by Tab and by click, ClickFocus by click only, so the strip
        // chart can be focused but is no tab stop.
        const struct {
            const char* progId;
            Qt::FocusPolicy policy;
        } cases[] = {
            {"KORVEX.KnobCtrl", Qt::StrongFocus},
            {"KORVEX.sliderCtrl", Qt::StrongFocus},
            {"KORVEX.ToggleSwitchCtrl", Qt::StrongFocus},
            {"KORVEX.LedCtrl", Qt::NoFocus},
            {"KORVEX.DVMCtrl", Qt::NoFocus},
            {"KORVEX.AnalogMeterCtrl", Qt::NoFocus},
            {"KORVEX.BarMeterCtrl", Qt::NoFocus},
            {"KORVEX.GraphCtrl.1", Qt::NoFocus},
            {"KORVEX.ThreeDframeCtrl", Qt::NoFocus},
            {"KORVEX.StripChartCtrl.1", Qt::ClickFocus},
        };
        for (const auto& [progId, policy] : cases) {
            ControlWidget widget(progId);
            QVERIFY2(widget.isValid(), qPrintable(widget.errorString()));
            QVERIFY2(widget.focusPolicy() == policy, progId);
        }

        // The same rule in a real tab chain: the LED sits between two sliders, and one Tab must
        // pass over it. The layout gives the three widgets to the window, which deletes them.
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* first = new ControlWidget("KORVEX.sliderCtrl");
        auto* led = new ControlWidget("KORVEX.LedCtrl");
        auto* second = new ControlWidget("KORVEX.sliderCtrl");
        layout->addWidget(first);
        layout->addWidget(led);
        layout->addWidget(second);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // hasFocus() is true only in the active window.
        window.activateWindow();
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_VERIFY(second->hasFocus());
        QVERIFY(!led->hasFocus());
    }

    void sizeHintFollowsALongerCaptionAndALargerFont() {
        ControlWidget slider("KORVEX.sliderCtrl");
        QVERIFY(slider.put("Caption", "Gain"));
        // Lets the first caption settle, so the baseline is not taken from an older layout.
        QCoreApplication::processEvents();
        const QSize before = slider.sizeHint();
        QVERIFY(slider.put("Caption", "Gain of the second input amplifier stage"));
        QTRY_VERIFY(slider.sizeHint().width() > before.width());
        // The longer caption must widen the hint without adding a line to it.
        QCOMPARE(slider.sizeHint().height(), before.height());

        // The new baseline has the long caption already, so further growth comes from the font
        // alone.
        const QSize wide = slider.sizeHint();
        QVERIFY(slider.put("Font.Size", 20));
        QTRY_VERIFY(slider.sizeHint().height() > wide.height());
        QVERIFY(slider.sizeHint().width() > wide.width());
    }

    void wheelAndPlainKeysStepAsTheControlsOwnKeys() {
        // One Alt+Up, the control's own key, is the step the others must match.
        ControlWidget reference("KORVEX.KnobCtrl");
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        const double start = pointerValue(reference);
        QTest::keyClick(&reference, Qt::Key_Up, Qt::AltModifier);
        const double step = pointerValue(reference) - start;
        QVERIFY(step > 0);

        for (const char* progId : {"KORVEX.KnobCtrl", "KORVEX.sliderCtrl"}) {
            ControlWidget gauge(progId);
            gauge.show();
            QVERIFY(QTest::qWaitForWindowExposed(&gauge));
            gauge.activateWindow();
            gauge.setFocus();
            QTRY_VERIFY(gauge.hasFocus());
            // The middle of the 0 to 10 range leaves room both ways, so the steps below do not run
            // into an end.
            QVERIFY(gauge.put("Pointer.Value", 5));
            QTest::keyClick(&gauge, Qt::Key_Up, Qt::AltModifier);
            // Measured on each gauge itself, so the checks below hold whatever its step is.
            const double altStep = pointerValue(gauge) - 5;
            QVERIFY2(altStep > 0, progId);

            // Back to 5, since the Alt+Up above has moved the pointer.
            QVERIFY(gauge.put("Pointer.Value", 5));
            sendWheel(gauge, 120);
            QCOMPARE(pointerValue(gauge), 5 + altStep);
            sendWheel(gauge, 60); // half a notch: nothing yet
            QCOMPARE(pointerValue(gauge), 5 + altStep);
            // The two halves add up, 60 + 60 = 120, and make the second step.
            sendWheel(gauge, 60);
            QCOMPARE(pointerValue(gauge), 5 + 2 * altStep);
            // Two notches down in one event undo both steps, from 5 + 2 * altStep to 5. QCOMPARE
            // allows doubles a tiny relative difference, so rounding in the steps does no harm.
            sendWheel(gauge, -240);
            QCOMPARE(pointerValue(gauge), 5.0);

            QTest::keyClick(&gauge, Qt::Key_Up);
            QCOMPARE(pointerValue(gauge), 5 + altStep);
            QTest::keyClick(&gauge, Qt::Key_Left);
            QCOMPARE(pointerValue(gauge), 5.0);
            // A page is ten steps: with a step of 0.1 the pointer would go from 5 to 6.
            QTest::keyClick(&gauge, Qt::Key_PageUp);
            QCOMPARE(pointerValue(gauge), 5 + 10 * altStep);
            QTest::keyClick(&gauge, Qt::Key_End);
            QCOMPARE(pointerValue(gauge), 10.0);
            QTest::keyClick(&gauge, Qt::Key_Home);
            QCOMPARE(pointerValue(gauge), 0.0);

            // In design mode neither reaches the control.
            gauge.setUserMode(false);
            sendWheel(gauge, 120);
            QTest::keyClick(&gauge, Qt::Key_Up);
            QCOMPARE(pointerValue(gauge), 0.0);
        }
    }

    void accessibleNameRoleAndValue() {
        ControlWidget knob("KORVEX.KnobCtrl");
        // The ampersand marks a mnemonic and must not turn up in the accessible name.
        QVERIFY(knob.put("Caption", "&Trim"));
        QVERIFY(knob.put("Pointer.Value", 3));
        knob.show();
        QVERIFY(QTest::qWaitForWindowExposed(&knob));
        // Qt owns the interface it returns, so it is not deleted here.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&knob);
        QVERIFY(a != nullptr);
        QCOMPARE(a->text(QAccessible::Name), QString("Trim"));
        QCOMPARE(a->role(), QAccessible::Dial);
        QCOMPARE(a->text(QAccessible::Value), QString("3"));
        QAccessibleValueInterface* value = a->valueInterface();
        QVERIFY(value != nullptr);
        QCOMPARE(value->currentValue().toDouble(), 3.0);
        QCOMPARE(value->minimumValue().toDouble(), 0.0);
        QCOMPARE(value->maximumValue().toDouble(), 10.0);
        // A write through accessibility must reach the control itself, moving the pointer from 3
        // to 4.
        value->setCurrentValue(4.0);
        QCOMPARE(pointerValue(knob), 4.0);

        const struct {
            const char* progId;
            QAccessible::Role role;
        } roles[] = {{"KORVEX.sliderCtrl", QAccessible::Slider},
                     {"KORVEX.ToggleSwitchCtrl", QAccessible::CheckBox},
                     {"KORVEX.LedCtrl", QAccessible::Indicator},
                     {"KORVEX.GraphCtrl.1", QAccessible::Chart}};
        for (const auto& [progId, role] : roles) {
            ControlWidget widget(progId);
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&widget);
            QVERIFY2(i != nullptr && i->role() == role, progId);
            // No caption is put on these widgets and they are never shown, so the name may depend
            // on neither.
            QVERIFY2(!i->text(QAccessible::Name).isEmpty(), progId);
        }
    }
};

QTEST_MAIN(QtCitizenTest)
#include "qt_citizen_test.moc"
