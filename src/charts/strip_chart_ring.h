#pragma once
// The ring buffers of the StripChart: where the newest value stands in every plot's ring, how
// many values the live display has, and how far the time axis has run. UpdatePlot writes a
// batch after the newest value without moving it, so that every plot updated before the next
// DrawPlots writes the same positions; DrawPlots then takes the batch in.

#include <cstdint>
#include <span>
#include <vector>

namespace korvex::charts {

class StripChartRing {
public:
    static constexpr std::int32_t kEmpty = -1;

    // Values per ring (0 before the first resize).
    std::int32_t length() const { return length_; }
    // Values across the visible X range (at most length()).
    std::int32_t visibleCapacity() const { return visibleCapacity_; }
    // Ring position of the newest value taken in; kEmpty when there is none.
    std::int32_t newestIndex() const { return newestIndex_; }
    // Values of the last batch not yet taken in.
    std::int32_t pendingCount() const { return pendingCount_; }
    // Values the live display can show.
    std::int32_t visibleCount() const { return visibleCount_; }
    bool visibleWindowFilled() const { return visibleCount_ >= visibleCapacity_; }
    // X distance covered since the last clear.
    double elapsedX() const { return elapsedX_; }
    // Values taken in since the last clear.
    std::int64_t takenCount() const { return takenCount_; }
    // Some values have been overwritten: the oldest value is not at position 0.
    bool wrapped() const { return takenCount_ > length_; }

    // A new size (length at least 1, capacity within 1..length); the ring is empty.
    void resize(std::int32_t length, std::int32_t visibleCapacity);
    // Empties the ring; the sizes stay.
    void clear();
    // Writes `values` into `ring` (length() values) after the newest value; the batch is
    // pending.
    void write(std::span<float> ring, std::span<const float> values);
    // Takes the pending batch in: the time base advances by its length in `xSpacing` steps,
    // the newest index moves to its end and the live display gains its values. The batch stays
    // pending until consumePending().
    void takePending(float xSpacing);
    void consumePending() { pendingCount_ = 0; }

    // The ring position before `index` (wrapping from 0 to the last).
    std::int32_t previous(std::int32_t index) const { return index > 0 ? index - 1 : length_ - 1; }
    // The ring's values oldest first.
    std::vector<float> snapshot(std::span<const float> ring) const;

private:
    std::int32_t length_ = 0; // not sized yet
    std::int32_t visibleCapacity_ = 0;
    std::int32_t newestIndex_ = kEmpty;
    std::int32_t pendingCount_ = 0;
    std::int32_t visibleCount_ = 0;
    double elapsedX_ = 0.0;
    std::int64_t takenCount_ = 0;
};

} // namespace korvex::charts
