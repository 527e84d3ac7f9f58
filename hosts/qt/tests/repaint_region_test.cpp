// What the widget repaints: a value change only the area the control redrew, and after a run of
// StripChart appends the picture on the screen (the window's backing store) is the control's
// desktop composited and the same as after a full repaint.
#include "charts/plot.h"
#include "charts/strip_chart.h"
#include "core/gfx/bitmap.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "core/window/window_handler.h"
#include "discrete/dvm.h"
#include "discrete/led.h"
#include "qt/palette_scheme.h"
#include "qt/screen_image.h"
#include "qt_test_support.h"

#include <QPaintEvent>
#include <QScreen>
#include <QtTest>

#include <cmath>
#include <functional>
#include <vector>

using namespace korvex;
using namespace korvex::qt;
using namespace korvex::qt::testing;

namespace {

// The union of the regions of the paint events a widget gets.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The present a change queues, then the paint it asks for (an event posted while posted events
// are sent waits for the next round).
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What the window shows: its backing store as last flushed.
QImage shownPicture(QWidget& widget) {
    return widget.screen()
        ->grabWindow(widget.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The control's desktop composited now, with the widget's system colours.
QImage desktopPicture(ControlWidget& widget) {
    const ScopedScheme scheme(schemeOf(widget.palette()));
    const gfx::Bitmap screen = widget.control()->window()->desktop().composite();
    QImage image(screen.width(), screen.height(), QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            image.setPixel(x, y, screen.pixel(x, y) | 0xff000000u);
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += (a.pixel(x, y) | 0xff000000u) != (b.pixel(x, y) | 0xff000000u);
    return differing;
}

// An area of the control's client coordinates in the widget's.
QRect onWidget(ControlWidget& widget, const gfx::Rect& r) {
    const gfx::Rect client = widget.control()->window()->clientRectOnScreen();
    return QRect(r.left + client.left, r.top + client.top, r.width(), r.height());
}

// The typed control's calls draw with the system colours in force: the widget's, as its own
// calls have them.
void feedStripChart(ControlWidget& widget, int points) {
    const ScopedScheme scheme(schemeOf(widget.palette()));
    auto& strip = controlOf<charts::CStripChartCtrl>(widget);
    for (int p = 0; p < 4; ++p) {
        strip.plot(p)->setVisible(true);
        std::vector<float> values(static_cast<std::size_t>(points));
        for (int i = 0; i < points; ++i)
            values[static_cast<std::size_t>(i)] =
                static_cast<float>(5 + 4 * std::sin(0.05 * i + p) + 0.3 * std::sin(1.7 * i));
        strip.updatePlot(static_cast<std::int16_t>(p), points, values);
    }
    strip.DrawPlots();
}

void appendStripFrame(ControlWidget& widget, int step) {
    const ScopedScheme scheme(schemeOf(widget.palette()));
    auto& strip = controlOf<charts::CStripChartCtrl>(widget);
    for (int p = 0; p < 4; ++p) {
        const float v = static_cast<float>(5 + 4 * std::sin(0.05 * step + p));
        strip.updatePlot(static_cast<std::int16_t>(p), 1, std::span<const float>(&v, 1));
    }
    strip.DrawPlots();
}

} // namespace

class RepaintRegionTest : public QObject {
    Q_OBJECT

private slots:
    void aRegionBecomesTheSameQtRegion() {
        const gfx::Region two =
            gfx::Region::rect({2, 3, 9, 7}).unite(gfx::Region::rect({12, 3, 15, 7}));
        const gfx::Region cases[] = {
            gfx::Region(),
            gfx::Region::rect({0, 0, 1, 1}),
            gfx::Region::rect({3, 4, 40, 25}),
            two,                                         // two rectangles side by side: one band
            two.unite(gfx::Region::rect({4, 7, 20, 9})), // a wider band below
            gfx::Region::rect({0, 0, 10, 5}).unite(gfx::Region::rect({0, 5, 20, 8})),    // an L
            gfx::Region::rect({5, 0, 10, 5}).unite(gfx::Region::rect({0, 5, 10, 8})),    // a J
            gfx::Region::rect({0, 0, 10, 10}).subtract(gfx::Region::rect({3, 3, 6, 6})), // a hole
            gfx::Region::ellipse({1, 2, 31, 19}),
        };
        for (const gfx::Region& region : cases) {
            const QRegion converted = toQRegion(region);
            QCOMPARE(converted.isEmpty(), region.empty());
            for (int y = -1; y < 30; ++y)
                for (int x = -1; x < 45; ++x)
                    QVERIFY2(converted.contains(QPoint(x, y)) == region.contains(x, y),
                             qPrintable(QString("at %1, %2").arg(x).arg(y)));
            // Rows that match make one band: a rectangle stays one rectangle.
            if (region.kind() == gfx::SIMPLEREGION) QCOMPARE(converted.rectCount(), 1);
        }
    }

    void theWindowReportsTheClientPixelsThatMayHaveChanged() {
        // What the screen copy relies on: every way pixels reach the window is reported once.
        window::WindowHandler painter; // paints nothing, but is asked to
        window::Desktop desktop({100, 80});
        window::Window& w = desktop.createWindow({.rect = {0, 0, 100, 80}, .handler = &painter});
        const gfx::Region whole = gfx::Region::rect({0, 0, 100, 80});
        desktop.pump();
        QCOMPARE(w.takeChangedPixels(), whole); // a new window: new pixels, then its paint
        QVERIFY(w.takeChangedPixels().empty());

        w.invalidateRect(gfx::Rect{10, 10, 30, 20});
        w.invalidateRect(gfx::Rect{50, 60, 200, 200}); // cut to the client area
        QVERIFY(w.takeChangedPixels().empty());        // invalid, not yet painted
        desktop.pump();
        QCOMPARE(w.takeChangedPixels(),
                 gfx::Region::rect({10, 10, 30, 20}).unite(gfx::Region::rect({50, 60, 100, 80})));
        QVERIFY(w.takeChangedPixels().empty()); // taken once

        { gfx::Surface dc = w.getDC(gfx::Rect{-5, 70, 20, 90}); }
        QCOMPARE(w.takeChangedPixels(), gfx::Region::rect({0, 70, 20, 80}));
        { gfx::Surface dc = w.getDC(); } // where it draws is not known: all of it
        QCOMPARE(w.takeChangedPixels(), whole);

        w.moveWindow({0, 0, 60, 40}); // new pixels, all of them
        QCOMPARE(w.takeChangedPixels(), gfx::Region::rect({0, 0, 60, 40}));
    }

    void aValueChangeRepaintsOnlyWhatTheControlRedrew() {
        struct Case {
            const char* name;
            const char* progId;
            QSize size;
            int borderStyle;
            std::function<void(ControlWidget&)> prepare;
            std::function<void(ControlWidget&)> change;
            // Where the control redraws the change, in the widget's coordinates.
            std::function<QRect(ControlWidget&)> redrawn;
        };
        const Case cases[] = {
            {"Led value",
             "KORVEX.LedCtrl",
             {120, 80},
             0,
             [](ControlWidget&) {},
             [](ControlWidget& w) { QVERIFY(w.put("Value", true)); },
             [](ControlWidget& w) {
                 return onWidget(w, controlOf<discrete::CLedCtrl>(w).ledRect());
             }},
            {"DVM value",
             "KORVEX.DVMCtrl",
             {160, 60},
             2,
             [](ControlWidget&) {},
             [](ControlWidget& w) { QVERIFY(w.put("Value", 7.25)); },
             [](ControlWidget& w) {
                 return onWidget(w, controlOf<discrete::CDVMCtrl>(w).displayRect());
             }},
            {"StripChart append",
             "KORVEX.StripChartCtrl.1",
             {400, 220},
             2,
             [](ControlWidget& w) { feedStripChart(w, 300); },
             [](ControlWidget& w) { appendStripFrame(w, 301); },
             [](ControlWidget& w) {
                 return onWidget(w, controlOf<charts::CStripChartCtrl>(w).stripAreaOnWindow());
             }},
        };
        for (const Case& c : cases) {
            ControlWidget widget(c.progId);
            QVERIFY2(widget.isValid(), c.name);
            QVERIFY(widget.put("BorderStyle", c.borderStyle));
            widget.resize(c.size);
            c.prepare(widget);
            widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&widget));
            widget.clearFocus();
            settle();
            const QImage before = shownPicture(widget);

            PaintRecorder recorder;
            widget.installEventFilter(&recorder);
            c.change(widget);
            settle();
            widget.removeEventFilter(&recorder);
            const QImage after = shownPicture(widget);

            const QRect redrawn = c.redrawn(widget);
            QVERIFY2(differingPixels(before, after) > 0, c.name); // the change shows
            QVERIFY2(!redrawn.isEmpty() && !redrawn.contains(widget.rect()), c.name);
            // Painted: within what the control redrew, never the whole widget.
            QVERIFY2(!recorder.painted.isEmpty(), c.name);
            QVERIFY2(recorder.painted.subtracted(redrawn).isEmpty(),
                     qPrintable(QString("%1: painted %2 outside %3")
                                    .arg(c.name)
                                    .arg(recorder.painted.boundingRect().x())
                                    .arg(redrawn.x())));
            QCOMPARE(differingPixels(after, desktopPicture(widget)), 0);
        }
    }

    void afterARunOfAppendsTheScreenIsAFullRepaintsPicture_data() {
        QTest::addColumn<int>("borderStyle");
        QTest::addColumn<bool>("changeFrameMidway");
        QTest::newRow("no border") << 0 << false;
        QTest::newRow("client edge") << 2 << false;
        QTest::newRow("border changed midway") << 0 << true;
    }

    void afterARunOfAppendsTheScreenIsAFullRepaintsPicture() {
        QFETCH(int, borderStyle);
        QFETCH(bool, changeFrameMidway);
        ControlWidget widget("KORVEX.StripChartCtrl.1");
        QVERIFY(widget.put("BorderStyle", borderStyle));
        auto& strip = controlOf<charts::CStripChartCtrl>(widget);
        strip.setXSpacing(1.0f);
        strip.xAxis()->scale().setMaxValue(299);
        widget.resize(600, 300);
        feedStripChart(widget, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        widget.clearFocus();
        settle();
        for (int step = 300; step < 500; ++step) {
            appendStripFrame(widget, step);
            settle();
            if (changeFrameMidway && step == 400) {
                QVERIFY(widget.put("BorderStyle", 4));
                // Painted before the widget has caught up with the new frame.
                widget.repaint();
                QCOMPARE(differingPixels(shownPicture(widget), desktopPicture(widget)), 0);
            }
        }
        const QImage afterAppends = shownPicture(widget);
        QCOMPARE(differingPixels(afterAppends, desktopPicture(widget)), 0);

        // The whole control painted anew, and the whole widget repainted from it.
        {
            const ScopedScheme scheme(schemeOf(widget.palette()));
            strip.invalidateControl();
        }
        settle();
        widget.repaint();
        settle();
        if (qEnvironmentVariableIsSet("KORVEX_DUMP")) {
            afterAppends.save("/tmp/window-appends.png");
            shownPicture(widget).save("/tmp/window-full.png");
        }
        QCOMPARE(differingPixels(shownPicture(widget), afterAppends), 0);
    }
};

QTEST_MAIN(RepaintRegionTest)
#include "repaint_region_test.moc"
