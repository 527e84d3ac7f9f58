/*
 * Forwards a control's questions and requests to its container, and supplies a fixed answer when
 * there is none. The container pointer is tested at each call, so detaching takes effect at once.
 * The site itself remembers the control's window and visibility, which may be set in either order.
 */
#include "core/host/site.h"

#include "core/host/container.h"
#include "core/host/module_message_box.h"
#include "core/window/desktop.h"

namespace korvex::host {

bool Site::ambientUserMode() const {
    return container_ ? container_->ambientUserMode() : true;
}

std::string Site::ambientDisplayName() const {
    return container_ ? container_->ambientDisplayName(*this) : std::string();
}

LocaleId Site::ambientLocaleID() const {
    return container_ ? container_->ambientLocaleID() : kDefaultLocale;
}

automation::Ref<automation::Dispatch> Site::extendedControl() const {
    return container_ ? container_->extendedControl(*this) : nullptr;
}

window::WindowHandle Site::safeOwnerWindow() const {
    return container_ ? container_->safeOwnerWindow() : window::kNoWindow;
}

window::Desktop* Site::desktop() const {
    return container_ ? container_->desktop() : nullptr;
}

automation::HRESULT Site::showPropertyFrame(const PropertyFrameRequest& request) const {
    return container_ ? container_->showPropertyFrame(request) : automation::E_FAIL;
}

bool Site::showAboutBox(const AboutBoxRequest& request) const {
    if (!container_) return false;
    // The result says that a container was asked; showHelp below instead passes on the container's
    // own answer.
    container_->showAboutBox(request);
    return true;
}

bool Site::showHelp(const HelpRequest& request) const {
    return container_ && container_->showHelp(request);
}

int Site::messageBox(const MessageBoxRequest& request) const {
    return container_ ? container_->messageBox(request) : showModuleMessageBox(request);
}

void Site::invalidate(const std::optional<gfx::Rect>& rect) const {
    if (container_) container_->invalidateSite(*this, rect);
}

void Site::setControlWindow(window::WindowHandle handle) {
    controlWindow_ = handle;
    // The handle must be stored first, since setVisible looks the window up by it. A visible site
    // needs no call here, so a new window's own state is left alone.
    if (!visible_) setVisible(false);
}

void Site::setVisible(bool visible) {
    // Recorded before the early return, so a hide requested without a window is kept for
    // setControlWindow.
    visible_ = visible;
    window::Desktop* screen = desktop();
    if (!screen || controlWindow_ == window::kNoWindow) return;
    if (window::Window* window = screen->find(controlWindow_)) window->show(visible);
}

} // namespace korvex::host
