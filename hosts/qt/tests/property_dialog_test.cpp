// The live property pages: a native dialog over the page model, with the headless frame's
// Apply, OK and Cancel.
#include "core/control/control_base.h"
#include "pages/property_frame.h"
#include "qt/page_widget.h"
#include "qt/property_dialog.h"
#include "qt_test_support.h"
#include "resources/page_dialogs.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace korvex;
using namespace korvex::qt;
using namespace korvex::qt::testing;

// Drives the modal property dialog from inside its own event loop. Each test arms whenModal first
// and then calls showPropertyPages, which does not return until the dialog is gone; the armed step
// runs in between and has to end the dialog. A failed QVERIFY in a step leaves just that lambda,
// so findings go into locals captured by reference and are judged after the call returns.
// whenModal looks every 10 ms, at most 201 times, which gives a dialog about two seconds to
// appear.
class PropertyDialogTest : public QObject {
    Q_OBJECT

private slots:
    void oneTabPerPageWithTheirCaptions() {
        ControlWidget knob("KORVEX.KnobCtrl");
        QStringList tabs;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PropertyDialog*>(modal);
            QVERIFY(dialog != nullptr);
            for (int i = 0; i < dialog->tabs()->count(); ++i)
                tabs << dialog->tabs()->tabText(i);
            dialog->reject();
        });
        // True comes back although the dialog was rejected, so the result does not mean that
        // anything was accepted.
        QVERIFY(knob.showPropertyPages());
        QCOMPARE(tabs, (QStringList{"General", "Scale", "Alarms", "Ticks", "Labels", "Pointer",
                                    "Other"}));
    }

    void anEditLandsOnApplyOnlyAndCancelWritesNothing() {
        ControlWidget led("KORVEX.LedCtrl");
        QString beforeApply;
        QString afterApply;
        bool applyEnabled = false;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PropertyDialog*>(modal);
            QVERIFY(dialog != nullptr);
            auto* caption =
                qobject_cast<QLineEdit*>(dialog->pageWidget(0)->fieldWidget(resources::kIdCaption));
            QVERIFY(caption != nullptr);
            QVERIFY(!dialog->applyButton()->isEnabled());
            QTest::keyClicks(caption, "Pump");
            applyEnabled = dialog->applyButton()->isEnabled();
            // Read between typing and Apply: the field already says "Pump" while the control's
            // caption must still be empty.
            beforeApply = led.get("Caption").toString();
            QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
            afterApply = led.get("Caption").toString();
            // The field now reads "Pump two", an edit still pending when Cancel is clicked. Cancel
            // drops it but does not take back the "Pump" applied before.
            QTest::keyClicks(caption, " two");
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        QVERIFY(led.showPropertyPages());
        QVERIFY(applyEnabled);
        QCOMPARE(beforeApply, QString());
        QCOMPARE(afterApply, QStringLiteral("Pump"));
        QCOMPARE(led.get("Caption").toString(), QStringLiteral("Pump"));
    }

    void aRefusedEntryShowsTheMessageAndKeepsTheDialogOpen() {
        ControlWidget knob("KORVEX.KnobCtrl");
        // These starting values fail the checks at the end, so a step that never ran or a field
        // that was not found cannot pass.
        QString message;
        bool stillOpen = false;
        bool onTheField = false;
        int tab = -1;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<PropertyDialog*>(modal);
            // This step returns a bool, which rules out QVERIFY and its bare return. Closing the
            // window lets showPropertyPages return, and the checks then fail.
            if (dialog == nullptr) return modal->close();
            dialog->tabs()->setCurrentIndex(1); // Scale
            auto* min =
                qobject_cast<QLineEdit*>(dialog->pageWidget(1)->fieldWidget(resources::kIdMin));
            if (min != nullptr) {
                dialog->tabs()->setCurrentIndex(0); // the refusal brings the page back
                // With the old text selected, typing replaces it instead of adding to it. The keys
                // are sent straight to the field, so it gets them although its page is not the
                // current one.
                min->selectAll();
                QTest::keyClicks(min, "abc");
                // Armed before the click, because the click is held up in the message box until
                // this inner step closes it.
                whenModal([&](QWidget* box) {
                    if (auto* m = qobject_cast<QMessageBox*>(box)) message = m->text();
                    box->close();
                });
                QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
                stillOpen = dialog->isVisible();
                tab = dialog->tabs()->currentIndex();
                // focusWidget() is the dialog's own record of its focused child, so this holds
                // even if the window is not the active one.
                onTheField = dialog->focusWidget() == min;
            }
            dialog->reject();
            return true;
        });
        QVERIFY(knob.showPropertyPages());
        QCOMPARE(message, QStringLiteral("Enter a number."));
        QVERIFY(stillOpen);
        QCOMPARE(tab, 1);
        QVERIFY(onTheField);
        QCOMPARE(knob.get("CircularScale.MinValue").toFloat(), 0.0f);
    }

    void aControlDestroyedWhileItsDialogIsOpen() {
        QPointer<ControlWidget> led = new ControlWidget("KORVEX.LedCtrl");
        led->show();
        QPointer<PropertyDialog> seen;
        whenModal([&](QWidget* modal) {
            seen = qobject_cast<PropertyDialog*>(modal);
            QTest::keyClicks(seen->pageWidget(0)->fieldWidget(resources::kIdCaption), "Gone");
            delete led.data(); // closes the dialog; nothing is written
        });
        // Holds the control beyond its widget, so that its caption can be read after the delete.
        automation::Ref<control::ControlBase> keep(led->control());
        // The widget is deleted while this call on it is still running, so nothing after the modal
        // loop may touch the widget's members.
        QVERIFY(led->showPropertyPages());
        QVERIFY(led.isNull());
        QVERIFY(seen.isNull());
        QCOMPARE(QString::fromStdString(keep->caption()), QString());
    }
};

QTEST_MAIN(PropertyDialogTest)
#include "property_dialog_test.moc"
