#include "blocks/moving_average.h"

#include <algorithm>

namespace korvex::blocks {

MovingAverage::MovingAverage(std::size_t window, std::size_t decimation)
    : history_(window == 0 ? 1 : window, 0.0), decimation_(decimation == 0 ? 1 : decimation) {}

void MovingAverage::reset() {
    std::fill(history_.begin(), history_.end(), 0.0);
    next_ = 0;
    filled_ = 0;
    sum_ = 0.0;
    phase_ = 0;
}

void MovingAverage::push(double x) {
    if (filled_ == history_.size())
        sum_ -= history_[next_];
    else
        ++filled_;
    history_[next_] = x;
    sum_ += x;
    if (++next_ == history_.size()) {
        next_ = 0;
        // Once a window, the running sum is summed afresh: rounding does not creep, and a NaN
        // or an infinity stops counting once it has left the window.
        if (filled_ == history_.size()) {
            double exact = 0.0;
            for (double h : history_)
                exact += h;
            sum_ = exact;
        }
    }
}

void MovingAverage::process(std::span<const double> input, std::vector<double>& output) {
    for (double x : input) {
        push(x);
        if (++phase_ == decimation_) {
            phase_ = 0;
            output.push_back(sum_ / static_cast<double>(filled_));
        }
    }
}

} // namespace korvex::blocks
