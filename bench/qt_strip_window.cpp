// A 1200 x 600 StripChart in a visible ControlWidget, fed at 100 Hz: each iteration is one
// 10 ms frame (one new value on each of 4 traces of 1000 points, then the window's repaint and
// its flush to the backing store), on the offscreen platform. The peer is a plain QWidget that
// draws the same points as QPainter polylines by hand (same size and points, the same 1-pixel
// pens, antialiasing off) in the same run. Prints the median time per frame of both and the
// ratio ours / peer. Where a frame of ours goes: the counters chart_us (the chart drawing on
// its window) and host_us (the widget showing it), and StripChartRedrawOnly, the same chart on
// a headless desktop without Qt.
//
// Run it pinned, with repetitions, for figures worth comparing (--png DIR writes both
// pictures after their runs, qt_strip_window_korvex.png and qt_strip_window_peer.png):
//   taskset -c 2 build/bench/korvex_bench_qt_strip_window --benchmark_repetitions=5 [--png DIR]
#include "charts/plot.h"
#include "charts/strip_chart.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "qt/control_widget.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace korvex;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1200, kHeight = 600;
constexpr int kTraces = 4, kPoints = 1000;
const gfx::Color kTraceColours[kTraces] = {0x0000FF, 0xFF0000, 0x008000, 0xFF00FF};
constexpr float kMinValue = 0.0f, kMaxValue = 10.0f; // the Y range both sides map

// The values both sides show: four slow waves a little apart, the same in every run.
float sampleOf(int trace, long step) {
    const double t = static_cast<double>(step) * 0.01;
    return static_cast<float>(5.0 + 4.0 * std::sin(t * (1.0 + 0.37 * trace) + trace) +
                              0.5 * std::sin(t * 17.0 + trace * 2.0));
}

QString pngDir; // --png DIR: where the pictures go (none: not written)

void savePicture(QWidget& widget, const char* name) {
    if (!pngDir.isEmpty()) widget.grab().save(pngDir + "/qt_strip_window_" + name + ".png");
}

// Counts the paints a widget gets, so that a frame that paints nothing cannot pass for fast.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The frame's work is done once the posted events (the widget's present, its update request
// and with it the paint and the backing store's flush) are. An event posted while posted
// events are sent waits for the next round, so two rounds.
void processFrame() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

// The chart both Korvex cases show: 4 traces of 1000 points filling the plot's width.
void setUpStripChart(charts::CStripChartCtrl& strip) {
    strip.setXSpacing(1.0f);
    strip.xAxis()->scale().setMaxValue(kPoints - 1);
    strip.yAxis(0)->scale().setMinValue(kMinValue);
    strip.yAxis(0)->scale().setMaxValue(kMaxValue);
    for (int p = 0; p < kTraces; ++p) {
        std::vector<float> first(kPoints);
        for (int i = 0; i < kPoints; ++i)
            first[static_cast<std::size_t>(i)] = sampleOf(p, i);
        strip.plot(p)->setVisible(true);
        strip.plot(p)->setColor(kTraceColours[p]);
        strip.updatePlot(static_cast<std::int16_t>(p), kPoints, first);
    }
    strip.DrawPlots();
}

// One new value on each trace, drawn on the chart's window.
void appendFrame(charts::CStripChartCtrl& strip, long step) {
    for (int p = 0; p < kTraces; ++p) {
        const float v = sampleOf(p, step);
        strip.updatePlot(static_cast<std::int16_t>(p), 1, std::span<const float>(&v, 1));
    }
    strip.DrawPlots();
}

void StripChartInControlWidget(benchmark::State& state) {
    qt::ControlWidget widget("KORVEX.StripChartCtrl.1");
    if (!widget.isValid()) return state.SkipWithError(widget.errorString().toUtf8().constData());
    auto& strip = static_cast<charts::CStripChartCtrl&>(*widget.control());
    setUpStripChart(strip);
    widget.resize(kWidth, kHeight);
    widget.show();
    QApplication::processEvents();
    PaintCounter counter;
    widget.installEventFilter(&counter);
    long step = kPoints;
    // The frame's two halves: the chart drawing on its window, the widget showing it.
    Clock::duration drawing{}, showing{};
    for (auto _ : state) {
        const auto start = Clock::now();
        appendFrame(strip, step++);
        const auto drawn = Clock::now();
        processFrame();
        drawing += drawn - start;
        showing += Clock::now() - drawn;
    }
    widget.removeEventFilter(&counter);
    const double frames = static_cast<double>(state.iterations());
    state.counters["paints_per_frame"] = static_cast<double>(counter.paints) / frames;
    state.counters["chart_us"] =
        std::chrono::duration<double, std::micro>(drawing).count() / frames;
    state.counters["host_us"] = std::chrono::duration<double, std::micro>(showing).count() / frames;
    savePicture(widget, "korvex");
}
BENCHMARK(StripChartInControlWidget)->Unit(benchmark::kMicrosecond);

