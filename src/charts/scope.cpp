/*
 * Describes the Scope to its container and keeps its X axis in the form a sweep needs. The
 * constructor passes the class data, block layout and member ids to SampledChartControl, while the
 * member table binds each id a client may call to a method. Loading and resetting both end by
 * applying the X axis rules. The length of the sweep follows from the X range and XSpacing; when
 * it changes, the plots' buffers are dropped and sweep_ starts over, so the range, the spacing and
 * sweep_ have to stay in step.
 */
#include "charts/scope.h"

#include "core/automation/member_table.h"
#include "core/control/member_rows.h"

namespace korvex::charts {

using namespace automation;

// Static because the constructor needs it as a base class argument, before any member of the
// object exists. The local static is built on the first call and shared by all Scopes, so the
// returned reference stays valid.
const control::ControlClass& CScopeCtrl::scopeClass() {
    static const control::ControlClass info{
        .name = "Scope",
        .defaultWidthTwips = 3255,
        .defaultHeightTwips = 2205,
        .helpContext = 60,
        .aboutDialogId = 248,
        .userTypeNameId = 10,
        .stock = control::kStockAll,
    };
    return info;
}

namespace {

// Tells the dataflow block which member ids are its inputs and which events it raises. The ids
// come from the kDisp constants, while scopeInterface() writes the same ids as plain numbers; both
// must be changed together.
control::BlockLayout scopeLayout() {
    using S = CScopeCtrl;
    control::BlockLayout layout;
    layout.controlIn = S::kDispControlIn;
    // The limits, alarms and spacing are inputs here next to Data. The StripChart's layout lists
    // Data alone.
    layout.inputs = {
        S::kDispYMin, S::kDispYMax, S::kDispLowAlarm, S::kDispHighAlarm, S::kDispHorizontalSpacing,
        S::kDispData};
    layout.runBlockEvent = S::kRunBlock;
    layout.controlOutEvent = S::kControlOut;
    layout.validateGroupEvent = S::kValidateGroup;
    layout.invalidateGroupEvent = S::kInvalidateGroup;
    layout.errorOutEvent = S::kErrorOut;
    return layout;
}

constexpr ChartMemberIds kScopeMemberIds{
    .plotBackground = CScopeCtrl::kDispPlotBackground,
    .yMin = CScopeCtrl::kDispYMin,
    .yMax = CScopeCtrl::kDispYMax,
    .lowAlarm = CScopeCtrl::kDispLowAlarm,
    .highAlarm = CScopeCtrl::kDispHighAlarm,
};

// Two ids for one value: XSpacing (7) and HorizontalSpacing (18) both read through xSpacing(), but
// each has its own setter.
constexpr SampledMemberIds kScopeSampledIds{
    .xSpacing = CScopeCtrl::kDispXSpacing,
    .horizontalSpacing = CScopeCtrl::kDispHorizontalSpacing,
};

} // namespace

const InterfaceInfo& CScopeCtrl::scopeInterface() {
    using S = CScopeCtrl;
    // The numbers are dispatch ids, which clients may have bound to, so a member keeps its number
    // and a new one takes a free number. They must equal the kDisp constants in the header, for
    // example 19 for Data and kDispData. A call such as hidden() or bindable() qualifies the row
    // just before it. UpdatePlot goes to updatePlotFromHost because a client passes a Variant,
    // whereas updatePlot takes a span of floats.
    static const InterfaceInfo info =
        MemberTable<S>("_DScope", "Dispatch interface for Scope Control")
            .getter(1, "XAxis", types::kDispatch, &S::xAxisObject,
                    "Gets the CAxis object which constitutes the x axis")
            .getter(2, "YAxis", types::kDispatch, {{"sIndex", types::kShort}}, &S::yAxisObject,
                    "Returns the CAxis object which constitutes the specified Y axis. "
                    "0<=sIndex<=7")
            .property(3, "PlotBackground", types::kOleColor, &S::plotBackgroundColor,
                      &S::setPlotBackground, "Color of the rectangle in which all plots are drawn")
            .bindable()
            .getter(4, "Plot", types::kDispatch, {{"sPlotIndex", types::kShort}}, &S::plotObject,
                    "Returns the CPlot object which constitues a specified plot. "
                    "0<=sPlotIndex<=31")
            .method(5, "UpdatePlot", types::kBool,
                    {{"sPlotIndex", types::kShort},
                     {"nNumOfPoint", types::kLong},
                     {"pfY", types::kVariant}},
                    &S::updatePlotFromHost,
                    "Copies a set of y values into a specified CPlot object. Plots are not drawn "
                    "until DrawPlots() is invoked")
            .method(6, "DrawPlots", types::kVoid, {}, &S::DrawPlots,
                    "Draws all plots. Must be called after UpdatePlot() has been called for each "
                    "visible plot")
            .property(7, "XSpacing", types::kFloat, &S::xSpacing, &S::setXSpacing,
                      "Get/set the spacing along the x axis between successive data points of "
                      "every CPlot object")
            .bindable()
            .member(control::rows::controlIn(8))
            .member(control::rows::invalidProperty(9))
            .member(control::rows::cancelBlock(10))
            .member(control::rows::statusCode(11))
            .member(control::rows::uiActive(12))
            .property(13, "YMin", types::kFloat, &S::yMin, &S::setYMin)
            .hidden()
            .property(14, "YMax", types::kFloat, &S::yMax, &S::setYMax)
            .hidden()
            .property(15, "LowAlarm", types::kFloat, &S::lowAlarm, &S::setLowAlarm)
            .hidden()
            .property(16, "HighAlarm", types::kFloat, &S::highAlarm, &S::setHighAlarm)
            .hidden()
            .property(17, "YIndex", types::kLong, &S::yIndex, &S::setYIndex)
            .hidden()
            .property(18, "HorizontalSpacing", types::kFloat, &S::xSpacing,
                      &S::setHorizontalSpacing)
            .hidden()
            .property(19, "Data", types::kVariant, &S::data, &S::setData)
            .getter(20, "Cursors", types::kVariant, &S::cursors)
            .member(control::rows::showHelp(21))
            .member(control::rows::quickHelp(22))
            .member(control::rows::showPropertyPages(23))
            .member(control::rows::propertyValid(24))
            .putter(25, "AlarmClear", types::kVariant, &S::alarmClear)
            .property(26, "LowAlarmState", types::kBool, &S::lowAlarmState, &S::setLowAlarmState)
            .property(27, "HighAlarmState", types::kBool, &S::highAlarmState, &S::setHighAlarmState)
            .member(control::rows::orvaneInfo(28))
            .members(plotRectMembers(29))
            .members(control::stock::members(control::kStockAll, "Caption color"))
            .build();
    return info;
}

const EventInterfaceInfo& CScopeCtrl::scopeEvents() {
    static const EventInterfaceInfo info =
        chartEvents("_DScopeEvents", "Event interface for Scope Control");
    return info;
}

// The virtual functions forward to static ones, so that registerTypes() can use the same tables
// without a Scope object.
const InterfaceInfo& CScopeCtrl::interfaceInfo() const {
    return scopeInterface();
}
const EventInterfaceInfo& CScopeCtrl::eventInfo() const {
    return scopeEvents();
}

// All four arguments come from static or free functions and constants, since no member may be used
// before the base is built. sweep_ starts with length 0 and gets its real length in
// resizeSampleBuffers().
CScopeCtrl::CScopeCtrl()
    : SampledChartControl(scopeClass(), scopeLayout(), kScopeMemberIds, kScopeSampledIds) {}

std::vector<std::string> CScopeCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral",   "KORVEX.GraphPropPage.1",    "Korvex.CAxisScalePropPage",
            "Korvex.CGraphTickPropPage", "Korvex.CAxisLabelPropPage", "Korvex.CPlotPropPage"};
}

