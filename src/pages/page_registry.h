#pragma once
// Module-wide state of the open pages: the scale-page registry (the alarm, tick and label
// pages, to which refresh messages go) and the axis-page registry with the selected axis.

#include "pages/page_messages.h"

#include <array>
#include <cstddef>

namespace korvex::pages {

class ScalePageRegistry {
public:
    static constexpr std::size_t kCapacity = 8;
    static ScalePageRegistry& instance();

    // False when the registry is full (the page then gets no refresh messages).
    bool add(PropertyPage* page);
    // Removes that page's entry wherever it is, so pages may close in any order.
    void remove(const PropertyPage* page);
    std::size_t count() const { return count_; }
    bool contains(const PropertyPage* page) const;
    // Posts the refresh message to every registered page.
    void postRefresh(std::uintptr_t wParam, std::intptr_t lParam) const;

private:
    std::array<PropertyPage*, kCapacity> pages_{};
    std::size_t count_ = 0;
};

// The axis pages: one fixed slot per page class, and the axis selected on them
// (0 = the X axis, 1 ... 8 = Y axes 0 ... 7).
class AxisPageRegistry {
public:
    static constexpr std::size_t kSlots = 8;
    static AxisPageRegistry& instance();

    void setPage(std::size_t slot, PropertyPage* page);
    void clearPage(std::size_t slot, const PropertyPage* page);
    PropertyPage* page(std::size_t slot) const { return slot < kSlots ? pages_[slot] : nullptr; }
    int selectedAxis() const { return selectedAxis_; }
    void setSelectedAxis(int axis) { selectedAxis_ = axis; }

private:
    std::array<PropertyPage*, kSlots> pages_{};
    int selectedAxis_ = 0;
};

} // namespace korvex::pages
