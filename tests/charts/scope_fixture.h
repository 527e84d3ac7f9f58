#pragma once
// A Scope or a StripChart (the two sampled charts) in a headless container, reset, with its
// events recorded by name ("RunBlock", "DataReady(0)"), optionally shown in a window on a
// desktop.

#include "charts/sampled_chart.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/gfx/png.h"
#include "core/host/headless_container.h"
#include "core/window/desktop.h"
#include "core/window/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace korvex::testing {

using namespace automation;
using Events = std::vector<std::string>;

template <class Chart> struct SampledChartFixture {
    SampledChartFixture() {
        site = container.createSite("Chart1");
        chart->setSite(site);
        chart->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            const EventInfo* e = chart->eventInfo().find(id);
            std::string text = e ? e->name : "Event" + std::to_string(id);
            if (!a.empty() && a[0].deref().vt() == VT_I4)
                text.append("(").append(std::to_string(a[0].deref().i4())).append(")");
            events.push_back(text);
        }));
        chart->setPropertyChangedListener([this](DispId id) { changed.push_back(id); });
        chart->resetState();
    }
    ~SampledChartFixture() {
        if (win != nullptr) chart->attachWindow(nullptr);
    }

    window::Window& showInWindow(gfx::Size size = {217, 147}) {
        window::WindowCreation creation;
        creation.rect = {0, 0, size.cx, size.cy};
        win = &desktop.createWindow(creation);
        chart->attachWindow(win);
        repaint();
        return *win;
    }
    void repaint() {
        win->invalidateRect();
        win->updateWindow();
    }
    gfx::Color at(int x, int y) const { return win->clientPixels().colorAt(x, y); }

    // X range 0..10 and the given spacing.
    void useXRange10(float spacing) {
        chart->xAxis()->scale().setMaxValue(10.0f);
        chart->setXSpacing(spacing);
    }
    // Wired mode with every input valid (ControlIn not wired).
    void wire() {
        chart->put("OrvaneInfo", 6, true);
        events.clear();
    }
    // Appends `values` to plot `index` and draws.
    void feed(std::int16_t index, const std::vector<float>& values) {
        ASSERT_TRUE(chart->updatePlot(index, static_cast<std::int32_t>(values.size()), values));
        chart->DrawPlots();
    }
    // Pixels of `color` inside window rectangle r.
    int countColor(const gfx::Rect& r, gfx::Color color) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += at(x, y) == color;
        return n;
    }

    // Set KORVEX_TEST_PNG_DIR to look at a picture a test drew.
    static void keepPicture(const gfx::Bitmap& picture, const std::string& name) {
        if (const char* dir = std::getenv("KORVEX_TEST_PNG_DIR"))
            gfx::writePng(picture, std::string(dir) + "/" + name + ".png");
    }

    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<Chart> chart = makeRef<Chart>();
    Events events;
    std::vector<DispId> changed;
    window::Desktop desktop{{400, 300}};
    window::Window* win = nullptr;
};

inline Variant floatArray(const std::vector<float>& values) {
    return Variant(SafeArray::ofFloats(values));
}

inline std::vector<float> ramp(int n, float first = 1.0f) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = first + static_cast<float>(i);
    return v;
}

} // namespace korvex::testing
