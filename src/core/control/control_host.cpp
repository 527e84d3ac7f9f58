// What the control asks of its container: ambient properties, the About box, help and the
// property frame.
#include "core/control/control_base.h"

#include "core/host/site.h"
#include "core/window/window.h"
#include "resources/string_table.h"

namespace korvex::control {

inline constexpr const char* kHelpFile = "korvex.hlp";

void ControlBase::setSite(std::shared_ptr<host::Site> site) {
    // The old site may already serve another control, so its target is cleared only if it is still
    // this one.
    if (site_ && site_->mnemonicTarget() == this) site_->setMnemonicTarget(nullptr);
    // A null argument gets a fresh detached site, which keeps site_ non-null for the ambient calls
    // below.
    site_ = site ? std::move(site) : std::make_shared<host::Site>();
    site_->setMnemonicTarget(this);
    // A window attached earlier told only the old site its handle, so the new one is told here.
    // This lets setSite and attachWindow come in either order.
    if (window_ != nullptr) site_->setControlWindow(window_->handle());
}

bool ControlBase::ambientUserMode() const {
    return site_->ambientUserMode();
}
std::string ControlBase::ambientDisplayName() const {
    return site_->ambientDisplayName();
}
std::uint32_t ControlBase::ambientLocaleID() const {
    return site_->ambientLocaleID();
}

void ControlBase::aboutBox() {
    host::AboutBoxRequest request;
    request.dialogId = static_cast<int>(class_.aboutDialogId);
    request.bitmapId = static_cast<int>(class_.userTypeNameId);
    request.lines = {std::string("Korvex ") + class_.name + " Control, Version 5.0",
                     "Copyright \u00a9 Quanmet Inc."};
    site_->showAboutBox(request);
}

void ControlBase::showHelp() {
    host::HelpRequest request;
    request.helpFile = kHelpFile;
    request.command = host::HELP_CONTEXT;
    request.context = class_.helpContext;
    site_->showHelp(request);
}

// Returns false without opening a frame when the site gives no owner window or the control lists
// no pages, and also when the frame itself reports a failure code.
bool ControlBase::showPropertyPages() {
    const window::WindowHandle owner = site_->safeOwnerWindow();
    if (owner == window::kNoWindow) return false;
    const host::LocaleId locale = site_->ambientLocaleID();
    std::vector<std::string> pages = propertyPages();
    if (pages.empty()) return false;
    host::PropertyFrameRequest request;
    request.owner = owner;
    request.position = {0, 0};
    request.caption = std::string(resources::loadString(class_.userTypeNameId));
    // The request holds a counted reference, so the control stays alive while the frame is using
    // it.
    request.objects.push_back(automation::Ref<automation::Dispatch>(this));
    request.pages = std::move(pages);
    request.locale = locale;
    return automation::succeeded(site_->showPropertyFrame(request));
}

void ControlBase::showControl(bool visible) {
    automation::Ref<automation::Dispatch> extended = site_->extendedControl();
    if (!extended) return;
    // The put passes the new value as its sole argument, and its result is discarded.
    automation::Variant args[1] = {automation::Variant(visible)};
    (void)extended->invoke(automation::MemberRef("Visible"), automation::InvokeKind::PropertyPut,
                           args);
}

} // namespace korvex::control
