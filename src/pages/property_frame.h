#pragma once
// The headless property frame: the pages of a frame request, created by their programmatic
// names, shown for the request's objects, with Apply, OK and Cancel. It is the pages' site:
// message boxes and help go to the container, the colour and font dialogs to settable answers
// (a dialog without an answer is cancelled).

#include "core/host/container.h"
#include "pages/page_site.h"
#include "pages/property_page.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvex::pages {

struct DialogAnswers {
    std::function<std::optional<gfx::Color>(gfx::Color initial)> chooseColor;
    std::function<std::optional<FontChoice>(const FontChoice& initial)> chooseFont;
};

class PropertyFrame : public PageSite {
public:
    // `container` (not owned, may be null) shows message boxes and help.
    PropertyFrame(const host::PropertyFrameRequest& request, host::Container* container,
                  DialogAnswers answers = {});
    ~PropertyFrame() override;

    const std::string& caption() const { return caption_; }
    // The answers the colour and font dialogs give from now on.
    DialogAnswers& dialogAnswers() { return answers_; }
    std::size_t pageCount() const { return pages_.size(); }
    PropertyPage& page(std::size_t index) { return *pages_.at(index); }
    const PropertyPage& page(std::size_t index) const { return *pages_.at(index); }
    // The first page of that class (by programmatic name or class name); null when absent.
    PropertyPage* findPage(std::string_view name);
    // Requested pages this build cannot create.
    const std::vector<std::string>& missingPages() const { return missing_; }

    std::size_t activePage() const { return active_; }
    // Shows a page (activating it on first show).
    void activatePage(std::size_t index);
    // Whether the Apply button is enabled: some page is modified.
    bool canApply() const;
    // Applies every modified page in order; stops at the first that fails (a failed check, or
    // an error a control raised, which the frame reports in a message box) and shows it.
    bool apply();
    // Apply, then closes when it succeeded.
    bool ok();
    void cancel() { closed_ = true; }
    bool isClosed() const { return closed_; }
    // The message boxes the frame and its pages have shown, oldest first.
    const std::vector<host::MessageBoxRequest>& messages() const { return messages_; }

    // PageSite
    int messageBox(const host::MessageBoxRequest& request) override;
    bool showHelp(const host::HelpRequest& request) override;
    std::optional<gfx::Color> chooseColor(gfx::Color initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;

private:
    host::Container* container_;
    DialogAnswers answers_;
    std::string caption_;
    std::vector<std::unique_ptr<PropertyPage>> pages_;
    std::vector<std::string> missing_;
    std::vector<host::MessageBoxRequest> messages_;
    std::size_t active_ = 0;
    bool closed_ = false;
};

} // namespace korvex::pages
