#pragma once
// The container contract: what a host gives the controls it holds. A control reaches it
// through its Site (site.h); per-control answers take that site.

#include "core/automation/hresult.h"
#include "core/host/container_requests.h"

#include <optional>
#include <string>

namespace korvex::window {
class Desktop;
}

namespace korvex::host {

class Site;

class Container {
public:
    virtual ~Container() = default;

    // Ambient properties. User mode is false at design time.
    virtual bool ambientUserMode() const = 0;
    virtual std::string ambientDisplayName(const Site& site) const = 0;
    virtual LocaleId ambientLocaleID() const = 0;

    // The extended control of the site: an automation object with at least "Visible".
    virtual automation::Ref<automation::Dispatch> extendedControl(const Site& site) = 0;

    // The window that owns modal frames; kNoWindow when there is none.
    virtual window::WindowHandle safeOwnerWindow() const = 0;

    // Dialog, help and message hooks.
    virtual automation::HRESULT showPropertyFrame(const PropertyFrameRequest& request) = 0;
    virtual void showAboutBox(const AboutBoxRequest& request) = 0;
    // True when the help topic was shown.
    virtual bool showHelp(const HelpRequest& request) = 0;
    // The button chosen (IDOK ...).
    virtual int messageBox(const MessageBoxRequest& request) = 0;

    // A control without a window of its own asks its container to repaint it (all of it when
    // `rect` is absent, else that part, in the control's coordinates).
    virtual void invalidateSite(const Site& site, const std::optional<gfx::Rect>& rect) = 0;

    // The desktop on which controls create their windows; null when the host gives none.
    virtual window::Desktop* desktop() const { return nullptr; }
};

} // namespace korvex::host
