/*
 * Keeps the positions and counts for circular buffers that the caller owns, storing a batch first
 * and advancing over it in a separate step, which consumePending() must follow or the next
 * takePending() counts the batch twice.
 */
#include "charts/strip_chart_ring.h"

#include <algorithm>

namespace korvex::charts {

void StripChartRing::resize(std::int32_t length, std::int32_t visibleCapacity) {
    length_ = std::max(length, 1);
    visibleCapacity_ = std::clamp(visibleCapacity, 1, length_);
    clear();
}

void StripChartRing::clear() {
    newestIndex_ = kEmpty;
    pendingCount_ = 0;
    visibleCount_ = 0;
    elapsedX_ = 0.0;
    takenCount_ = 0;
}

void StripChartRing::write(std::span<float> ring, std::span<const float> values) {
    pendingCount_ = static_cast<std::int32_t>(std::min<std::size_t>(values.size(), INT32_MAX));
    if (ring.size() != static_cast<std::size_t>(length_)) return;
    std::int32_t p = newestIndex_;
    for (float value : values) {
        if (++p >= length_) p = 0;
        ring[static_cast<std::size_t>(p)] = value;
    }
}

void StripChartRing::takePending(float xSpacing) {
    if (length_ <= 0) return;
    elapsedX_ += pendingCount_ * static_cast<double>(xSpacing);
    // In a ring of 5, newest 3 with 4 pending gives 7 % 5 = 2, the last position written. Starting
    // from kEmpty, -1 + 4 gives 3.
    newestIndex_ = static_cast<std::int32_t>(
        (static_cast<std::int64_t>(newestIndex_) + pendingCount_) % length_);
    if (visibleCount_ < visibleCapacity_)
        visibleCount_ += std::min(pendingCount_, visibleCapacity_);
    visibleCount_ = std::min(visibleCount_, visibleCapacity_);
    takenCount_ += pendingCount_;
}

std::vector<float> StripChartRing::snapshot(std::span<const float> ring) const {
    std::vector<float> ordered(ring.begin(), ring.end());
    // The oldest value follows the newest: with newest 1 in a ring of 5, the order becomes 2, 3,
    // 4, 0, 1.
    if (wrapped() && newestIndex_ >= 0 && ring.size() == static_cast<std::size_t>(length_))
        std::rotate(ordered.begin(), ordered.begin() + (newestIndex_ + 1), ordered.end());
    return ordered;
}

} // namespace korvex::charts
