// Soak run: every control of the module on a headless desktop, driven for minutes as a host
// drives a panel: new values and data arrays, block runs in wired mode, property writes, saves
// and reloads, paints, the StripChart and Graph fed with new points on every round, and the whole
// panel taken down and built again now and then. Prints the resident set size at the start, after
// the warm-up and at the end, so that growth shows; a flat RSS is the expected result.
//
//   korvex_bench_soak [--seconds N]     (default 180)
#include "analysis/fft_ctrl.h"
#include "analysis/fir_filter_ctrl.h"
#include "analysis/statistics_ctrl.h"
#include "charts/graph.h"
#include "charts/scope.h"
#include "charts/strip_chart.h"
#include "core/automation/safearray.h"
#include "core/host/headless_container.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "discrete/dvm.h"
#include "discrete/led.h"
#include "discrete/three_d_frame.h"
#include "discrete/toggle_switch.h"
#include "gauges/analog_meter.h"
#include "gauges/bar_meter.h"
#include "gauges/knob.h"
#include "gauges/slider.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace korvex;
using namespace korvex::automation;
using Clock = std::chrono::steady_clock;

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

long refusedWrites = 0;

// Writes a member by name; refusals are counted (a soak expects none).
void put(Dispatch& object, const char* name, Variant value) {
    std::vector<Variant> args{std::move(value)};
    if (!object.invoke(MemberRef(name), InvokeKind::PropertyPut, args).ok()) ++refusedWrites;
}

Variant wave(int n, double phase, double amplitude) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(phase + 0.05 * i));
    return Variant(SafeArray::ofFloats(v));
}

// One control of the panel with its window and site.
struct Tile {
    Ref<control::ControlBase> control;
    std::shared_ptr<host::Site> site;
    window::Window* window = nullptr;
};

class Panel {
public:
    explicit Panel(window::Desktop& desktop) : desktop_(desktop) {
        add(makeRef<discrete::CLedCtrl>(), {48, 48});
        add(makeRef<discrete::CToggleSwCtrl>(), {36, 63});
        add(makeRef<discrete::CThreeDframeCtrl>(), {160, 100});
        add(makeRef<discrete::CDVMCtrl>(), {131, 62});
        add(makeRef<gauges::CBarMeterCtrl>(), {53, 164});
        add(makeRef<gauges::CsliderCtrl>(), {53, 164});
        add(makeRef<gauges::CAnalogMeterCtrl>(), {135, 122});
        add(makeRef<gauges::CKnobCtrl>(), {97, 97});
        add(makeRef<analysis::CFIRFilterCtrl>(), {32, 32});
        add(makeRef<analysis::CFFTCtrl>(), {16, 16});
        add(makeRef<analysis::CStatisticsCtrl>(), {16, 16});
        graph_ = makeRef<charts::CGraphCtrl>();
        scope_ = makeRef<charts::CScopeCtrl>();
        strip_ = makeRef<charts::CStripChartCtrl>();
        add(graph_, {211, 183});
        add(scope_, {217, 147});
        add(strip_, {217, 147});
        // The signal blocks and the meters run as blocks of a diagram.
        for (std::size_t i = 8; i < 11; ++i)
            wire(*tiles_[i].control);
        wire(*tiles_[3].control);
        wire(*tiles_[4].control);
        strip_->put("HistoryBuffer", 5.0f);
    }
    ~Panel() {
        for (Tile& t : tiles_) {
            t.control->attachWindow(nullptr);
            desktop_.destroyWindow(t.window->handle());
        }
    }

