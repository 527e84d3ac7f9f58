#pragma once
// An input gauge (Slider, Knob) in a headless container with its events recorded by name
// ("SliderMove(3.5)", "DataReady(0)", "ValidateGroup(999)"), optionally in a window on a
// desktop so that the mouse and keys reach it as a user's would.

#include "core/automation/events.h"
#include "core/gfx/png.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"
#include "core/window/desktop.h"
#include "core/window/virtual_keys.h"
#include "core/window/window.h"

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace korvex::testing {

using namespace automation;
using Events = std::vector<std::string>;

template <class Control> struct InputGaugeFixture {
    InputGaugeFixture() {
        gfx::resetSysColors();
        site = container.createSite("Input1");
        control->setSite(site);
        control->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            if (id <= 0) return; // stock events
            events.push_back(eventText(id, a));
            if (id == 1 && onMove) onMove(a[0].deref());
        }));
    }
    ~InputGaugeFixture() {
        if (win != nullptr) control->attachWindow(nullptr);
        gfx::resetSysColors();
    }

    std::string eventText(DispId id, std::span<Variant> a) const {
        const EventInfo* event = control->eventInfo().find(id);
        std::string text = event ? event->name : "Event" + std::to_string(id);
        if (a.empty()) return text;
        // ErrorOut(pObject, nErrorCode, bstrErrorString) shows its code.
        const Variant& v = (a.size() == 3 ? a[1] : a[0]).deref();
        std::ostringstream out;
        if (v.vt() == VT_I4) out << v.i4();
        if (v.vt() == VT_R4) out << v.r4();
        return text + "(" + out.str() + ")";
    }

    // Wired mode with every input valid: the next input write runs the block.
    void wire() { control->block().setWiredMode(true); }

    window::Window& showInWindow(gfx::Size size) {
        window::WindowCreation creation;
        creation.rect = {0, 0, size.cx, size.cy};
        win = &desktop.createWindow(creation);
        control->attachWindow(win);
        repaint();
        return *win;
    }
    void repaint() {
        win->invalidateRect();
        win->updateWindow();
    }
    gfx::Color at(int x, int y) const { return win->clientPixels().colorAt(x, y); }
    gfx::Point onScreen(gfx::Point client) const { return win->clientToScreen(client); }
    void altKey(int virtualKey) {
        desktop.keyDown(window::VK_MENU);
        desktop.pressKey(virtualKey);
        desktop.keyUp(window::VK_MENU);
    }

    // Writes the picture to $KORVEX_PNG_DIR/<name>.png when that variable is set (to look at).
    static void keep(const gfx::Bitmap& picture, const std::string& name) {
        if (const char* dir = std::getenv("KORVEX_PNG_DIR"))
            gfx::writePng(picture, std::string(dir) + "/" + name + ".png");
    }

    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<Control> control = makeRef<Control>();
    Events events;
    std::function<void(Variant&)> onMove; // called with SliderMove's / KnobRotate's value
    window::Desktop desktop{{400, 300}};
    window::Window* win = nullptr;
};

} // namespace korvex::testing