// The chart's own share of a frame: the same appends on a window of a headless desktop, with
// no Qt at all. What the widget case costs beyond it is the host's.
void StripChartRedrawOnly(benchmark::State& state) {
    window::Desktop desktop({kWidth, kHeight});
    host::HeadlessContainer container(&desktop);
    automation::Ref<control::ControlBase> control =
        registry::ClassTable::instance().create("KORVEX.StripChartCtrl.1");
    control->setSite(container.createSite("StripChart1"));
    control->resetState();
    window::Window& window = desktop.createWindow({.rect = {0, 0, kWidth, kHeight}});
    control->attachWindow(&window);
    auto& strip = static_cast<charts::CStripChartCtrl&>(*control);
    setUpStripChart(strip);
    desktop.pump();
    long step = kPoints;
    for (auto _ : state) {
        appendFrame(strip, step++);
        desktop.pump();
        benchmark::DoNotOptimize(window.takeChangedPixels());
    }
    control->attachWindow(nullptr);
}
BENCHMARK(StripChartRedrawOnly)->Unit(benchmark::kMicrosecond);

// The peer: the same points as four polylines over a filled background, drawn by hand.
class PolylineWidget : public QWidget {
public:
    PolylineWidget() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (auto& trace : rings_)
            trace.assign(kPoints, 0.0f);
        for (int p = 0; p < kTraces; ++p)
            for (int i = 0; i < kPoints; ++i)
                append(p, sampleOf(p, i));
        polyline_.resize(kPoints);
    }
    void append(int trace, float value) {
        rings_[static_cast<std::size_t>(trace)][static_cast<std::size_t>(head_[trace])] = value;
        head_[trace] = (head_[trace] + 1) % kPoints;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(rect(), Qt::white);
        const QRect plot = rect().adjusted(47, 14, -4, -35); // about where the chart's plot is
        const double step = plot.width() / double(kPoints - 1);
        const double pixelsPerUnit = plot.height() / double(kMaxValue - kMinValue);
        for (int p = 0; p < kTraces; ++p) {
            const std::vector<float>& ring = rings_[static_cast<std::size_t>(p)];
            // Oldest at the left, newest at the right edge.
            for (int k = 0; k < kPoints; ++k) {
                const float v = ring[static_cast<std::size_t>((head_[p] + k) % kPoints)];
                polyline_[k] = QPoint(
                    plot.left() + static_cast<int>(k * step),
                    plot.bottom() - static_cast<int>(std::lround((v - kMinValue) * pixelsPerUnit)));
            }
            painter.setPen(
                QPen(QColor::fromRgb(gfx::redOf(kTraceColours[p]), gfx::greenOf(kTraceColours[p]),
                                     gfx::blueOf(kTraceColours[p])),
                     0));
            painter.drawPolyline(polyline_);
        }
    }

private:
    std::array<std::vector<float>, kTraces> rings_;
    std::array<int, kTraces> head_{};
    QPolygon polyline_;
};

void PolylinesByHand(benchmark::State& state) {
    PolylineWidget widget;
    widget.resize(kWidth, kHeight);
    widget.show();
    QApplication::processEvents();
    PaintCounter counter;
    widget.installEventFilter(&counter);
    long step = kPoints;
    for (auto _ : state) {
        for (int p = 0; p < kTraces; ++p)
            widget.append(p, sampleOf(p, step));
        ++step;
        widget.update();
        processFrame();
    }
    widget.removeEventFilter(&counter);
    state.counters["paints_per_frame"] =
        static_cast<double>(counter.paints) / static_cast<double>(state.iterations());
    savePicture(widget, "peer");
}
BENCHMARK(PolylinesByHand)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per frame: the median of the repetitions when there are
// several, else the one run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && medians.count(name)) continue;
            if (median) medians[name] = true;
            times[name] = run.GetAdjustedRealTime();
            cpuTimes[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, bool> medians;
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes; // the main thread's: less of the other loads
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // --png DIR is this program's; the rest is Google Benchmark's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--png" && i + 1 < argc)
            pngDir = QString::fromLocal8Bit(argv[++i]);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto time = [&](const std::map<std::string, double>& times, const char* name) {
        const auto it = times.find(name);
        return it == times.end() ? NAN : it->second;
    };
    const double ours = time(reporter.times, "StripChartInControlWidget");
    const double peer = time(reporter.times, "PolylinesByHand");
    const double chart = time(reporter.times, "StripChartRedrawOnly");
    const double oursCpu = time(reporter.cpuTimes, "StripChartInControlWidget");
    const double peerCpu = time(reporter.cpuTimes, "PolylinesByHand");
    std::printf("\nper 10 ms frame (us): StripChart in the widget %.1f (the chart's redraw alone "
                "%.1f), hand-drawn polylines %.1f\nratio ours / peer %.3f, in CPU time %.3f "
                "(goal <= 1.2)\n",
                ours, chart, peer, ours / peer, oursCpu / peerCpu);
    std::fflush(stdout);
    return 0;
}
