// The plot rectangle as hosts read it, to place and hit-test cursors in screen coordinates.
#include "charts/chart_control.h"

#include "core/automation/member_table.h"

namespace korvex::charts {

// Uses four consecutive ids beginning at first. The Graph passes 31, so PlotLeft is 31 and
// PlotHeight is 34, and a control must keep all four free of its own members.
std::vector<automation::MemberInfo> ChartControl::plotRectMembers(DispId first) {
    using C = ChartControl;
    namespace types = automation::types;
    // This table is temporary: only its member rows are returned, to be spliced into a control's
    // own table.
    return automation::MemberTable<C>("rows", "")
        .getter(first, "PlotLeft", types::kLong, &C::plotLeft,
                "Left edge of the plot rectangle, in pixels from the control's left edge")
        .getter(first + 1, "PlotTop", types::kLong, &C::plotTop,
                "Top edge of the plot rectangle, in pixels from the control's top edge")
        .getter(first + 2, "PlotWidth", types::kLong, &C::plotWidth,
                "Width of the plot rectangle in pixels")
        .getter(first + 3, "PlotHeight", types::kLong, &C::plotHeight,
                "Height of the plot rectangle in pixels")
        .build()
        .members();
}

} // namespace korvex::charts
