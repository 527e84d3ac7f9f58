#include "gauges/meter_values.h"

#include "core/automation/convert.h"
#include "core/automation/numeric_array.h"
#include "core/automation/safearray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvex::gauges {

using namespace automation;

namespace {

// Mean of `count` elements from storage offset `first` (row-major, inside the array).
std::optional<float> meanOf(const SafeArray& array, std::size_t first, std::size_t count) {
    if (count == 0 || first + count > array.elementCount()) return std::nullopt;
    float sum = 0.0f;
    const bool numbers = visitNumericElements(array, first, count, [&](auto samples) {
        for (const auto x : samples)
            sum += toSingle(x);
    });
    if (!numbers) {
        // Strings and variants convert as the platform converts them; anything else fails.
        for (std::size_t i = first; i < first + count; ++i) {
            const std::optional<float> x = toFloat(array.elementAt(i));
            if (!x) return std::nullopt;
            sum += *x;
        }
    }
    // An infinite or NaN mean is passed on: the pointer pegs at an infinity and refuses a NaN.
    return sum / static_cast<float>(count);
}

} // namespace

std::optional<MeterReading> readMeterValue(const Variant& input) {
    const Variant& value = input.deref();
    MeterReading reading;
    if (!value.isArray()) {
        reading.count = 1;
        reading.values[0] = toFloat(value);
        return reading;
    }
    const SafeArray& array = value.array();
    if (array.dims() == 1) {
        const std::optional<float> mean = meanOf(array, 0, array.bound(0).count);
        if (!mean) return std::nullopt;
        reading.shape = MeterReading::Shape::Series;
        reading.count = 1;
        reading.values[0] = mean;
        return reading;
    }
    if (array.dims() != 2) return std::nullopt;
    // Element (series j, sample i) is at index vector (j, i): series j is row j.
    const std::size_t samples = array.bound(0).count;
    const std::size_t series = std::min<std::size_t>(array.bound(1).count, kMeterPointers);
    if (samples == 0 || series == 0) return std::nullopt;
    reading.shape = MeterReading::Shape::Matrix;
    reading.count = static_cast<int>(series);
    for (std::size_t j = 0; j < series; ++j) {
        const std::optional<float> mean = meanOf(array, j * samples, samples);
        if (!mean) return std::nullopt;
        reading.values[j] = mean;
    }
    return reading;
}

} // namespace korvex::gauges
