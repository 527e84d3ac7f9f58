/*
 * Builds the rows of a tick label list, each holding label, index and value as text. A label
 * supplied by the tick wins; otherwise one is made from the value.
 */
#include "pages/label_rows.h"

#include "pages/object_access.h"

#include "core/automation/convert.h"

#include <cstdio>

namespace korvex::pages {

std::vector<std::vector<std::string>> labelRows(automation::Dispatch& majorTick,
                                                automation::Dispatch& scale, int precision,
                                                const std::string& unit) {
    constexpr DispId kNumOfTicks = 4, kGetLabel = 9, kMinValue = 1, kMaxValue = 2;
    const int count = readLong(majorTick, kNumOfTicks);
    const double min = readFloat(scale, kMinValue);
    const double max = readFloat(scale, kMaxValue);
    // A scale without a Log property is treated as linear, and the property is not read.
    const bool log = scale.idOfName("Log").has_value() && readBool(scale, "Log");
    // The count leaves out both ends: 0 to 10 with 4 ticks gives a step of 2 and six rows, 0 to 5.
    const double step = (max - min) / (count + 1);

    std::vector<std::vector<std::string>> rows;
    double value = min;
    char buffer[512];
    for (int row = 0; row <= count + 1; ++row) {
        std::string label =
            automation::toText(majorTick.call(kGetLabel, static_cast<std::int16_t>(row)))
                .value_or("");
        if (label.empty()) {
            std::snprintf(buffer, sizeof buffer, "%.*f%s", precision, value, unit.c_str());
            label = buffer;
        }
        std::snprintf(buffer, sizeof buffer, "%2d", row);
        std::string index = buffer;
        std::snprintf(buffer, sizeof buffer, "%f", value);
        rows.push_back({std::move(label), std::move(index), buffer});
        // A log scale goes up a decade per row, so 0.1 is followed by 1 and 10, and step is
        // unused.
        value = log ? value * 10.0 : value + step;
    }
    return rows;
}

} // namespace korvex::pages
