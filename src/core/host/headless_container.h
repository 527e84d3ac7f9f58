#pragma once
// A container for tests and the command line: settable ambient properties, per-site display
// names and extended controls, and a record of every hook call so that a test can check that
// a help request or a property frame happened, and with what. The hooks answer with settable
// results, or through a handler a host installs. Like a form, it routes its controls'
// accelerators: a key on its desktop is offered to every control's mnemonic (in the order the
// sites were made) before the focused control handles it (container_accelerators.cpp).

#include "core/host/container.h"
#include "core/host/site.h"
#include "core/window/accelerator_routing.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace korvex::host {

class HeadlessContainer : public Container, private window::KeyboardFilter {
public:
    struct Invalidation {
        const Site* site = nullptr;
        std::optional<gfx::Rect> rect;
    };
    // A property frame as recorded: the request without owning its objects, so that the record
    // keeps no control alive. The objects are for identity only (compare, never call).
    struct PropertyFrameRecord {
        window::WindowHandle owner = window::kNoWindow;
        gfx::Point position{0, 0};
        std::string caption;
        std::vector<const automation::Dispatch*> objects;
        std::vector<std::string> pages;
        LocaleId locale = kDefaultLocale;
    };

    // `desktop` (optional, not owned, outlives the container) is where the controls create
    // their windows.
    explicit HeadlessContainer(window::Desktop* desktop = nullptr) { setDesktop(desktop); }
    ~HeadlessContainer() override; // detaches the sites it made
    HeadlessContainer(const HeadlessContainer&) = delete;
    HeadlessContainer& operator=(const HeadlessContainer&) = delete;

    // A new site in this container, with its display name.
    std::shared_ptr<Site> createSite(std::string displayName = {});
    void setDisplayName(const Site& site, std::string displayName);

    void setUserMode(bool userMode) { userMode_ = userMode; }
    void setLocale(LocaleId locale) { locale_ = locale; }
    void setSafeOwnerWindow(window::WindowHandle owner) { owner_ = owner; }
    void setDesktop(window::Desktop* desktop);

    // Answers of the hooks (used when no handler is installed).
    void setPropertyFrameResult(automation::HRESULT hr) { frameResult_ = hr; }
    void setHelpResult(bool shown) { helpResult_ = shown; }
    void setMessageBoxAnswer(int button) { messageBoxAnswer_ = button; }
    void
    setPropertyFrameHandler(std::function<automation::HRESULT(const PropertyFrameRequest&)> h) {
        frameHandler_ = std::move(h);
    }
    void setMessageBoxHandler(std::function<int(const MessageBoxRequest&)> h) {
        messageBoxHandler_ = std::move(h);
    }

    // The record. Each list keeps its most recent entries only (at most kRecordLimit, at least
    // half as many once it has been full), and a site's invalidations go with the site, so a
    // long-running host does not grow.
    static constexpr std::size_t kRecordLimit = 1024;
    const std::vector<PropertyFrameRecord>& propertyFrames() const { return propertyFrames_; }
    const std::vector<AboutBoxRequest>& aboutBoxes() const { return aboutBoxes_; }
    const std::vector<HelpRequest>& helpRequests() const { return helpRequests_; }
    const std::vector<MessageBoxRequest>& messageBoxes() const { return messageBoxes_; }
    const std::vector<Invalidation>& invalidations() const { return invalidations_; }
    void clearRecord();

    // Container.
    bool ambientUserMode() const override { return userMode_; }
    std::string ambientDisplayName(const Site& site) const override;
    LocaleId ambientLocaleID() const override { return locale_; }
    automation::Ref<automation::Dispatch> extendedControl(const Site& site) override;
    window::WindowHandle safeOwnerWindow() const override { return owner_; }
    automation::HRESULT showPropertyFrame(const PropertyFrameRequest& request) override;
    void showAboutBox(const AboutBoxRequest& request) override;
    bool showHelp(const HelpRequest& request) override;
    int messageBox(const MessageBoxRequest& request) override;
    void invalidateSite(const Site& site, const std::optional<gfx::Rect>& rect) override;
    window::Desktop* desktop() const override { return desktop_; }

private:
    struct SiteRecord {
        std::weak_ptr<Site> site;
        const Site* key = nullptr;
        std::string displayName;
        automation::Ref<automation::Dispatch> extended;
    };
    SiteRecord* recordOf(const Site& site);
    bool filterKey(const window::Message& message) override;
    const SiteRecord* recordOf(const Site& site) const;
    void forgetGoneSites();

    window::Desktop* desktop_ = nullptr;
    bool userMode_ = true;
    LocaleId locale_ = kDefaultLocale;
    window::WindowHandle owner_ = window::kNoWindow;
    automation::HRESULT frameResult_ = automation::S_OK;
    bool helpResult_ = true;
    int messageBoxAnswer_ = IDOK;
    std::function<automation::HRESULT(const PropertyFrameRequest&)> frameHandler_;
    std::function<int(const MessageBoxRequest&)> messageBoxHandler_;

    std::vector<SiteRecord> sites_;                          // in the order they were made
    std::unordered_map<const Site*, std::size_t> siteIndex_; // record of a live site's address
    std::size_t sitesAtLastSweep_ = 0;
    std::vector<PropertyFrameRecord> propertyFrames_;
    std::vector<AboutBoxRequest> aboutBoxes_;
    std::vector<HelpRequest> helpRequests_;
    std::vector<MessageBoxRequest> messageBoxes_;
    std::vector<Invalidation> invalidations_;
};

} // namespace korvex::host
