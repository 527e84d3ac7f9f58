#pragma once
// The Qwt side of the side-by-side benchmark, behind an interface free of Qt and of Korvex:
// Qwt 6.1's headers build only as C++17, Korvex's only as C++20.

#include <memory>
#include <string>
#include <vector>

namespace qwt_peer {

// Starts the Qt application (offscreen unless QT_QPA_PLATFORM says otherwise).
void start(int& argc, char** argv);
// Ends the application before static destruction, which Qt does not survive.
void stop();

// A widget drawn the way a paint does: everything, into one reused image.
class Widget {
public:
    virtual ~Widget() = default;
    virtual void paint() = 0;
    // Takes the next sample of each curve in (strip charts only).
    virtual void scroll() {}
    virtual void savePng(const std::string& path) = 0;
};

struct Curve {
    std::vector<double> x, y;
    unsigned rgb = 0; // 0xRRGGBB
    int width = 1;
};

struct Axis {
    double min = 0, max = 1;
    int intervals = 5;  // major intervals
    int minorSteps = 2; // minor divisions of each interval
};

struct PlotScene {
    int width = 211, height = 183;
    Axis x, y;
    bool grid = true;
    std::vector<Curve> curves;
    // Strip chart: each curve shows `visible` samples of its data, one more per scroll().
    int visible = 0;
};

std::unique_ptr<Widget> plot(const PlotScene& scene);

// A band of a round scale's zone ring, between two values.
struct Zone {
    double from = 0, to = 0;
    unsigned rgb = 0; // 0xRRGGBB
};

struct GaugeScene {
    int width = 0, height = 0;
    double min = 0, max = 10, value = 0;
    int majorSteps = 5, minorSteps = 2;
    // Round scales (knob, dial) drawn as Korvex draws them: every major and minor tick at the
    // given counts, labels with `labelDecimals` decimals in a font `labelPixels` high, the
    // zone ring `ringWidth` wide under the ticks (minor ticks half as long), black arcs along
    // both edges of the ring when `outlines`, everything aliased.
    int labelDecimals = -1; // < 0: Qwt's own labels
    int labelPixels = 0;
    int ringWidth = 0;
    int radius = 0; // of the circle the ticks stand on
    std::vector<Zone> zones;
    bool outlines = false;
    unsigned background = 0xC0C0C0, tickRgb = 0, labelRgb = 0, needleRgb = 0xFF0000;
};
std::unique_ptr<Widget> knob(const GaugeScene& scene);
std::unique_ptr<Widget> dial(const GaugeScene& scene);
std::unique_ptr<Widget> thermo(const GaugeScene& scene);
std::unique_ptr<Widget> slider(const GaugeScene& scene);

} // namespace qwt_peer
