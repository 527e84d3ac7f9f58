/*
 * Finds the first major column of a running time axis and the X value that belongs to it.
 */
#include "charts/strip_chart_time_base.h"

#include <cmath>

namespace korvex::charts {

TimeGrid anchorTimeGrid(double rightOffset, double xMin, double range, int left, int right,
                        int intervals) {
    TimeGrid grid;
    const double width = right - left;
    // The negated comparisons also catch NaN. The steps stay 0, which callers must test before
    // walking the grid.
    if (!(range > 0.0) || intervals <= 0 || !(width > 0.0) || !std::isfinite(rightOffset)) {
        grid.column = left;
        grid.value = xMin;
        return grid;
    }
    double whole = 0.0;
    const double fraction = std::modf(rightOffset / range, &whole);
    grid.columnStep = width / intervals;
    grid.valueStep = range / intervals;
    // With edges 0 and 200, range 10, 5 intervals and offset 23, this gives column 140 and xMin +
    // 20; the loop ends at -20 and xMin + 12.
    grid.column = right - width * fraction;
    grid.value = xMin + whole * range;
    if (grid.columnStep < 1.0) {
        // Lines denser than pixels: jump most of the way instead of stepping tick by tick.
        const double steps = std::floor((grid.column - left) / grid.columnStep) - 1.0;
        if (steps > 0.0 && steps < 1e9) {
            grid.column -= steps * grid.columnStep;
            grid.value -= steps * grid.valueStep;
        }
    }
    while (std::lround(grid.column) > left) {
        grid.column -= grid.columnStep;
        grid.value -= grid.valueStep;
    }
    return grid;
}

} // namespace korvex::charts
