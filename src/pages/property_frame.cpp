/*
 * Builds the pages a request names, shows one at a time and carries Apply and OK across them. The
 * constructor gives each page this frame as its site and the request's objects, then activates the
 * first. Errors that controls raise while a page is activated or applied are caught here and
 * become message boxes, and queued page messages are pumped afterwards.
 */
#include "pages/property_frame.h"

#include "core/automation/error.h"
#include "pages/page_messages.h"
#include "pages/page_table.h"

namespace korvex::pages {

PropertyFrame::PropertyFrame(const host::PropertyFrameRequest& request, host::Container* container,
                             DialogAnswers answers)
    : container_(container), answers_(std::move(answers)), caption_(request.caption) {
    for (const std::string& name : request.pages) {
        std::unique_ptr<PropertyPage> page = createPage(name);
        if (!page) {
            missing_.push_back(name);
            continue;
        }
        // Site and objects must be in place before activation, which loads from the objects.
        page->setPageSite(this);
        page->setObjects(request.objects);
        pages_.push_back(std::move(page));
    }
    // Indices count created pages only, so page 0 need not be the first name requested.
    if (!pages_.empty()) activatePage(0);
}

PropertyFrame::~PropertyFrame() {
    // Pages go in reverse order of opening, as a frame destroys its dialogs.
    while (!pages_.empty())
        pages_.pop_back();
}

PropertyPage* PropertyFrame::findPage(std::string_view name) {
    // A known name is turned into its class name first, so a ProgID works too. A name outside the
    // table is compared exactly, case included.
    const PageClass* cls = findPageClass(name);
    for (auto& page : pages_)
        if (cls != nullptr ? page->className() == cls->className : page->className() == name)
            return page.get();
    return nullptr;
}

void PropertyFrame::activatePage(std::size_t index) {
    if (index >= pages_.size()) return;
    // Set first, so a page whose load raises an error is still the active one.
    active_ = index;
    try {
        pages_[index]->activate();
    } catch (const automation::AutomationError& error) {
        host::MessageBoxRequest request{error.description(), caption_,
                                        host::MB_OK | host::MB_ICONERROR, error.helpContext()};
        messageBox(request);
    }
    pumpPageMessages();
}

bool PropertyFrame::canApply() const {
    for (const auto& page : pages_)
        if (page->isDirty()) return true;
    return false;
}

// Nothing is rolled back on failure: pages applied earlier keep their changes and are no longer
// modified, so the next attempt skips them unless they are edited again.
bool PropertyFrame::apply() {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        PropertyPage& page = *pages_[i];
        if (!page.isDirty()) continue;
        bool applied = false;
        try {
            applied = page.apply();
        } catch (const automation::AutomationError& error) {
            messageBox({error.description(), caption_, host::MB_OK | host::MB_ICONERROR,
                        error.helpContext()});
        }
        if (!applied) {
            active_ = i;
            pumpPageMessages();
            return false;
        }
    }
    pumpPageMessages();
    return true;
}

bool PropertyFrame::ok() {
    if (!apply()) return false;
    closed_ = true;
    return true;
}

int PropertyFrame::messageBox(const host::MessageBoxRequest& request) {
    // A copy, because pages leave the caption empty in fail() and failText() and the frame's own
    // is filled in.
    host::MessageBoxRequest shown = request;
    if (shown.caption.empty()) shown.caption = caption_;
    messages_.push_back(shown);
    return container_ != nullptr ? container_->messageBox(shown) : host::IDOK;
}

bool PropertyFrame::showHelp(const host::HelpRequest& request) {
    return container_ != nullptr && container_->showHelp(request);
}

std::optional<gfx::Color> PropertyFrame::chooseColor(gfx::Color initial) {
    return answers_.chooseColor ? answers_.chooseColor(initial) : std::nullopt;
}

std::optional<FontChoice> PropertyFrame::chooseFont(const FontChoice& initial) {
    return answers_.chooseFont ? answers_.chooseFont(initial) : std::nullopt;
}

} // namespace korvex::pages
