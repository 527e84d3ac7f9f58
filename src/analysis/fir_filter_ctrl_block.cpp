// The FIR filter at work: its design, the filtering through the delay line, the block input and
// the block run, and the window held at the icon size.
#include "analysis/fir_engine.h"
#include "analysis/fir_filter_ctrl.h"
#include "analysis/host_array.h"
#include "core/automation/convert.h"
#include "core/window/window.h"
#include "resources/string_table.h"

#include <algorithm>
#include <functional>
#include <new>

namespace korvex::analysis {

using namespace automation;

// --- design ---

void CFIRFilterCtrl::designFilter() {
    // Cleared before the attempt, so a failed design is not retried on every call; it takes
    // another change of settings. The old filter is dropped first as well, which leaves no filter
    // after a failure, not one that belongs to earlier settings.
    designPending_ = false;
    coefficients_ = {};
    delayLine_ = {};
    delayIndex_ = 0;
    try {
        // Both arrays are built as locals and moved in together. If either allocation throws, both
        // members stay empty, so the delay line always has one slot per coefficient, as
        // filterSamples relies on when it takes the tap count from it.
        std::vector<float> h = designFirCoefficients(settings_);
        std::vector<float> line(h.size(), 0.0f);
        coefficients_ = std::move(h);
        delayLine_ = std::move(line);
    } catch (const std::bad_alloc&) {
        report(resources::kMsgMemory, CTL_E_OUTOFMEMORY, E_OUTOFMEMORY);
    }
}

bool CFIRFilterCtrl::filterReady() {
    // Tested first, so at design time a pending design stays pending.
    if (!ambientUserMode()) return false;
    if (designPending_) designFilter();
    return hasFilter();
}

// --- filtering ---

bool CFIRFilterCtrl::filterSamples(const float* in, float* out, std::int64_t count) {
    if (count < 1 || !filterReady()) return false;
    // The line borrows the samples but holds a copy of the index, which must be stored back after
    // the call or the next block would not continue the stream.
    FirDelayLine line{delayLine_.data(), static_cast<int>(delayLine_.size()), delayIndex_};
    filterBlock(coefficients_.data(), line, in, out, count);
    delayIndex_ = line.index;
    return true;
}

bool CFIRFilterCtrl::filterData(std::int32_t count, std::span<const float> data,
                                std::span<float> filtered) {
    if (count < 1) return false;
    const auto n = static_cast<std::size_t>(count);
    if (data.size() < n || filtered.size() < n) return false;
    const float* in = data.data();
    float* out = filtered.data();
    // The same array filters in place; arrays that overlap otherwise filter from a copy.
    std::vector<float> copy;
    // std::less orders pointers into unrelated arrays, where the plain operator gives no
    // guaranteed order.
    const std::less<const float*> before;
    // The engine reads its input chunk by chunk, so a shifted overlap would feed outputs back in.
    // With out = in + 1, the first 2048 outputs would overwrite in[2048], the first input of the
    // second chunk.
    if (in != out && before(in, out + n) && before(out, in + n)) {
        copy.assign(in, in + n);
        in = copy.data();
    }
    return filterSamples(in, out, count);
}

bool CFIRFilterCtrl::filterDataVariant(std::int32_t count, const Variant& data, Variant& filtered) {
    if (count < 1) return false;
    const Variant& source = data.deref();
    std::vector<float> in;
    if (source.isArray()) {
        in = readFirstLine(source.array());
    } else if (source.vt() != VT_DISPATCH) {
        // A number yields one sample, so it passes the length test below only when count is 1. An
        // object reads as no samples and fails there.
        const std::optional<float> x = toFloat(source);
        if (!x) return false;
        in.push_back(*x);
    }
    const auto n = static_cast<std::size_t>(count);
    if (in.size() < n) return false;
    // Filtering into a separate array leaves the caller's variant untouched until the filter has
    // succeeded.
    std::vector<float> out(n);
    if (!filterSamples(in.data(), out.data(), count)) return false;

    Variant& target = filtered.deref();
    if (target.isArray() && target.array().elementType() == VT_R4 &&
        firstLineLength(target.array()) >= n) {
        // Elements after the first count keep their values: 5 outputs written to an array of 8
        // leave the last 3 as they were.
        std::copy(out.begin(), out.end(), target.array().data<float>().begin());
    } else if (n == 1 && target.vt() == VT_R4) {
        target.r4() = out.front();
    } else {
        target.assign(Variant(SafeArray::ofFloats(out)));
    }
    return true;
}

// --- block input and run ---

void CFIRFilterCtrl::setValueIn(const Variant& value) {
    const Variant& v = value.deref();
    if (!v.isArray()) {
        // The earlier input is dropped too, so a later run yields an empty output, not a repeat of
        // old samples.
        input_ = {};
        report(resources::kMsgInputFormat);
        return;
    }
    std::vector<float> samples;
    try {
        samples = readFirstLine(v.array());
    } catch (const std::bad_alloc&) {
        input_ = {};
        report(resources::kMsgMemory, CTL_E_OUTOFMEMORY, E_OUTOFMEMORY);
        return;
    }
    input_ = std::move(samples);
    // Only the working buffer is emptied; ValueOut reads outputValue_ and keeps the last run's
    // samples until the next run.
    output_ = {};
    setModifiedFlag();
    inputWritten(kDispValueIn);
}

void CFIRFilterCtrl::doBlockWork() {
    // Without a filter (a failed design) the output is silence of the input's length.
    output_.assign(input_.size(), 0.0f);
    // The result may be ignored: on false the zeros stay in place, and an empty input gives an
    // empty array.
    filterSamples(input_.data(), output_.data(), static_cast<std::int64_t>(input_.size()));
    outputValue_ = Variant(SafeArray::ofFloats(output_));
}

void CFIRFilterCtrl::fireBlockOutputs() {
    fire(kDataReady, std::int32_t{0});
}

// --- size ---

bool CFIRFilterCtrl::onMessage(const window::Message& message) {
    if (message.id == window::WM_SIZE) keepIconSize();
    return SignalBlockControl::onMessage(message);
}

void CFIRFilterCtrl::keepIconSize() {
    window::Window* w = window();
    if (w == nullptr) return;
    setExtent({kIconSize, kIconSize});
    const gfx::Rect r = w->windowRect();
    // Setting the window size can bring another WM_SIZE and so re-enter this method; this test
    // ends the cycle once the size is right.
    if (r.width() == kIconSize && r.height() == kIconSize) return;
    // SWP_NOMOVE and SWP_NOZORDER make the call ignore HWND_TOP and the 0, 0 position.
    w->setWindowPos(window::HWND_TOP, 0, 0, kIconSize, kIconSize,
                    window::SWP_NOMOVE | window::SWP_NOZORDER | window::SWP_NOACTIVATE |
                        window::SWP_FRAMECHANGED);
}

} // namespace korvex::analysis
