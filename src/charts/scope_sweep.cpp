/*
 * Moves the write position through the plots' buffers and wraps it at the right edge.
 */
#include "charts/scope_sweep.h"

#include <algorithm>

namespace korvex::charts {

void ScopeSweep::resize(std::int32_t length) {
    length_ = std::max(length, 2);
    writePosition_ = 0;
    drawnPosition_ = 0;
}

void ScopeSweep::append(std::span<float> buffer, std::span<const float> values) {
    if (buffer.size() != static_cast<std::size_t>(length_)) return;
    fullRedraw_ = false;
    std::int32_t p = drawnPosition_;
    const auto last = static_cast<std::size_t>(length_ - 1);
    for (float value : values) {
        // With length 5 and drawn position 3, three values go to positions 4, 1 and 2; position 0
        // takes a copy of position 4, so the new sweep continues from the old one's last value.
        if (++p >= length_) {
            buffer[0] = buffer[last];
            p = 1;
            fullRedraw_ = true;
        }
        buffer[static_cast<std::size_t>(p)] = value;
    }
    writePosition_ = p;
}

} // namespace korvex::charts
