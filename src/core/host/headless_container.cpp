#include "core/host/headless_container.h"

#include "core/host/extended_control.h"

#include <algorithm>

namespace korvex::host {

HeadlessContainer::~HeadlessContainer() {
    setDesktop(nullptr);
    for (SiteRecord& record : sites_) {
        if (auto site = record.site.lock()) site->detach();
    }
}

std::shared_ptr<Site> HeadlessContainer::createSite(std::string displayName) {
    // Sites that have gone take their invalidations with them: a new site may get the address.
    std::erase_if(invalidations_, [&](const Invalidation& i) {
        return std::any_of(sites_.begin(), sites_.end(), [&](const SiteRecord& r) {
            return r.key == i.site && r.site.expired();
        });
    });
    std::erase_if(sites_, [](const SiteRecord& r) { return r.site.expired(); });
    auto site = std::make_shared<Site>(this);
    sites_.push_back(SiteRecord{site, site.get(), std::move(displayName), nullptr});
    return site;
}

namespace {

// Appends to a record list, dropping its older half when it is full.
template <class Entry> void appendRecord(std::vector<Entry>& list, Entry entry) {
    if (list.size() >= HeadlessContainer::kRecordLimit)
        list.erase(list.begin(),
                   list.begin() + static_cast<std::ptrdiff_t>(HeadlessContainer::kRecordLimit / 2));
    list.push_back(std::move(entry));
}

template <class Records>
auto findRecord(Records& records, const Site& site) -> decltype(&records.front()) {
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const auto& r) { return r.key == &site && !r.site.expired(); });
    return it == records.end() ? nullptr : &*it;
}

} // namespace

HeadlessContainer::SiteRecord* HeadlessContainer::recordOf(const Site& site) {
    return findRecord(sites_, site);
}

const HeadlessContainer::SiteRecord* HeadlessContainer::recordOf(const Site& site) const {
    return findRecord(sites_, site);
}

void HeadlessContainer::setDisplayName(const Site& site, std::string displayName) {
    if (SiteRecord* record = recordOf(site)) record->displayName = std::move(displayName);
}

std::string HeadlessContainer::ambientDisplayName(const Site& site) const {
    const SiteRecord* record = recordOf(site);
    return record ? record->displayName : std::string();
}

automation::Ref<automation::Dispatch> HeadlessContainer::extendedControl(const Site& site) {
    SiteRecord* record = recordOf(site);
    if (!record) return nullptr;
    if (!record->extended) {
        record->extended = automation::makeRef<ExtendedControl>(record->site);
    }
    return record->extended;
}

automation::HRESULT HeadlessContainer::showPropertyFrame(const PropertyFrameRequest& request) {
    PropertyFrameRecord record{request.owner, request.position, request.caption, {},
                               request.pages, request.locale};
    for (const automation::Ref<automation::Dispatch>& object : request.objects)
        record.objects.push_back(object.get());
    appendRecord(propertyFrames_, std::move(record));
    return frameHandler_ ? frameHandler_(request) : frameResult_;
}

void HeadlessContainer::showAboutBox(const AboutBoxRequest& request) {
    appendRecord(aboutBoxes_, request);
}

bool HeadlessContainer::showHelp(const HelpRequest& request) {
    appendRecord(helpRequests_, request);
    return helpResult_;
}

int HeadlessContainer::messageBox(const MessageBoxRequest& request) {
    appendRecord(messageBoxes_, request);
    return messageBoxHandler_ ? messageBoxHandler_(request) : messageBoxAnswer_;
}

void HeadlessContainer::invalidateSite(const Site& site, const std::optional<gfx::Rect>& rect) {
    appendRecord(invalidations_, Invalidation{&site, rect});
}

void HeadlessContainer::clearRecord() {
    propertyFrames_.clear();
    aboutBoxes_.clear();
    helpRequests_.clear();
    messageBoxes_.clear();
    invalidations_.clear();
}

} // namespace korvex::host
