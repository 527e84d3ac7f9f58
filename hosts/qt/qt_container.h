#pragma once
// The Qt host's container: what it gives the one control of a ControlWidget.
//   ambient user mode, display name and locale; the extended control ("Visible", "Name");
//   the property frame as a modal PropertyDialog; the About box, message boxes (QMessageBox)
//   and help (a tooltip with the topic, and a callback for the host's own help viewer).
// Shared by the widget and any dialog it opened, so that a dialog outliving its widget still
// has a container to show its messages with (the widget pointer is then null).

#include "core/host/container.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace korvex::qt {

class QtContainer : public host::Container, public std::enable_shared_from_this<QtContainer> {
public:
    QtContainer();
    ~QtContainer() override;

    // The widget dialogs are parented to and help is shown at (null: the active window).
    void setWidget(QWidget* widget);
    QWidget* widget() const;
    void setDesktop(window::Desktop* desktop) { desktop_ = desktop; }
    void setControlWindow(window::WindowHandle window) { controlWindow_ = window; }

    void setUserMode(bool userMode) { userMode_ = userMode; }
    void setDisplayName(std::string name) { displayName_ = std::move(name); }
    void setLocale(host::LocaleId locale) { locale_ = locale; }
    // Told of every help request (ShowHelp, QuickHelp, a page's Help) before the tooltip.
    void setHelpHandler(std::function<void(const host::HelpRequest&)> handler) {
        helpHandler_ = std::move(handler);
    }
    // Told of every repaint request of a control without a window (Container::invalidateSite).
    void setInvalidateHandler(std::function<void()> handler) {
        invalidateHandler_ = std::move(handler);
    }
    // Told when a property dialog of this container wrote its pages (Apply or OK).
    void setPropertiesAppliedHandler(std::function<void()> handler) {
        appliedHandler_ = std::move(handler);
    }
    // Tests answer message boxes without a modal box (null: QMessageBox).
    void setMessageBoxHandler(std::function<int(const host::MessageBoxRequest&)> handler) {
        messageBoxHandler_ = std::move(handler);
    }
    // Tests and hosts that want the frame elsewhere (null: a modal PropertyDialog).
    void setPropertyFrameHandler(
        std::function<automation::HRESULT(const host::PropertyFrameRequest&)> handler) {
        frameHandler_ = std::move(handler);
    }

    // Container.
    bool ambientUserMode() const override { return userMode_; }
    std::string ambientDisplayName(const host::Site& site) const override;
    host::LocaleId ambientLocaleID() const override { return locale_; }
    automation::Ref<automation::Dispatch> extendedControl(const host::Site& site) override;
    window::WindowHandle safeOwnerWindow() const override { return controlWindow_; }
    automation::HRESULT showPropertyFrame(const host::PropertyFrameRequest& request) override;
    void showAboutBox(const host::AboutBoxRequest& request) override;
    bool showHelp(const host::HelpRequest& request) override;
    int messageBox(const host::MessageBoxRequest& request) override;
    void invalidateSite(const host::Site& site, const std::optional<gfx::Rect>& rect) override;
    window::Desktop* desktop() const override { return desktop_; }

private:
    struct WidgetGuard; // a QPointer to the widget
    std::unique_ptr<WidgetGuard> widget_;
    window::Desktop* desktop_ = nullptr;
    window::WindowHandle controlWindow_ = window::kNoWindow;
    bool userMode_ = true;
    std::string displayName_;
    host::LocaleId locale_ = host::kDefaultLocale;
    automation::Ref<automation::Dispatch> extended_;
    const host::Site* extendedFor_ = nullptr;
    std::function<void(const host::HelpRequest&)> helpHandler_;
    std::function<void()> invalidateHandler_;
    std::function<void()> appliedHandler_;
    std::function<int(const host::MessageBoxRequest&)> messageBoxHandler_;
    std::function<automation::HRESULT(const host::PropertyFrameRequest&)> frameHandler_;
};

} // namespace korvex::qt
