// The typed widgets as a Qt program uses them: typed signals connected to lambdas and driven
// by a real drag, Q_PROPERTYs read and written by name with QColor, the gauges' value, the
// widget's font and enabled state, refused writes, and every class's properties round-tripped.
#include "discrete/toggle_switch.h"
#include "gauges/knob.h"
#include "qt/widgets/widget_catalogue.h"

#include <korvex/qt/widgets.h>

#include <QMetaProperty>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using korvex::gfx::Rect;
namespace gauges = korvex::gauges;
using namespace korvex::qt;

// Qt Test calls the private slots one by one on a single object; the class has no data members, so
// each test builds its own widgets and can run alone.
class TypedWidgetsTest : public QObject {
    Q_OBJECT

private:
    static QPoint centreOf(const Rect& r) {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A failing QVERIFY returns from this helper only; the calling test goes on. Focus and key
    // input need the active window, hence the wait.
    static void showActive(QWidget& window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    static QPoint knobCentre(Knob& knob) {
        return centreOf(
            static_cast<gauges::CKnobCtrl&>(*knob.control()).grabRegion().boundingBox());
    }

private slots:
    // Drags the knob in two moves and compares three views of the result: what the two signals
    // carried, the knob's value, and the value left in the control after the slot lowered the
    // reference.
    void aDragEmitsKnobRotateWhoseReferenceIsWrittenBack() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* knob = new Knob;
        layout->addWidget(knob);
        showActive(window);
        QVector<double> rotated;
        QVector<double> changed;
        // The slot runs directly within the emit, as sender and receiver share a thread, so the
        // change to value is there when the emit returns. The value is recorded before the limit,
        // which is why rotated ends with 8.46 and not 6.
        connect(knob, &Knob::knobRotate, knob, [&rotated](double& value) {
            rotated << value;
            if (value > 6.0) value = 6.0; // a limit the slot imposes
        });
        connect(knob, &Knob::valueChanged, knob, [&changed](double value) { changed << value; });

        const QPoint centre = knobCentre(*knob);
        QTest::mousePress(knob, Qt::LeftButton, {}, centre);
        QTest::mouseMove(knob, QPoint(centre.x(), -150)); // straight up: the middle, 5
        QCOMPARE(knob->value(), 5.0);
        QTest::mouseMove(knob, QPoint(knob->width() + 200, centre.y())); // far right: 8.46
        QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(knob->width() + 200, centre.y()));

        QVERIFY(rotated.size() >= 2);
        QVERIFY2(rotated.contains(5.0), qPrintable(QString::number(rotated.front())));
        // Worked out in float, as the pointer's value is a float: QCOMPARE on doubles tolerates
        // only about one part in 10^12, and 2200 / 260 rounded to float is further than that from
        // the double quotient.
        const double farRight = 220.0f * 10 / 260;
        QCOMPARE(rotated.back(), farRight);
        QCOMPARE(knob->value(), farRight);
        QCOMPARE(knob->pointer().value(), static_cast<float>(farRight));
        // What the slot left in the reference is the value the knob passes on.
        QCOMPARE(static_cast<gauges::CKnobCtrl&>(*knob->control()).movedValue(), 6.0f);
        QVERIFY(changed.contains(5.0));
        QCOMPARE(changed.back(), farRight);
    }

