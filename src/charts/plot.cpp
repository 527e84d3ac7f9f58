/*
 * Holds the display settings and point buffers of one trace and tells its owner about changes.
 * Accepted writes through the property setters store the value and then send kPlotChanged, even if
 * the value is the same. Point data takes another path: the owner sets the count, then copies
 * values in or hands over whole buffers, and only an allocation failure is notified. Loading
 * writes the settings directly, without a change notice.
 */
#include "charts/plot.h"

#include "charts/chart_commands.h"
#include "core/automation/member_table.h"
#include "core/persist/property_exchange.h"
#include "resources/string_table.h"

#include <algorithm>
#include <new>

namespace korvex::charts {

using namespace automation;

const InterfaceInfo& CPlot::plotInterface() {
    using P = CPlot;
    // Built on the first call and shared by all plots from then on.
    static const InterfaceInfo info =
        MemberTable<P>("IPlot", "Plot object used in CScope, CStripChart and CGraph controls")
            .property(1, "YAxisIndex", types::kShort, &P::yAxisIndex, &P::setYAxisIndex,
                      "Get/Set the index of the CAxis object in the control which is used for "
                      "this plot. Must be 0-7")
            .property(2, "Color", types::kOleColor, &P::color, &P::setColor,
                      "Get/Set the color of the plot")
            .property(3, "Style", types::kShort, &P::style, &P::setStyle,
                      "Get/Set the style. 0=connected line, 1= Fill to minimum")
            .property(4, "Visible", types::kBool, &P::visible, &P::setVisible,
                      "Get/Set whether the plot is visible")
            .property(5, "LineWidth", types::kShort, &P::lineWidth, &P::setLineWidth,
                      "Get/Set the line width of the plot")
            .build();
    return info;
}

const InterfaceInfo& CPlot::interfaceInfo() const {
    return plotInterface();
}

void CPlot::notifyChanged() {
    // A plot may stand without an owner; its changes are then stored but reported to nobody.
    if (owner() != nullptr) owner()->onCmdMsg(kPlotChanged, 0, this);
}

void CPlot::setYAxisIndex(std::int16_t index) {
    // Checked before anything is stored, so a refused index keeps the old axis and sends no change
    // notice.
    if (index < 0 || index >= kYAxisCount) {
        if (owner() != nullptr)
            owner()->onCmdMsg(objects::kCommandRejected, resources::kMsgYAxisIndex, this);
        return;
    }
    yAxisIndex_ = index;
    notifyChanged();
}

void CPlot::setColor(gfx::OleColor color) {
    color_ = color;
    notifyChanged();
}

void CPlot::setStyle(std::int16_t style) {
    style_ = style;
    notifyChanged();
}

void CPlot::setVisible(bool visible) {
    visible_ = visible ? 1 : 0;
    notifyChanged();
}

void CPlot::setLineWidth(std::int16_t width) {
    lineWidth_ = width;
    notifyChanged();
}

bool CPlot::setPointCount(std::uint32_t n) {
    // Only the count is compared, so the same count keeps the present values and buffer sizes,
    // whatever they are.
    if (n == pointCount_) return true;
    // Emptied first so that resize fills the buffers with zeros; points of the old count don't
    // survive into the new one.
    xBuffer_ = {};
    yBuffer_ = {};
    pointCount_ = n;
    if (n == 0) return true;
    try {
        // Thrown by hand so that an oversized count takes the same way out as a real allocation
        // failure: empty buffers, count 0, one notice and false.
        if (n > kMaxPointCount) throw std::bad_alloc();
        xBuffer_.resize(n);
        yBuffer_.resize(n);
        return true;
    } catch (const std::bad_alloc&) {
        xBuffer_ = {};
        yBuffer_ = {};
        pointCount_ = 0;
        if (owner() != nullptr) owner()->onCmdMsg(kPlotAllocationFailed, 0, this);
        return false;
    }
}

namespace {

void copyInto(std::vector<float>& buffer, std::uint32_t count, std::span<const float> source) {
    // The smallest of the three lengths keeps both the read and the write in bounds: a count of 10
    // with no buffer copies nothing, and a source of 6 leaves the last 4 values as they were.
    const std::size_t n = std::min({static_cast<std::size_t>(count), buffer.size(), source.size()});
    std::copy_n(source.begin(), n, buffer.begin());
}

} // namespace

void CPlot::copyX(std::span<const float> source) {
    copyInto(xBuffer_, pointCount_, source);
}

void CPlot::copyY(std::span<const float> source) {
    copyInto(yBuffer_, pointCount_, source);
}

// Takes the count as given and doesn't compare it with the buffer lengths, which lets a chart keep
// Y values without X values. No notice goes to the owner.
void CPlot::replaceBuffers(std::uint32_t pointCount, std::vector<float> x, std::vector<float> y) {
    pointCount_ = pointCount;
    xBuffer_ = std::move(x);
    yBuffer_ = std::move(y);
}

void CPlot::exchange(persist::PropertyExchange& px, const std::string& prefix,
                     bool defaultVisible) {
    // Exchanged through a local, so a refused stored index never reaches the field. The check
    // applies to loading only; setYAxisIndex already keeps the field within range.
    std::int16_t index = yAxisIndex_;
    px.exchangeShort(prefix + ".YIndex", index, 0);
    if (px.isLoading() && (index < 0 || index >= kYAxisCount))
        throw persist::PersistError(prefix + ".YIndex: stored Y axis index must be 0-7");
    yAxisIndex_ = index;
    px.exchangeShort(prefix + ".Style", style_, kStyleConnected);
    px.exchangeShort(prefix + ".Width", lineWidth_, 1);
    px.exchangeBool(prefix + ".Visible", visible_, defaultVisible);
    px.exchangeColor(prefix + ".Color", color_, 0);
}

} // namespace korvex::charts
