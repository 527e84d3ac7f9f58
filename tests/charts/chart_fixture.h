#pragma once
// A Graph in a headless container with its events recorded by name ("RunBlock",
// "LowAlarmExceeded(0)"), optionally shown in a window on a desktop; and an owner that records
// the notifications of loose axes and plots.

#include "charts/graph.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/gfx/png.h"
#include "core/gfx/surface.h"
#include "core/host/headless_container.h"
#include "core/window/desktop.h"
#include "core/window/window.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace korvex::testing {

using namespace automation;
using charts::CGraphCtrl;
using Events = std::vector<std::string>;

struct RecordingOwner : objects::ObjectOwner {
    struct Note {
        unsigned command;
        int code;
        Dispatch* source;
    };
    bool onCmdMsg(unsigned commandId, int code, Dispatch* source) override {
        notes.push_back({commandId, code, source});
        return true;
    }
    std::vector<Note> notes;
};

struct GraphFixture {
    GraphFixture() {
        site = container.createSite("Graph1");
        graph->setSite(site);
        graph->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            const EventInfo* e = graph->eventInfo().find(id);
            std::string text = e ? e->name : "Event" + std::to_string(id);
            if (!a.empty() && a[0].deref().vt() == VT_I4)
                text.append("(").append(std::to_string(a[0].deref().i4())).append(")");
            events.push_back(text);
        }));
        graph->resetState();
    }
    ~GraphFixture() {
        if (win != nullptr) graph->attachWindow(nullptr);
    }

    window::Window& showInWindow(gfx::Size size = {211, 183}) {
        window::WindowCreation creation;
        creation.rect = {0, 0, size.cx, size.cy};
        win = &desktop.createWindow(creation);
        graph->attachWindow(win);
        repaint();
        return *win;
    }
    void repaint() {
        win->invalidateRect();
        win->updateWindow();
    }
    gfx::Color at(int x, int y) const { return win->clientPixels().colorAt(x, y); }

    // Wired mode with every input valid (ControlIn not wired).
    void wire() {
        graph->put("OrvaneInfo", 6, true);
        events.clear();
    }

    // Set KORVEX_TEST_PNG_DIR to look at a picture a test drew.
    static void keepPicture(const gfx::Bitmap& picture, const std::string& name) {
        if (const char* dir = std::getenv("KORVEX_TEST_PNG_DIR"))
            gfx::writePng(picture, std::string(dir) + "/" + name + ".png");
    }

    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<CGraphCtrl> graph = makeRef<CGraphCtrl>();
    Events events;
    window::Desktop desktop{{400, 300}};
    window::Window* win = nullptr;
};

inline Variant floats(std::initializer_list<float> values) {
    return Variant(SafeArray::ofFloats(std::vector<float>(values)));
}

} // namespace korvex::testing
