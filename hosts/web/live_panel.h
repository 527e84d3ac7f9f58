#pragma once
// A running panel as the web host holds it: one desktop of the panel's size with a window per
// control that shows at run time (as Panel::render() places them, so the pictures agree), the
// runner iterated by the host's clock, and an operator's input given to the desktop as a
// person's would be. capture() paints what was invalidated and tells where the picture changed.
//
// It belongs to one thread: the server's.

#include "core/gfx/bitmap.h"
#include "core/window/desktop.h"
#include "web/client_message.h"

#include <memory>
#include <string>
#include <vector>

namespace korvex::panel {
class Panel;
}

namespace korvex::web {

class LivePanel {
public:
    explicit LivePanel(std::unique_ptr<panel::Panel> panel);
    ~LivePanel(); // the controls get their windows back before the desktop goes
    LivePanel(const LivePanel&) = delete;
    LivePanel& operator=(const LivePanel&) = delete;

    panel::Panel& panel() { return *panel_; }
    gfx::Size size() const { return desktop_.size(); }
    const std::string& title() const;

    // One iteration of the runner; an exception it throws stops the panel.
    void iterate();
    int iterations() const { return iterations_; }
    bool stopped() const { return !stopReason_.empty(); }
    // No more iterations; the picture stays and input still reaches the controls.
    void stop(std::string reason) {
        if (!stopped()) stopReason_ = std::move(reason);
    }
    const std::string& stopReason() const { return stopReason_; }

    // Operator input (a hello or an ack changes nothing).
    void apply(const ClientMessage& message);

    // Paints what is invalid and composites: the rectangles where the picture differs from
    // the last capture (the first one: all of it).
    std::vector<gfx::Rect> capture();
    const gfx::Bitmap& picture() const { return *picture_; }
    const std::shared_ptr<const gfx::Bitmap>& sharedPicture() const { return picture_; }

private:
    void syncModifiers(unsigned modifiers);

    std::unique_ptr<panel::Panel> panel_;
    window::Desktop desktop_;
    std::vector<window::WindowHandle> windows_;
    std::shared_ptr<const gfx::Bitmap> picture_ = std::make_shared<gfx::Bitmap>();
    int iterations_ = 0;
    std::string stopReason_;
};

} // namespace korvex::web
