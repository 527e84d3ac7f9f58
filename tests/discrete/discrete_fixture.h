#pragma once
// A discrete control in a headless container, with its events recorded by name ("RunBlock",
// "DataReady(0)", "ToggleStateChanged(1)"), and optionally in a window on a desktop.

#include "core/automation/events.h"
#include "core/gfx/png.h"
#include "core/gfx/surface.h"
#include "core/host/headless_container.h"
#include "core/window/desktop.h"
#include "core/window/window.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace korvex::testing {

using namespace automation;
using Events = std::vector<std::string>;

// An event's name with its first integer or boolean argument: "ValidateGroup(4)".
inline std::string eventText(const EventInterfaceInfo& info, DispId id, std::span<Variant> args) {
    const EventInfo* event = info.find(id);
    std::string text = event ? event->name : "Event" + std::to_string(id);
    if (!args.empty()) {
        const Variant& a = args[0].deref();
        if (a.vt() == VT_I4) text.append("(").append(std::to_string(a.i4())).append(")");
        if (a.vt() == VT_BOOL) text += a.boolean() ? "(1)" : "(0)";
    }
    return text;
}

template <class Control> struct DiscreteFixture {
    DiscreteFixture() {
        site = container.createSite("Control1");
        control->setSite(site);
        control->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            events.push_back(eventText(control->eventInfo(), id, a));
            if (onEvent) onEvent(id);
        }));
    }

    ~DiscreteFixture() {
        if (win != nullptr) control->attachWindow(nullptr);
    }

    // Puts the control in a window of `size` at the desktop's origin and paints it.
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

    // Set KORVEX_TEST_PNG_DIR to look at what a test drew (also enlarged four times).
    static void keepPicture(const gfx::Bitmap& picture, const std::string& name) {
        const char* dir = std::getenv("KORVEX_TEST_PNG_DIR");
        if (dir == nullptr) return;
        gfx::writePng(picture, std::string(dir) + "/" + name + ".png");
        gfx::Bitmap source = picture;
        gfx::Bitmap enlarged(picture.width() * 4, picture.height() * 4);
        gfx::Surface from(source);
        gfx::Surface to(enlarged);
        to.stretchBlt(0, 0, enlarged.width(), enlarged.height(), from, 0, 0, picture.width(),
                      picture.height());
        gfx::writePng(enlarged, std::string(dir) + "/" + name + "_x4.png");
    }

    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<Control> control = makeRef<Control>();
    Events events;
    std::function<void(DispId)> onEvent;
    window::Desktop desktop{{400, 300}};
    window::Window* win = nullptr;
};

} // namespace korvex::testing
