// The demo panel live for a few seconds, as a new user first meets it: every chart fills and
// moves, no block reports an error, the Knob, the Slider and the switch change the run while
// it goes on, every control's pages open while it runs, and the window fits a common screen
// (the tests' offscreen screen is 1366 x 768) without scroll bars.
#include "demo_panel.h"
#include "gauges/input_gauge.h"
#include "panel/panel.h"
#include "qt/panel_view.h"
#include "qt/property_dialog.h"
#include "qt_test_support.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace korvex;
using namespace korvex::qt;
using namespace korvex::qt::testing;

namespace {

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += (a.pixel(x, y) | 0xff000000u) != (b.pixel(x, y) | 0xff000000u);
    return count;
}

QImage pictureOf(QWidget* widget) {
    QCoreApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint centreOf(const gfx::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Drags the gauge's thumb or knob from its grab area to `to` (widget coordinates).
void dragGauge(ControlWidget& gauge, QPoint to) {
    const QPoint from =
        centreOf(controlOf<gauges::InputGaugeControl>(gauge).grabRegion().boundingBox());
    QTest::mousePress(&gauge, Qt::LeftButton, {}, from);
    QTest::mouseMove(&gauge, to);
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, to);
}

const char* const kCharts[] = {"Scope1", "Graph1", "Chart1"};

} // namespace

class LiveDemoTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelView> view_;

    ControlWidget* control(const char* name) const {
        return view_->canvas()->findChild<ControlWidget*>(name);
    }
    int iterations() const { return view_->panel().runner().report().iterations; }