    void keysAndTheWheelMoveTheKnobAndTellValueChanged() {
        QScrollArea area;
        auto* knob = new Knob;
        area.setWidget(knob);
        showActive(area);
        knob->setFocus();
        QSignalSpy changed(knob, &Knob::valueChanged);
        const double start = knob->value();
        // One key press must give exactly one signal. The distance it moves is not fixed here; it
        // is measured and reused for the wheel.
        QTest::keyClick(knob, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(changed.count(), 1);
        QVERIFY(knob->value() > start);
        QCOMPARE(changed.at(0).at(0).toDouble(), knob->value());

        // The wheel turns the knob by the same step; the scroll area around it keeps still.
        const double afterKey = knob->value();
        // An angle delta of 120 is one notch of an ordinary wheel. sendEvent() delivers it before
        // returning, so the checks need no event loop.
        QWheelEvent wheel(QPointF(5, 5), knob->mapToGlobal(QPointF(5, 5)), {}, {0, 120},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(knob, &wheel);
        QVERIFY(wheel.isAccepted());
        // The wheel must add the step the key made: with a start of 0 and a step of 0.5, the key
        // would give 0.5 and the wheel 1.0.
        QCOMPARE(knob->value(), afterKey + (afterKey - start));
    }

    void setValueMovesTheFirstPointerInEveryMode() {
        // An AnalogMeter's own Value is a block input: outside wired mode it does nothing.
        AnalogMeter meter;
        QSignalSpy changed(&meter, &AnalogMeter::valueChanged);
        const double before = meter.value();
        meter.setInputValue(3.0);
        QCOMPARE(meter.value(), before);
        QCOMPARE(changed.count(), 0);
        // setValue() goes to the pointer and not to the block input, so here the value moves and
        // the signal count goes from 0 to 1.
        meter.setValue(3.0);
        QCOMPARE(meter.value(), 3.0);
        QCOMPARE(meter.property("value").toDouble(), 3.0);
        QCOMPARE(changed.count(), 1);
        meter.setValue(3.0); // no change, no signal
        QCOMPARE(changed.count(), 1);
        // The property marked USER is value, as for QSlider.
        QCOMPARE(QString(meter.metaObject()->userProperty().name()), QString("value"));

        BarMeter bar;
        bar.setProperty("value", 42.0);
        QCOMPARE(bar.pointer(0).value(), 42.0f);
    }

    void colourPropertiesReadAndWriteQColorByName() {
        Knob knob;
        knob.resize(knob.sizeHint());
        // The default back colour follows the system's button face.
        QCOMPARE(knob.property("backColor").value<QColor>(), QColor(192, 192, 192));
        QVERIFY(knob.setProperty("faceColor", QColor(255, 0, 0)));
        QCOMPARE(knob.property("faceColor").value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(knob.get("FaceColor").toUInt(), 0x0000ffu); // 0x00bbggrr
        // The face is drawn in it: its middle is a shade of red.
        const QColor middle = knob.grab().toImage().pixelColor(knobCentre(knob));
        QVERIFY2(middle.red() > 100 && middle.green() == 0 && middle.blue() == 0,
                 qPrintable(middle.name()));
        // Three different channel values, so exchanged red and blue would fail the comparison.
        knob.setFaceColor(QColor("#204060"));
        QCOMPARE(knob.faceColor(), QColor(0x20, 0x40, 0x60));
    }

    void aRefusedWriteIsToldAndChangesNothing() {
        Knob knob;
        QSignalSpy refused(&knob, &TypedControl::refused);
        knob.setBorderStyle(Enums::BORDER_STYLE(9));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toString(), QString("BorderStyle"));
        QVERIFY2(refused.at(0).at(1).toString().startsWith("0x800A017C"),
                 qPrintable(refused.at(0).at(1).toString()));
        QCOMPARE(knob.errorString(), refused.at(0).at(1).toString());
        QCOMPARE(knob.borderStyle(), Enums::BORDER_STYLE_NONE);
        knob.setBorderStyle(Enums::BORDER_STYLE_SIMPLE);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(knob.borderStyle(), Enums::BORDER_STYLE_SIMPLE);
    }

    void theWidgetsFontAndEnabledStateAreTheControls() {
        Knob knob;
        QCOMPARE(knob.font().family(), QString("Arial"));
        QCOMPARE(knob.font().pointSizeF(), 8.0);
        QFont big("Liberation Sans", 14);
        big.setBold(true);
        knob.setFont(big);
        QCOMPARE(knob.get("Font.Name").toString(), QString("Liberation Sans"));
        QCOMPARE(knob.get("Font.Size").toDouble(), 14.0);
        QCOMPARE(knob.get("Font.Bold").toBool(), true);
        // A change through the control's own font object reaches the widget.
        QVERIFY(knob.put("Font.Size", 10));
        // The widget's font follows in presented(), which need not have run when put() returns, so
        // the check polls.
        QTRY_COMPARE(knob.font().pointSizeF(), 10.0);

        knob.setEnabled(false);
        QCOMPARE(knob.get("Enabled").toBool(), false);
        QVERIFY(knob.put("Enabled", true));
        QTRY_VERIFY(knob.isEnabled());
        // A disabled parent disables the control too.
        QWidget parent;
        auto* child = new Knob(&parent);
        QCOMPARE(child->get("Enabled").toBool(), true);
        // Qt passes the disabled state down to children, though setEnabled() was not called on the
        // knob itself.
        parent.setEnabled(false);
        QCOMPARE(child->get("Enabled").toBool(), false);
    }

    void subObjectsAreTheTypedWrappers() {
        Graph graph;
        korvex::Axis x = graph.xAxis();
        QVERIFY(static_cast<bool>(x));
        // Inverts whatever the default is, so the write has a visible effect either way; the read
        // by path then shows that wrapper and graph share one axis.
        x.setShowMajorGrid(!x.showMajorGrid());
        QCOMPARE(graph.get("XAxis.ShowMajorGrid").toBool(), x.showMajorGrid());
        x.linearScale().setMaxValue(250.0f);
        QCOMPARE(graph.get("XAxis.LinearScale.MaxValue").toDouble(), 250.0);
        Led led;
        QVERIFY(!led.value());
        led.setProperty("value", true);
        QVERIFY(led.value());
        QCOMPARE(led.get("Value").toBool(), true);
    }

    // toggleStateChanged is emitted while the widget handles the press. The slot deletes the
    // widget, so on the way out the handlers must not touch it again; the QPointer turns null and
    // proves the deletion took place.
    void aSlotMayDeleteTheWidgetInsideItsOwnEvent() {
        QPointer<ToggleSwitch> toggle = new ToggleSwitch;
        showActive(*toggle);
        connect(toggle.data(), &ToggleSwitch::toggleStateChanged, toggle.data(),
                [&toggle](bool) { delete toggle.data(); });
        auto& control = static_cast<korvex::discrete::CToggleSwCtrl&>(*toggle->control());
        QTest::mousePress(toggle.data(), Qt::LeftButton, {},
                          centreOf(control.leverRegion().boundingBox()));
        QVERIFY(toggle.isNull());
    }

    void everyClassTakesBackWhatItsPropertiesRead() {
        // A designable property written with the value just read is accepted: what Designer
        // and a .ui file do with every property.
        for (const TypedWidgetClass& c : typedWidgetClasses()) {
            // The widget has no parent, so the unique_ptr owns it and also frees it when a failed
            // check returns early.
            std::unique_ptr<ControlWidget> widget(c.create(nullptr));
            QVERIFY2(widget->isValid(), c.className);
            auto* typed = qobject_cast<TypedControl*>(widget.get());
            QVERIFY(typed != nullptr);
            QCOMPARE(widget->metaObject()->className(), c.className);
            QSignalSpy refused(typed, &TypedControl::refused);
            const QMetaObject* meta = widget->metaObject();
            int checked = 0;
            // Starts after the properties TypedControl has or inherits, so the loop covers what
            // the typed class adds.
            for (int i = TypedControl::staticMetaObject.propertyCount(); i < meta->propertyCount();
                 ++i) {
                const QMetaProperty p = meta->property(i);
                if (!p.isWritable() || !p.isDesignable()) continue;
                const QVariant before = p.read(widget.get());
                QVERIFY2(p.write(widget.get(), before), p.name());
                // p.write() reports whether the setter was called, not whether the control
                // accepted the value; the refused signal tells that.
                QVERIFY2(refused.isEmpty(), qPrintable(QString(c.className) + "." + p.name() +
                                                       ": " + widget->errorString()));
                QCOMPARE(p.read(widget.get()), before);
                ++checked;
            }
            // Without this a class with no writable designable property would pass unchecked.
            QVERIFY2(checked > 0, c.className);
        }
        QVERIFY(findTypedWidgetClass("Knob") == findTypedWidgetClass("korvex::qt::Knob"));
        QVERIFY(findTypedWidgetClass("NoSuchWidget") == nullptr);
    }
};

// QTEST_MAIN supplies main() with a QApplication, and the .moc include is needed because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TypedWidgetsTest)
#include "typed_widgets_test.moc"
