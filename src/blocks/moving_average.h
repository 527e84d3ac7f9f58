#pragma once
// A moving average over the last N samples with decimation by D: every D-th sample puts out
// the mean of the N samples up to it (fewer while the first N are coming in). The history and
// the decimation phase run on from call to call, so consecutive blocks are one stream.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvex::blocks {

class MovingAverage {
public:
    // window >= 1, decimation >= 1. Throws std::bad_alloc when the history cannot be kept.
    MovingAverage(std::size_t window, std::size_t decimation);

    std::size_t window() const { return history_.size(); }
    std::size_t decimation() const { return decimation_; }

    // Appends the means due within `input` to `output`.
    void process(std::span<const double> input, std::vector<double>& output);
    // Forgets the history and the phase.
    void reset();

private:
    void push(double x);

    std::vector<double> history_; // ring of the last window() samples
    std::size_t next_ = 0;        // where the next sample goes
    std::size_t filled_ = 0;      // samples in the ring
    double sum_ = 0.0;
    std::size_t decimation_;
    std::size_t phase_ = 0; // samples since the last output
};

} // namespace korvex::blocks