// --- persistence, reset, the X axis rules ---

void CScopeCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // The same function serves loading and saving, so the order of the two calls holds for both
    // directions.
    exchangeChartObjects(px);
    exchangeXSpacing(px);
}

void CScopeCtrl::afterLoad() {
    // Stored settings are corrected quietly: a load does not fail after it has succeeded.
    applyXAxisRules();
}

void CScopeCtrl::onReset() {
    // The rules come second, because they have to act on the scale the reset leaves behind.
    resetSampledChart();
    applyXAxisRules();
}

// Corrects the state in place and passes on the answer of putMinValue(), so a refusal of the new
// minimum reaches the caller. A minimum that is already 0 is not written again.
objects::ObjectMessage CScopeCtrl::normalizeXScale(objects::LinearScaleState& state) const {
    state.log = false;
    state.inverted = false;
    // By the MinValue rule, so that the limits follow as a write of 0 would move them.
    if (state.range.minValue != 0.0f) return state.range.putMinValue(0.0f);
    return objects::kMessageAccepted;
}

void CScopeCtrl::resizeSampleBuffers() {
    const std::int32_t n = samplePositions(xRange(), xSpacing());
    // An unchanged length keeps the buffers and the running sweep. Going on from here would lose
    // the picture each time the range or spacing was written without effect on the number of
    // positions.
    if (n == sweep_.length()) return;
    // Buffers of the old length are of no use afterwards: ScopeSweep::append() ignores a buffer
    // whose size differs from length(). updatePlot() asks for a buffer of the new length at the
    // next update.
    freeSampleBuffers();
    sweep_.resize(n);
}

void CScopeCtrl::beforeRunUpdates() {
    // One sweep per run: the X range fits the points of a row.
    xAxis()->scale().setMaxValue(
        static_cast<float>(pointCount() * static_cast<double>(xSpacing())));
}

} // namespace korvex::charts
