/*
 * Turns an axis's scale and tick settings into label texts and pixel lengths for drawing. Spans
 * are in scale units, or in decades on a logarithmic scale, and an alarm zone is its share of that
 * span times the extent. forEachTickLabel has two routes: tickLabels steps through all values,
 * while tickLabelAt computes single ones when ticks are dense.
 */
#include "charts/axis_geometry.h"

#include "core/gfx/font.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "objects/value_text.h"

#include <cmath>
#include <cstdlib>

namespace korvex::charts {

double scaleSpan(const objects::CLinearScale& scale) {
    // The limits are widened to double before subtracting. 1 to 1000 gives 999 on a linear scale
    // and 3 on a logarithmic one.
    const double minV = scale.minValue();
    const double maxV = scale.maxValue();
    return scale.log() ? std::log10(maxV / minV) : maxV - minV;
}

std::vector<std::string> tickLabels(const CAxis& axis) {
    const objects::CLinearScale& scale = axis.scale();
    const objects::CMajorTick& major = axis.majorTick();
    // With -10 to 10 and three major ticks there are 4 intervals and a step of 5, so five labels
    // result: -10, -5, 0, 5 and 10.
    const int intervals = tickIntervals(axis);
    const double step =
        (static_cast<double>(scale.maxValue()) - scale.minValue()) / static_cast<double>(intervals);
    std::vector<std::string> labels;
    labels.reserve(static_cast<std::size_t>(intervals) + 1);
    double value = scale.minValue();
    for (int i = 0; i <= intervals; ++i) {
        const auto custom = major.customLabel(i);
        labels.push_back(objects::tickLabelText(value, major.labelPrecision(), major.labelUnit(),
                                                custom.value_or(std::string_view())));
        value = scale.log() ? value * 10.0 : value + step;
    }
    return labels;
}

std::string tickLabelAt(const CAxis& axis, int i) {
    const objects::CLinearScale& scale = axis.scale();
    const objects::CMajorTick& major = axis.majorTick();
    const double minV = scale.minValue();
    const double value =
        scale.log() ? minV * std::pow(10.0, i)
                    : minV + i * ((static_cast<double>(scale.maxValue()) - minV) /
                                  static_cast<double>(tickIntervals(axis)));
    return objects::tickLabelText(value, major.labelPrecision(), major.labelUnit(),
                                  major.customLabel(i).value_or(std::string_view()));
}

void forEachTickLabel(const CAxis& axis, double spacing, int extent,
                      const std::function<void(int, const std::string&)>& draw) {
    const int intervals = tickIntervals(axis);
    if (objects::denserThanPixels(spacing)) {
        const int stride = objects::labelStride(spacing, extent);
        // Stops a full stride short of the end to leave room for the last label: 1000 intervals
        // and a stride of 300 draw 0, 300 and 600, skip 900, then draw 1000.
        for (int i = 0; i <= intervals - stride; i += stride)
            draw(i, tickLabelAt(axis, i));
        draw(intervals, tickLabelAt(axis, intervals));
        return;
    }
    const std::vector<std::string> labels = tickLabels(axis);
    for (int i = 0; i <= intervals; ++i)
        draw(i, labels[static_cast<std::size_t>(i)]);
}

double minorTickOffset(int k, int count, double step, bool logarithmic) {
    // The count plays no part here: k = 1 to 8 gives log10(2) to log10(9), the places of 2 to 9
    // within a decade.
    if (logarithmic) return std::log10(static_cast<double>(k) + 1.0) * step;
    return static_cast<double>(k) * step / (static_cast<double>(count) + 1.0);
}

double lowAlarmZoneLength(const objects::CLinearScale& scale, int extent) {
    const double minV = scale.minValue();
    const double low = scale.lowAlarmValue();
    // The negated test also returns 0 for a NaN alarm value. On -10 to 10 with the alarm at -5 and
    // an extent of 200, the zone is 5 / 20 * 200 = 50 pixels.
    if (!(low > minV)) return 0.0;
    const double part = scale.log() ? std::log10(low / minV) : low - minV;
    return part / scaleSpan(scale) * extent;
}

double highAlarmZoneLength(const objects::CLinearScale& scale, int extent) {
    const double maxV = scale.maxValue();
    const double high = scale.highAlarmValue();
    // Measured back from the maximum: an alarm at 8 on -10 to 10 gives 2 / 20 of the extent.
    if (!(high < maxV)) return 0.0;
    const double part = scale.log() ? std::log10(maxV / high) : maxV - high;
    return part / scaleSpan(scale) * extent;
}

int labelTextHeight(const CAxis& axis) {
    return std::abs(gfx::Font::create(axis.majorTick().labelFontDescription())->metrics().height);
}

void selectLabelFont(gfx::Surface& surface, const CAxis& axis) {
    surface.selectFont(gfx::Font::create(axis.majorTick().labelFontDescription()));
    // An OLE colour can name a system colour, so it is translated before the surface gets it.
    surface.setTextColor(gfx::translateColor(axis.majorTick().labelColor()));
}

} // namespace korvex::charts