private slots:
    void init() {
        // Paused until shown, so that a test sees the charts before the first iteration.
        view_.reset(PanelView::fromJson(cli::demoPanelDocument()));
        view_->setRunning(false);
        view_->show();
        view_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
        QCOMPARE(iterations(), 0);
    }
    void cleanup() { view_.reset(); }

    void everyChartFillsAndMovesAndNoBlockReportsAnError() {
        std::vector<QImage> empty;
        for (const char* name : kCharts) {
            QVERIFY(control(name) != nullptr);
            empty.push_back(pictureOf(control(name)));
        }
        const int start = iterations();
        QTest::mouseClick(view_->findChild<QToolBar*>("tools")->widgetForAction(view_->runAction()),
                          Qt::LeftButton);
        QVERIFY(view_->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(iterations() >= start + 20, 3000);
        std::vector<QImage> first;
        for (std::size_t i = 0; i < std::size(kCharts); ++i) {
            first.push_back(pictureOf(control(kCharts[i])));
            QVERIFY2(differingPixels(empty[i], first[i]) > 100, kCharts[i]); // data arrived
        }
        QTRY_VERIFY_WITH_TIMEOUT(iterations() >= start + 40, 3000);
        // The Scope sweeps a new block, the recorder scrolls.
        for (std::size_t i : {0u, 2u})
            QVERIFY2(differingPixels(first[i], pictureOf(control(kCharts[i]))) > 100, kCharts[i]);
        QCOMPARE(view_->rate(), 20.0); // the document's rate

        const panel::RunReport& report = view_->panel().runner().report();
        QVERIFY2(report.ok(), report.text().c_str());
        for (const panel::BlockReport& block : report.blocks) {
            QVERIFY2(block.runs > 0, block.name.c_str());
            QCOMPARE(block.errors, 0);
        }
    }

    void theKnobTheSliderAndTheSwitchChangeTheRun() {
        view_->setRunning(true);
        QTRY_VERIFY(iterations() > 5);
        ControlWidget* peakLed = control("PeakLed");
        ControlWidget* slider = control("AmplitudeSlider");
        QVERIFY(!peakLed->get("Value").toBool());

        // The Slider pushed near the top: the signal's peak passes its alarm, the Led lights;
        // the run keeps the Slider where it was left.
        dragGauge(*slider, QPoint(slider->width() / 2, slider->height() * 22 / 100));
        const double amplitude = slider->get("Pointer.Value").toDouble();
        QVERIFY2(amplitude > 8.5, qPrintable(QString::number(amplitude)));
        QTRY_COMPARE(control("Signal")->get("Amplitude").toDouble(), amplitude);
        QTRY_VERIFY(peakLed->get("Value").toBool());
        const int now = iterations();
        QTRY_VERIFY(iterations() > now + 3);
        QCOMPARE(slider->get("Pointer.Value").toDouble(), amplitude);

        // The Knob turned: the generator follows and the spectrum's peak moves.
        ControlWidget* knob = control("FrequencyKnob");
        const QImage spectrum = pictureOf(control("Graph1"));
        dragGauge(*knob, QPoint(knob->width() + 100, knob->height() / 3));
        const double frequency = knob->get("Pointer.Value").toDouble();
        QVERIFY2(frequency > 12, qPrintable(QString::number(frequency)));
        QTRY_COMPARE(control("Signal")->get("Frequency").toDouble(), frequency);
        QTRY_VERIFY(differingPixels(spectrum, pictureOf(control("Graph1"))) > 50);

        // The switch off: the Slider is disabled and its Led goes out.
        ControlWidget* toggle = control("EnableSwitch");
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(!toggle->get("Value").toBool());
        QTRY_VERIFY(!control("SliderLed")->get("Value").toBool());
        dragGauge(*slider, QPoint(slider->width() / 2, slider->height() * 80 / 100));
        QCOMPARE(slider->get("Pointer.Value").toDouble(), amplitude);
        QVERIFY(view_->panel().runner().report().ok());
    }

    void everyControlsPagesOpenWhileTheDemoRuns() {
        view_->setRunning(true);
        QTRY_VERIFY(iterations() > 0);
        struct Watch {
            int opened = 0;
            int iterationsWhileOpen = -1;
        };
        const auto watch = std::make_shared<Watch>(); // a watch may outlive a failed check
        int faces = 0;
        for (ControlWidget* widget : view_->canvas()->findChildren<ControlWidget*>()) {
            if (!widget->isVisible()) continue; // the signal blocks have no face at run time
            ++faces;
            watch->iterationsWhileOpen = -1;
            PanelView* view = view_.get();
            whenModal([watch, view](QWidget* modal) {
                const int at = view->panel().runner().report().iterations;
                QTest::qWait(200);
                watch->iterationsWhileOpen = view->panel().runner().report().iterations - at;
                if (auto* dialog = qobject_cast<PropertyDialog*>(modal)) {
                    ++watch->opened;
                    dialog->reject();
                } else {
                    modal->close();
                }
            });
            QVERIFY2(widget->showPropertyPages(), qPrintable(widget->objectName()));
            QVERIFY2(watch->iterationsWhileOpen > 0, qPrintable(widget->objectName()));
        }
        QCOMPARE(watch->opened, faces);
        QVERIFY(faces >= 15);

        // As a person opens them: the context menu (a right click's), then "Properties...".
        ControlWidget* dvm = control("RampDVM");
        const auto shown = std::make_shared<bool>(false);
        QTimer::singleShot(50, [shown] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || menu->actions().isEmpty()) return;
            whenModal([shown](QWidget* modal) {
                *shown = qobject_cast<PropertyDialog*>(modal) != nullptr;
                modal->close();
            });
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions().front()).center());
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                dvm->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(dvm, &event);
        QTRY_VERIFY(*shown);
    }

    void theWindowFitsACommonScreenWithoutScrollBars() {
        const QSize screen = view_->screen()->availableSize();
        QVERIFY2(screen.width() >= 1366 && screen.height() >= 768,
                 "the tests' screen is 1366 x 768 (offscreen-screen.json)");
        QVERIFY(view_->width() <= 1366 && view_->height() <= 768 - 40); // room for a title bar
        QVERIFY(!view_->scrollArea()->horizontalScrollBar()->isVisible());
        QVERIFY(!view_->scrollArea()->verticalScrollBar()->isVisible());
        QCOMPARE(view_->scrollArea()->viewport()->size(), view_->canvas()->size());
        // The bars around the panel share its colour.
        const QColor panel = view_->canvas()->palette().color(QPalette::Window);
        QCOMPARE(view_->statusBar()->palette().color(QPalette::Window), panel);
        QCOMPARE(view_->findChild<QToolBar*>("tools")->palette().color(QPalette::Window), panel);
    }
};

QTEST_MAIN(LiveDemoTest)
#include "live_demo_test.moc"