    // One round of a running host.
    void round(long n) {
        const double phase = 0.1 * static_cast<double>(n);
        const auto value = static_cast<float>(std::sin(phase));
        put(*tiles_[0].control, "Value", Variant(n % 2 == 0));
        put(*tiles_[1].control, "Value", Variant(n % 3 == 0));
        put(*tiles_[3].control, "Value", Variant(10.0f * value));
        put(*tiles_[4].control, "Value", wave(8, phase, 0.5));
        put(*tiles_[5].control, "ValueIn", Variant(0.5f + 0.5f * value));
        put(*tiles_[6].control, "Value", Variant(0.5f + 0.5f * value));
        put(*tiles_[7].control, "ValueIn", Variant(0.5f + 0.5f * value));
        put(*tiles_[8].control, "ValueIn", wave(256, phase, 1.0));
        put(*tiles_[9].control, "Value", wave(256, phase, 1.0));
        put(*tiles_[10].control, "Value", wave(256, phase, 1.0));
        if (n % 16 == 0) put(*tiles_[2].control, "Caption", Variant("Round " + std::to_string(n)));

        // The charts: new points every round.
        std::vector<float> x(100), y(100);
        for (int i = 0; i < 100; ++i) {
            x[static_cast<std::size_t>(i)] = static_cast<float>(i) / 10.0f;
            y[static_cast<std::size_t>(i)] = static_cast<float>(8.0 * std::sin(phase + 0.1 * i));
        }
        for (std::int16_t p = 0; p < 4; ++p) {
            strip_->updatePlot(p, 10, std::span<const float>(y).subspan(static_cast<std::size_t>(p) * 10, 10));
            scope_->updatePlot(p, 10, std::span<const float>(y).subspan(static_cast<std::size_t>(p) * 10, 10));
            graph_->updatePlot(p, 100, x, y);
        }
        strip_->DrawPlots();
        scope_->DrawPlots();
        graph_->DrawPlots();
        points_ += 4 * (10 + 10 + 100);

        // Paint what the rounds invalidated, as the host's message loop does.
        for (Tile& t : tiles_)
            t.window->updateWindow();
        if (n % 8 == 0) {
            for (Tile& t : tiles_) {
                t.window->invalidateRect();
                t.window->updateWindow();
            }
        }
        // A host saving its document now and then, and loading it into the live controls.
        if (n % 50 == 0) {
            for (Tile& t : tiles_) {
                persist::PropertyBag bag;
                t.control->save(bag);
                persist::PropertyStream stream;
                t.control->save(stream);
                t.control->load(persist::PropertyStream::fromBytes(stream.bytes()));
            }
        }
    }
    long points() const { return points_; }

private:
    void add(Ref<control::ControlBase> c, gfx::Size size) {
        Tile t;
        t.site = container_.createSite("Tile" + std::to_string(tiles_.size()));
        c->setSite(t.site);
        c->resetState();
        window::WindowCreation creation;
        creation.rect = {x_, y_, x_ + size.cx, y_ + size.cy};
        x_ += size.cx + 4;
        if (x_ > 700) x_ = 0, y_ += 190;
        t.window = &desktop_.createWindow(creation);
        c->attachWindow(t.window);
        t.control = std::move(c);
        tiles_.push_back(std::move(t));
    }
    static void wire(control::ControlBase& c) {
        std::vector<Variant> args{Variant(6), Variant(true)};
        (void)c.invoke(MemberRef("OrvaneInfo"), InvokeKind::PropertyPut, args);
    }

    window::Desktop& desktop_;
    host::HeadlessContainer container_;
    std::vector<Tile> tiles_;
    Ref<charts::CGraphCtrl> graph_;
    Ref<charts::CScopeCtrl> scope_;
    Ref<charts::CStripChartCtrl> strip_;
    int x_ = 0;
    int y_ = 0;
    long points_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    double seconds = 180;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::strtod(argv[++i], nullptr);
        } else {
            std::fprintf(stderr, "usage: %s [--seconds N]\n", argv[0]);
            return 2;
        }
    }
    window::Desktop desktop({800, 600});
    const double atStart = residentMiB();
    const auto start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const double warmUp = std::min(20.0, seconds / 5);

    long rounds = 0, rebuilds = 0, points = 0;
    double afterWarmUp = 0, nextReport = 30;
    std::printf("soak: %.0f s, RSS at start %.1f MiB\n", seconds, atStart);
    while (elapsed() < seconds) {
        // The panel is taken down and built again every 2000 rounds.
        auto panel = std::make_unique<Panel>(desktop);
        ++rebuilds;
        for (int n = 0; n < 2000 && elapsed() < seconds; ++n, ++rounds) {
            panel->round(n);
            if (afterWarmUp == 0 && elapsed() >= warmUp) {
                afterWarmUp = residentMiB();
                std::printf("soak: %6.0f s  RSS after warm-up %.1f MiB\n", elapsed(), afterWarmUp);
            }
            if (elapsed() >= nextReport) {
                std::printf("soak: %6.0f s  rounds %ld  RSS %.1f MiB\n", elapsed(), rounds,
                            residentMiB());
                std::fflush(stdout);
                nextReport += 30;
            }
        }
        points += panel->points();
    }
    const double atEnd = residentMiB();
    std::printf("soak: done after %.0f s: %ld rounds, %ld panel builds, %ld chart points, %ld "
                "refused writes\n",
                elapsed(), rounds, rebuilds, points, refusedWrites);
    std::printf("soak: RSS start %.1f MiB, after warm-up %.1f MiB, end %.1f MiB (%+.1f MiB since "
                "warm-up)\n",
                atStart, afterWarmUp, atEnd, atEnd - afterWarmUp);
    return 0;
}
