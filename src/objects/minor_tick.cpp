/*
 * Keeps the count and pen of the minor ticks, offers them to scripts and stores them. Writes by a
 * script are checked and then announced to the owner, while the quiet setter and loading change
 * the fields without a notification, leaving any redraw to their caller.
 */
#include "objects/minor_tick.h"

#include "core/automation/member_table.h"
#include "core/persist/property_exchange.h"
#include "objects/tick_pen.h"

#include <limits>

namespace korvex::objects {

using namespace automation;

const InterfaceInfo& CMinorTick::minorTickInterface() {
    using T = CMinorTick;
    // Built on first use and shared by all objects. Member 0 is the automation default member,
    // here the tick count.
    static const InterfaceInfo info =
        MemberTable<T>("IMinorTick",
                       "Minor ticks which are displayed between major ticks along the scale")
            .property(1, "PenStyle", types::kShort, &T::penStyle, &T::setPenStyle,
                      "0=Solid, 1=Dash, 2=Dot, 3=DashDot, 4=DashDotDot")
            .property(2, "PenWidth", types::kShort, &T::penWidth, &T::setPenWidth,
                      "Width of pen. Must be greater than 0")
            .property(3, "PenColor", types::kOleColor, &T::penColor, &T::setPenColor)
            .property(4, "NumOfTicks", types::kShort, &T::numOfTicks, &T::setNumOfTicks,
                      "Number of minor ticks between successive major ticks")
            .property(0, "_NumOfTicks", types::kShort, &T::numOfTicks, &T::setNumOfTicks,
                      "Number of minor ticks between successive major ticks")
            .hidden()
            .build();
    return info;
}

const InterfaceInfo& CMinorTick::interfaceInfo() const {
    return minorTickInterface();
}

void CMinorTick::setNumOfTicks(std::int16_t count) {
    if (count < 0) return refuse(kMessageTickCount);
    numOfTicks_ = count;
    notifyOwner(kMinorTicksChanged);
}

void CMinorTick::setTickCountQuietly(int count) {
    // Checked while still an int, since the cast could turn a count too large for a short into a
    // negative one.
    if (count < 0 || count > std::numeric_limits<std::int16_t>::max()) return;
    numOfTicks_ = static_cast<std::int16_t>(count);
}

// The short suffixes are part of the stored form; renaming one would lose touch with settings
// saved earlier.
void CMinorTick::exchange(persist::PropertyExchange& px, const std::string& prefix) {
    std::int16_t penWidth = penWidth_;
    std::int16_t penStyle = penStyle_;
    std::int16_t numOfTicks = numOfTicks_;
    gfx::OleColor penColor = penColor_;
    px.exchangeShort(prefix + "w", penWidth, 1);
    px.exchangeShort(prefix + "s", penStyle, 0);
    px.exchangeShort(prefix + "n", numOfTicks, 1);
    px.exchangeColor(prefix + "C", penColor, 0);
    if (px.isSaving()) return;
    // Stands before the assignments, so a refused load leaves the object as it was.
    if (px.isLoading() && numOfTicks < 0)
        throw persist::PersistError(prefix + "n: stored number of minor ticks is negative");
    penWidth_ = penWidth;
    penStyle_ = penStyle;
    numOfTicks_ = numOfTicks;
    penColor_ = penColor;
}

} // namespace korvex::objects
