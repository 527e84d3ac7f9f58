// Korvex against Qwt, drawing the same pictures: same data, same size, the same tick counts and
// grid, 1-pixel aliased traces. For each case it prints Qwt's median time per paint, Korvex's
// and the ratio, and writes both pictures (qwt_<case>.png, korvex_<case>.png) into the folder
// given by --png DIR (default: the working folder).
//
// Run it pinned to one core for figures worth comparing:
//   taskset -c 2 build/bench/korvex_bench_qwt_side_by_side [--png DIR] [--only NAME] [--rss]
// --rss prints the peak resident memory of a 1 000 000-point Graph painted ten times (run it
// on its own: it measures the whole process).
//
// Qwt draws through a widget's render() into a QImage with its canvas backing store off, so
// every paint draws everything, as Korvex's paint frame does (bench/qwt/qwt_peer.cpp).

#include "charts/graph.h"
#include "charts/strip_chart.h"
#include "core/gfx/font.h"
#include "core/gfx/png.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"
#include "gauges/analog_meter.h"
#include "gauges/bar_meter.h"
#include "gauges/knob.h"
#include "gauges/slider.h"
#include "objects/circular_scale.h"

#include "qwt/qwt_peer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace korvex;
using Clock = std::chrono::steady_clock;

std::string pngDir = ".";
// --only NAME: run only the cases whose picture name contains NAME.
std::string onlyCases;

bool skipped(const std::string& name) {
    return !onlyCases.empty() && name.find(onlyCases) == std::string::npos;
}

// Median microseconds per call of `paint`, over at least 0.4 s and 15 calls.
double medianMicros(const std::function<void()>& paint) {
    paint(); // warm caches and lazily built state
    std::vector<double> samples;
    const auto start = Clock::now();
    while (samples.size() < 15 || Clock::now() - start < std::chrono::milliseconds(400)) {
        const auto t0 = Clock::now();
        paint();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (samples.size() >= 20000) break;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// A random walk between lo and hi (the same for both sides).
std::vector<double> walk(std::size_t n, unsigned seed, double lo, double hi) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0, (hi - lo) / 40.0);
    std::vector<double> v(n);
    double y = (lo + hi) / 2;
    for (double& x : v) {
        y = std::clamp(y + step(rng), lo, hi);
        x = y;
    }
    return v;
}

template <class T> struct Hosted {
    host::HeadlessContainer container;
    automation::Ref<T> control = automation::makeRef<T>();
    gfx::Bitmap picture;
    std::unique_ptr<gfx::Surface> surface;
    explicit Hosted(gfx::Size size) : picture(size.cx, size.cy) {
        control->setSite(container.createSite("bench"));
        control->resetState();
        surface = std::make_unique<gfx::Surface>(picture);
    }
    void paint() { control->draw(*surface, picture.bounds()); }
};

// Prints the case and returns Korvex's time.
double report(const std::string& work, const std::string& name, qwt_peer::Widget& qwt,
              const std::function<void()>& korvex, const gfx::Bitmap& picture) {
    const double q = medianMicros([&] { qwt.paint(); });
    const double k = medianMicros(korvex);
    std::printf("%-62s %11.1f %11.1f %7.3f\n", work.c_str(), q, k, k / q);
    std::fflush(stdout);
    qwt.savePng(pngDir + "/qwt_" + name + ".png");
    gfx::writePng(picture, pngDir + "/korvex_" + name + ".png");
    return k;
}

unsigned rgbOf(gfx::Color c) {
    return static_cast<unsigned>(gfx::redOf(c) << 16 | gfx::greenOf(c) << 8 | gfx::blueOf(c));
}

qwt_peer::Axis axisOf(const charts::CAxis& axis) {
    return {axis.scale().minValue(), axis.scale().maxValue(), axis.majorTick().numOfTicks() + 1,
            axis.minorTick().numOfTicks() + 1};
}

// --- charts ---

struct ChartSetup {
    int plots = 1;
    std::size_t points = 1000;
    int lineWidth = 1;
};

const gfx::Color kTraceColours[] = {0x0000FF, 0xFF0000, 0x008000, 0xFF00FF, 0x808000};

