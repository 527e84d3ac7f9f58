#pragma once
// The sweep of the Scope: where the current sweep stands in the plots' sweep buffers. Every
// buffer holds length() positions; position 0 is the value the sweep started from (the last
// value of the previous sweep, 0 for a new buffer) and positions 1 to writePosition() the
// values of the current sweep. Each batch of values is appended from drawnPosition(), the end
// of what the last direct redraw showed, so that the plots fed between two redraws stay
// aligned; a batch that runs past the last position restarts the sweep and asks for a full
// redraw.

#include <cstdint>
#include <span>

namespace korvex::charts {

class ScopeSweep {
public:
    std::int32_t length() const { return length_; }
    std::int32_t writePosition() const { return writePosition_; }
    std::int32_t drawnPosition() const { return drawnPosition_; }
    bool fullRedraw() const { return fullRedraw_; }

    // A new sweep length (at least 2): both positions go back to 0.
    void resize(std::int32_t length);
    // The next trace pass repaints the whole plot rectangle.
    void markFullRedraw() { fullRedraw_ = true; }
    // Appends `values` to `buffer` (length() values) from drawnPosition().
    void append(std::span<float> buffer, std::span<const float> values);
    // A direct redraw showed everything written.
    void markDrawn() { drawnPosition_ = writePosition_; }

private:
    std::int32_t length_ = 0;
    std::int32_t writePosition_ = 0;
    std::int32_t drawnPosition_ = 0;
    bool fullRedraw_ = false;
};

} // namespace korvex::charts
