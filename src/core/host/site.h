#pragma once
// A control's place in its container. The control core holds a site and asks it, never the
// container directly, so that a control without a container works: a detached site (no
// container, or one that has gone) answers
//   user mode true (design mode off: block runs may start), an empty display name, the
//   default locale 1033, no extended control, no safe owner window (so no property frame),
//   no desktop; showHelp and showAboutBox do nothing and return false, messageBox goes to the
//   module's message box (module_message_box.h).

#include "core/automation/hresult.h"
#include "core/host/container_requests.h"

#include <memory>
#include <optional>
#include <string>

namespace korvex::window {
class Desktop;
class MnemonicTarget;
}

namespace korvex::host {

class Container;

class Site : public std::enable_shared_from_this<Site> {
public:
    // A site without a container.
    Site() = default;
    explicit Site(Container* container) : container_(container) {}
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    Container* container() const { return container_; }
    // Cuts the link to the container (the container calls it when it goes away).
    void detach() { container_ = nullptr; }

    bool ambientUserMode() const;
    std::string ambientDisplayName() const;
    LocaleId ambientLocaleID() const;
    automation::Ref<automation::Dispatch> extendedControl() const;
    window::WindowHandle safeOwnerWindow() const;
    window::Desktop* desktop() const;

    automation::HRESULT showPropertyFrame(const PropertyFrameRequest& request) const;
    bool showAboutBox(const AboutBoxRequest& request) const;
    bool showHelp(const HelpRequest& request) const;
    int messageBox(const MessageBoxRequest& request) const;
    void invalidate(const std::optional<gfx::Rect>& rect = std::nullopt) const;

    // The control's window, once it has one (kNoWindow before). The extended control's
    // "Visible" acts on it; a visibility set before the window exists is applied when it comes.
    void setControlWindow(window::WindowHandle handle);
    window::WindowHandle controlWindow() const { return controlWindow_; }
    bool visible() const { return visible_; }
    void setVisible(bool visible);

    // The control's keyboard information for the container's accelerator routing (null when
    // the site holds no control).
    void setMnemonicTarget(window::MnemonicTarget* target) { mnemonicTarget_ = target; }
    window::MnemonicTarget* mnemonicTarget() const { return mnemonicTarget_; }

private:
    Container* container_ = nullptr;
    window::WindowHandle controlWindow_ = window::kNoWindow;
    bool visible_ = true;
    window::MnemonicTarget* mnemonicTarget_ = nullptr;
};

} // namespace korvex::host
