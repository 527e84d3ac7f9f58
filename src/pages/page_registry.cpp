/*
 * Keeps plain pointers to pages in two module-wide tables and posts refresh messages to the scale
 * pages. The tables do not own the pages, so a page has to be taken out before it is destroyed.
 */
#include "pages/page_registry.h"

#include <algorithm>

namespace korvex::pages {

ScalePageRegistry& ScalePageRegistry::instance() {
    static ScalePageRegistry registry;
    return registry;
}

bool ScalePageRegistry::add(PropertyPage* page) {
    // A page already present is refused like null or a ninth page, so that it gets each refresh
    // once.
    if (page == nullptr || count_ == kCapacity || contains(page)) return false;
    pages_[count_++] = page;
    return true;
}

void ScalePageRegistry::remove(const PropertyPage* page) {
    auto end = pages_.begin() + static_cast<std::ptrdiff_t>(count_);
    auto it = std::find(pages_.begin(), end, page);
    if (it == end) return;
    // Closes the gap so that the first count_ entries stay filled and in order: A, B, C without A
    // becomes B, C.
    std::copy(it + 1, end, it);
    pages_[--count_] = nullptr;
}

bool ScalePageRegistry::contains(const PropertyPage* page) const {
    auto end = pages_.begin() + static_cast<std::ptrdiff_t>(count_);
    return std::find(pages_.begin(), end, page) != end;
}

void ScalePageRegistry::postRefresh(std::uintptr_t wParam, std::intptr_t lParam) const {
    for (std::size_t i = 0; i < count_; ++i)
        postPageMessage({pages_[i], kMsgPageRefresh, wParam, lParam, 0});
}

AxisPageRegistry& AxisPageRegistry::instance() {
    static AxisPageRegistry registry;
    return registry;
}

void AxisPageRegistry::setPage(std::size_t slot, PropertyPage* page) {
    if (slot < kSlots) pages_[slot] = page;
}

void AxisPageRegistry::clearPage(std::size_t slot, const PropertyPage* page) {
    // A slot that another page has taken over meanwhile is left alone.
    if (slot < kSlots && pages_[slot] == page) pages_[slot] = nullptr;
}

} // namespace korvex::pages