// What any paint of the Graph must do at least: read every point once (here a sum of the
// values' bits, which the compiler vectorises). The paint and the pass alternate, so that both
// see the same machine; prints the pass's median time and the median of the paired ratios.
void plainPassCase(const charts::CGraphCtrl& graph, int plots, const std::function<void()>& paint) {
    const auto pass = [&] {
        std::uint32_t sum = 0;
        for (int p = 0; p < plots; ++p) {
            const charts::CPlot& plot = *graph.plot(p);
            for (const std::span<const float> values : {plot.xBuffer(), plot.yBuffer()})
                for (const float v : values)
                    sum += std::bit_cast<std::uint32_t>(v);
        }
        benchmark::DoNotOptimize(sum);
    };
    const auto micros = [](const std::function<void()>& work) {
        const auto t0 = Clock::now();
        work();
        return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    paint();
    pass();
    std::vector<double> passes, ratios;
    const auto start = Clock::now();
    while (ratios.size() < 15 || Clock::now() - start < std::chrono::milliseconds(400)) {
        const double k = micros(paint);
        const double plain = micros(pass);
        passes.push_back(plain);
        ratios.push_back(k / plain);
        if (ratios.size() >= 20000) break;
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double plain = median(passes);
    std::printf("%-62s %11s %11.1f %7.3f\n", "  a plain pass over the points (paired K / pass)", "",
                plain, median(ratios));
    std::fflush(stdout);
}

// A Graph and a QwtPlot with the Graph's default axes (ranges, tick and minor counts), major
// grids on both axes and the same curves.
void graphCase(const std::string& work, const std::string& name, const ChartSetup& setup) {
    if (skipped(name)) return;
    Hosted<charts::CGraphCtrl> k({211, 183});
    charts::CGraphCtrl& graph = *k.control;
    graph.xAxis()->setShowMajorGrid(true);
    graph.yAxis(0)->setShowMajorGrid(true);
    qwt_peer::PlotScene scene;
    scene.x = axisOf(*graph.xAxis());
    scene.y = axisOf(*graph.yAxis(0));
    std::vector<float> xs(setup.points), ys(setup.points);
    for (int p = 0; p < setup.plots; ++p) {
        qwt_peer::Curve curve;
        curve.y = walk(setup.points, 100 + p, scene.y.min, scene.y.max);
        curve.x.resize(setup.points);
        for (std::size_t i = 0; i < setup.points; ++i) {
            curve.x[i] =
                scene.x.min + (scene.x.max - scene.x.min) * double(i) / double(setup.points - 1);
            xs[i] = static_cast<float>(curve.x[i]);
            ys[i] = static_cast<float>(curve.y[i]);
        }
        curve.rgb = rgbOf(kTraceColours[p % 5]);
        curve.width = setup.lineWidth;
        graph.updatePlot(static_cast<std::int16_t>(p), static_cast<std::int32_t>(setup.points), xs,
                         ys);
        graph.plot(p)->setVisible(true);
        graph.plot(p)->setLineWidth(static_cast<std::int16_t>(setup.lineWidth));
        graph.plot(p)->setColor(kTraceColours[p % 5]);
        scene.curves.push_back(std::move(curve));
    }
    const auto qwt = qwt_peer::plot(scene);
    report(
        work, name, *qwt, [&] { k.paint(); }, k.picture);
    if (setup.points >= 100000) plainPassCase(graph, setup.plots, [&] { k.paint(); });
}

// A StripChart and a QwtPlot showing the newest 1000 of 4000 samples per trace; each step
// appends one sample to every trace and repaints.
struct StripScene {
    static constexpr int kTraces = 4, kPoints = 1000;
    Hosted<charts::CStripChartCtrl> k{{217, 183}};
    qwt_peer::PlotScene scene;
    std::unique_ptr<qwt_peer::Widget> qwt;
    std::size_t next = kPoints;

    StripScene() {
        charts::CStripChartCtrl& strip = *k.control;
        strip.setXSpacing(1.0f);
        strip.xAxis()->scale().setMaxValue(kPoints - 1);
        scene.width = 217;
        scene.x = axisOf(*strip.xAxis());
        scene.y = axisOf(*strip.yAxis(0));
        scene.grid = false;
        scene.visible = kPoints;
        for (int p = 0; p < kTraces; ++p) {
            qwt_peer::Curve curve;
            curve.y = walk(kPoints * 4, 200 + p, scene.y.min, scene.y.max);
            for (int i = 0; i < kPoints; ++i)
                curve.x.push_back(i);
            curve.rgb = rgbOf(kTraceColours[p]);
            const std::vector<float> first(curve.y.begin(), curve.y.begin() + kPoints);
            strip.plot(p)->setVisible(true);
            strip.plot(p)->setColor(kTraceColours[p]);
            strip.updatePlot(static_cast<std::int16_t>(p), kPoints, first);
            scene.curves.push_back(std::move(curve));
        }
        strip.DrawPlots();
        qwt = qwt_peer::plot(scene);
    }
    void korvexStep() {
        charts::CStripChartCtrl& strip = *k.control;
        for (int p = 0; p < kTraces; ++p) {
            const std::vector<double>& data = scene.curves[static_cast<std::size_t>(p)].y;
            const float v = static_cast<float>(data[next % data.size()]);
            strip.updatePlot(static_cast<std::int16_t>(p), 1, std::span<const float>(&v, 1));
        }
        ++next;
        strip.DrawPlots();
        k.paint();
    }
    void qwtStep() {
        qwt->scroll();
        qwt->paint();
    }
};

void stripChartCase() {
    if (skipped("strip_chart")) return;
    StripScene timed;
    const std::string work = "StripChart 217x183, 4 traces x 1000, append 1 sample + repaint";
    const double q = medianMicros([&] { timed.qwtStep(); });
    const double k = medianMicros([&] { timed.korvexStep(); });
    std::printf("%-62s %11.1f %11.1f %7.3f\n", work.c_str(), q, k, k / q);
    std::fflush(stdout);
    // The pictures: both sides after the same number of steps, the same in every run.
    StripScene pictured;
    for (int step = 0; step < 1234; ++step) {
        pictured.korvexStep();
        pictured.qwtStep();
    }
    pictured.qwt->savePng(pngDir + "/qwt_strip_chart.png");
    gfx::writePng(pictured.k.picture, pngDir + "/korvex_strip_chart.png");
}

// --- gauges ---

template <class Control>
void gaugeCase(const std::string& work, const std::string& name, gfx::Size size, double min,
               double max, std::unique_ptr<qwt_peer::Widget> (*peer)(const qwt_peer::GaugeScene&)) {
    if (skipped(name)) return;
    Hosted<Control> k(size);
    qwt_peer::GaugeScene scene;
    scene.width = size.cx;
    scene.height = size.cy;
    scene.min = min;
    scene.max = max;
    scene.value = min + (max - min) * 0.3;
    scene.majorSteps = k.control->majorTicks().numOfTicks() + 1;
    scene.minorSteps = k.control->minorTicks().numOfTicks() + 1;
    const auto qwt = peer(scene);
    report(
        work, name, *qwt, [&] { k.paint(); }, k.picture);
}

// A Knob or an AnalogMeter and the Qwt round gauge drawn like it: its value, ticks, labels,
// zone ring, outlines, colours and label font.
template <class Control>
void roundCase(const std::string& work, const std::string& name, gfx::Size size, double value,
               bool outlines,
               std::unique_ptr<qwt_peer::Widget> (*peer)(const qwt_peer::GaugeScene&)) {
    if (skipped(name)) return;
    Hosted<Control> k(size);
    const objects::CCircularScale& scale = k.control->circularScaleRef();
    if constexpr (requires { k.control->pointer(0); })
        k.control->pointer(0).setValue(static_cast<float>(value));
    else
        k.control->pointer().setValue(static_cast<float>(value));
    k.paint(); // lays the circle out
    qwt_peer::GaugeScene scene;
    scene.width = size.cx;
    scene.height = size.cy;
    scene.min = scale.minValue();
    scene.max = scale.maxValue();
    scene.value = value;
    scene.majorSteps = k.control->majorTicks().numOfTicks() + 1;
    scene.minorSteps = k.control->minorTicks().numOfTicks() + 1;
    scene.labelDecimals = k.control->majorTicks().labelPrecision();
    const auto font = gfx::Font::create(k.control->majorTicks().labelFontDescription());
    scene.labelPixels = -font->logFont().height;
    scene.ringWidth = font->metrics().height;
    scene.radius = k.control->radius();
    const double low = scale.lowAlarmValue(), high = scale.highAlarmValue();
    if (scene.min < low)
        scene.zones.push_back({scene.min, low, rgbOf(objects::directRgb(scale.lowAlarmColor()))});
    if (low < high)
        scene.zones.push_back({low, high, rgbOf(objects::directRgb(scale.normalColor()))});
    if (high < scene.max)
        scene.zones.push_back({high, scene.max, rgbOf(objects::directRgb(scale.highAlarmColor()))});
    scene.outlines = outlines;
    scene.background = rgbOf(gfx::translateColor(k.control->backColor()));
    scene.tickRgb = rgbOf(gfx::translateColor(k.control->majorTicks().penColor()));
    scene.labelRgb = rgbOf(objects::directRgb(k.control->majorTicks().labelColor()));
    if constexpr (requires { k.control->pointer(0); })
        scene.needleRgb = rgbOf(gfx::translateColor(k.control->pointer(0).color()));
    const auto qwt = peer(scene);
    report(
        work, name, *qwt, [&] { k.paint(); }, k.picture);
}

long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}
long currentRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

void graphMemory() {
    constexpr std::size_t kPoints = 1000000;
    const long before = currentRssKb();
    Hosted<charts::CGraphCtrl> k({211, 183});
    {
        std::vector<float> xs(kPoints), ys(kPoints);
        const std::vector<double> y = walk(kPoints, 7, -10, 10);
        for (std::size_t i = 0; i < kPoints; ++i) {
            xs[i] = static_cast<float>(-10.0 + 20.0 * double(i) / kPoints);
            ys[i] = static_cast<float>(y[i]);
        }
        k.control->updatePlot(0, static_cast<std::int32_t>(kPoints), xs, ys);
        k.control->plot(0)->setVisible(true);
    }
    const long loaded = currentRssKb();
    // The peak from here on: what painting adds (writing 5 to clear_refs resets VmHWM).
    std::ofstream("/proc/self/clear_refs") << "5";
    for (int i = 0; i < 10; ++i)
        k.paint();
    const long painted = currentRssKb();
    std::printf("1 000 000-point Graph: data %zu KiB (x and y floats); RSS %ld KiB before, %ld "
                "KiB loaded, %ld KiB after 10 paints; peak while painting %ld KiB\n",
                kPoints * 2 * sizeof(float) / 1024, before, loaded, painted, peakRssKb());
}

} // namespace

