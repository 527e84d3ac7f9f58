// The headless container's accelerator routing: a keyboard filter on its desktop that offers
// each key to its controls' mnemonics, in the order their sites were made.
#include "core/host/headless_container.h"

#include "core/window/desktop.h"

#include <vector>

namespace korvex::host {

void HeadlessContainer::setDesktop(window::Desktop* desktop) {
    if (desktop_ != nullptr) desktop_->removeKeyboardFilter(this);
    desktop_ = desktop;
    if (desktop_ != nullptr) desktop_->addKeyboardFilter(this);
}

bool HeadlessContainer::filterKey(const window::Message& message) {
    if (desktop_ == nullptr) return false;
    std::vector<window::AcceleratorEntry> controls;
    for (const SiteRecord& record : sites_) {
        const std::shared_ptr<Site> site = record.site.lock();
        if (!site || site->mnemonicTarget() == nullptr) continue;
        if (window::Window* window = desktop_->find(site->controlWindow()))
            controls.push_back({window, site->mnemonicTarget()});
    }
    return window::routeAccelerator(controls, desktop_->find(desktop_->focus()), message) !=
           nullptr;
}

} // namespace korvex::host
