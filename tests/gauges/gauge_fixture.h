#pragma once
// A gauge in a headless container with an event recorder, and picture helpers.

#include "core/automation/events.h"
#include "core/control/offscreen_render.h"
#include "core/gfx/png.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace korvex::testing {

using namespace automation;

inline std::string meterEventName(DispId id, std::span<Variant> a) {
    static const char* names[] = {
        "?",        "DataReady",       "LowAlarmExceeded", "HighAlarmExceeded", "ControlOut",
        "RunBlock", "InvalidateGroup", "ErrorOut",         "ValidateGroup"};
    std::string n = (id >= 1 && id <= 8) ? names[id] : "Event" + std::to_string(id);
    if ((id == 1 || id == 2 || id == 3 || id == 6 || id == 8) && !a.empty())
        n.append("(").append(std::to_string(a[0].i4())).append(")");
    if (id == 7 && a.size() == 3) n.append("(").append(std::to_string(a[1].i4())).append(")");
    return n;
}

template <class Control> struct GaugeFixture {
    GaugeFixture() {
        gfx::resetSysColors();
        site = container.createSite("Gauge1");
        control->setSite(site);
        control->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            if (id > 0) events.push_back(meterEventName(id, a));
        }));
    }
    ~GaugeFixture() { gfx::resetSysColors(); }

    // Wired mode with every input valid: the next input write runs the block.
    void wire() { control->block().setWiredMode(true); }
    gfx::Bitmap render(gfx::Size size) { return control::renderControl(*control, size); }
    // Writes the picture to $KORVEX_PNG_DIR/<name>.png when that variable is set (to look at).
    static void keep(const gfx::Bitmap& picture, const std::string& name) {
        if (const char* dir = std::getenv("KORVEX_PNG_DIR"))
            gfx::writePng(picture, std::string(dir) + "/" + name + ".png");
    }

    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<Control> control = makeRef<Control>();
    std::vector<std::string> events;
};

} // namespace korvex::testing