int main(int argc, char** argv) {
    bool rss = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) pngDir = argv[++i];
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) onlyCases = argv[++i];
        if (std::strcmp(argv[i], "--rss") == 0) rss = true;
    }
    gfx::resetSysColors();
    if (rss) {
        graphMemory();
        return 0;
    }
    qwt_peer::start(argc, argv);

    std::printf("%-62s %11s %11s %7s\n", "work (median per paint)", "Qwt (us)", "Korvex (us)",
                "K/Q");
    graphCase("Graph 211x183, 32 plots x 1000 points, full paint", "graph_32x1000", {32, 1000, 1});
    graphCase("Graph 211x183, 1 plot x 1 000 000 points", "graph_1x1000000", {1, 1000000, 1});
    for (std::size_t n : {1000u, 10000u, 100000u})
        graphCase("Graph 211x183, 1 plot x " + std::to_string(n) + " points",
                  "graph_1x" + std::to_string(n), {1, n, 1});
    for (int width : {2, 3})
        graphCase("Graph 211x183, 1 plot x 1000 points, LineWidth " + std::to_string(width),
                  "graph_width" + std::to_string(width), {1, 1000, width});
    stripChartCase();
    graphCase("Graph axes + grid only (no plots)", "graph_axes", {0, 0, 1});
    roundCase<gauges::CKnobCtrl>("Knob 97x97 / QwtKnob", "knob", {97, 97}, 3.0, false,
                                 qwt_peer::knob);
    roundCase<gauges::CAnalogMeterCtrl>("AnalogMeter 135x122 / QwtDial", "analog_meter", {135, 122},
                                        -4.0, true, qwt_peer::dial);
    gaugeCase<gauges::CBarMeterCtrl>("BarMeter 53x164 / QwtThermo", "bar_meter", {53, 164}, 0, 10,
                                     qwt_peer::thermo);
    gaugeCase<gauges::CsliderCtrl>("Slider 53x164 / QwtSlider", "slider", {53, 164}, 0, 10,
                                   qwt_peer::slider);
    qwt_peer::stop();
    return 0;
}
