#include "gauges/meter_values.h"

#include "core/automation/convert.h"
#include "core/automation/safearray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvex::gauges {

using namespace automation;

namespace {

template <class T> float sumOf(std::span<const T> samples) {
    float sum = 0.0f;
    for (const T& x : samples)
        sum += static_cast<float>(x);
    return sum;
}

// Mean of `count` elements from storage offset `first` (row-major, inside the array).
std::optional<float> meanOf(const SafeArray& array, std::size_t first, std::size_t count) {
    if (count == 0 || first + count > array.elementCount()) return std::nullopt;
    float sum = 0.0f;
    switch (array.elementType()) {
    case VT_R4:
        sum = sumOf(array.data<float>().subspan(first, count));
        break;
    case VT_R8:
        sum = sumOf(array.data<double>().subspan(first, count));
        break;
    case VT_I4:
    case VT_INT:
        sum = sumOf(array.data<std::int32_t>().subspan(first, count));
        break;
    case VT_I2:
    case VT_BOOL:
        sum = sumOf(array.data<std::int16_t>().subspan(first, count));
        break;
    case VT_I1:
        sum = sumOf(array.data<std::int8_t>().subspan(first, count));
        break;
    case VT_UI1:
        sum = sumOf(array.data<std::uint8_t>().subspan(first, count));
        break;
    case VT_UI2:
        sum = sumOf(array.data<std::uint16_t>().subspan(first, count));
        break;
    case VT_UI4:
    case VT_UINT:
        sum = sumOf(array.data<std::uint32_t>().subspan(first, count));
        break;
    default:
        // Strings and variants convert as the platform converts them; anything else fails.
        for (std::size_t i = first; i < first + count; ++i) {
            const std::optional<float> x = toFloat(array.elementAt(i));
            if (!x) return std::nullopt;
            sum += *x;
        }
        break;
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
