/*
 * Each message and paint is appended to a public vector, which tests read and clear directly, and
 * an optional callback or colour then decides the reaction. The queries filter the message log and
 * return copies, so their results outlast a later clear.
 */
#pragma once
// A window handler that records what it receives and can be told how to answer.

#include "core/gfx/surface.h"
#include "core/window/desktop.h"
#include "core/window/window_handler.h"

#include <functional>
#include <vector>

namespace korvex::window::testing {

class RecordingHandler : public WindowHandler {
public:
    struct Paint {
        gfx::Rect invalid;
        gfx::Rect clipBox;
    };

    void onPaint(gfx::Surface& surface, const gfx::Rect& invalid) override {
        // The clip box is noted before any drawing, as the surface arrived.
        paints.push_back({invalid, surface.clipBox()});
        // Fills the whole surface and ignores `invalid` on purpose of the clip: pixels left
        // unchanged show what the region kept out.
        if (paintColor)
            surface.fillRect(surface.size().cx
                                 ? gfx::Rect{0, 0, surface.size().cx, surface.size().cy}
                                 : gfx::Rect{},
                             gfx::createSolidBrush(*paintColor));
    }

    bool onMessage(const Message& message) override {
        // Logged before the callback runs, so the entry exists whatever the callback does, even
        // destroying the window.
        messages.push_back(message);
        return onEach ? onEach(message) : false;
    }

    // The ids received, in order, leaving out those in `ignored`.
    std::vector<unsigned> ids(std::initializer_list<unsigned> ignored = {}) const {
        std::vector<unsigned> out;
        for (const Message& m : messages) {
            if (std::find(ignored.begin(), ignored.end(), m.id) == ignored.end())
                out.push_back(m.id);
        }
        return out;
    }
    std::vector<Message> only(unsigned id) const {
        std::vector<Message> out;
        for (const Message& m : messages) {
            if (m.id == id) out.push_back(m);
        }
        return out;
    }

    std::vector<Message> messages;
    std::vector<Paint> paints;
    std::optional<gfx::Color> paintColor;
    // Its result becomes the answer to the message: true means handled, false asks for the default
    // handling. When empty, the answer is false.
    std::function<bool(const Message&)> onEach;
};

} // namespace korvex::window::testing
