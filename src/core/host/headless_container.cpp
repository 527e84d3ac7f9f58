/*
 * Hands out sites that their callers own, keeping only a weak record of each, and logs dialog,
 * help and invalidation requests in bounded lists. siteIndex_ maps a site's address to its
 * position in sites_, so the two must change together. Calls about one site's name or extended
 * control go through recordOf, which hides the records of sites that have gone. Requests are
 * logged before a handler runs or a preset answer is returned.
 */
#include "core/host/headless_container.h"

#include "core/host/extended_control.h"

#include <algorithm>
#include <utility>

namespace korvex::host {

// Sites may outlive the container, and they were built with a pointer to it, so those still alive
// are detached here.
HeadlessContainer::~HeadlessContainer() {
    setDesktop(nullptr);
    for (SiteRecord& record : sites_) {
        if (auto site = record.site.lock()) site->detach();
    }
}

std::shared_ptr<Site> HeadlessContainer::createSite(std::string displayName) {
    // Records of sites that have gone are swept once their number has doubled since the last
    // sweep, so that making n sites costs time linear in n.
    if (sites_.size() >= 2 * std::max<std::size_t>(sitesAtLastSweep_, 16)) forgetGoneSites();
    // Sites that have gone take their invalidations with them (at most kRecordLimit to look at).
    std::erase_if(invalidations_, [&](const Invalidation& i) {
        const auto it = siteIndex_.find(i.site);
        return it == siteIndex_.end() || sites_[it->second].site.expired();
    });
    auto site = std::make_shared<Site>(this);
    // A new site may get the address of one that has gone: that one's record goes first.
    if (auto it = siteIndex_.find(site.get()); it != siteIndex_.end()) {
        // The old record keeps its place with a null key, because erasing it would shift the
        // positions that siteIndex_ holds for later records.
        sites_[it->second].key = nullptr;
        siteIndex_.erase(it);
    }
    siteIndex_.emplace(site.get(), sites_.size());
    sites_.push_back(SiteRecord{site, site.get(), std::move(displayName), nullptr});
    return site;
}

void HeadlessContainer::forgetGoneSites() {
    std::erase_if(sites_, [](const SiteRecord& r) { return r.key == nullptr || r.site.expired(); });
    siteIndex_.clear();
    for (std::size_t i = 0; i < sites_.size(); ++i)
        siteIndex_.emplace(sites_[i].key, i);
    // Only survivors count: 40 of them put the next sweep at 80 records, while 5 put it at 32,
    // because the threshold uses at least 16.
    sitesAtLastSweep_ = sites_.size();
}

namespace {

// Appends to a record list, dropping its older half when it is full.
template <class Entry> void appendRecord(std::vector<Entry>& list, Entry entry) {
    // A full list of 1024 loses its oldest 512, so it holds 513 after the append; erasing in bulk
    // avoids shifting the whole list on each call.
    if (list.size() >= HeadlessContainer::kRecordLimit)
        list.erase(list.begin(),
                   list.begin() + static_cast<std::ptrdiff_t>(HeadlessContainer::kRecordLimit / 2));
    list.push_back(std::move(entry));
}

} // namespace

HeadlessContainer::SiteRecord* HeadlessContainer::recordOf(const Site& site) {
    return const_cast<SiteRecord*>(std::as_const(*this).recordOf(site));
}

// Gives null for a site of another container or one that has gone. The pointer goes into sites_,
// so the next createSite can invalidate it.
const HeadlessContainer::SiteRecord* HeadlessContainer::recordOf(const Site& site) const {
    const auto it = siteIndex_.find(&site);
    if (it == siteIndex_.end()) return nullptr;
    const SiteRecord& record = sites_[it->second];
    return record.site.expired() ? nullptr : &record;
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
    // Made on first request and kept in the record, so that later calls for the same site return
    // the same object.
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
