/*
 * Describes the Graph to its hosts and ties it to the chart base class. The constructor hands
 * ChartControl a class record, a block layout and a set of member ids, while the interface and
 * event tables are built once and shared by all instances. Table rows give their ids as plain
 * numbers, and the layout and the id record use the kDisp constants for the same members, so the
 * two must change together. The X range is read and written directly on the axis's scale. In
 * design mode, loading and axis or plot changes regenerate the sample curves.
 */
#include "charts/graph.h"

#include "core/automation/member_table.h"
#include "core/control/member_rows.h"

namespace korvex::charts {

using namespace automation;

// Built on the first call and kept for the life of the module, so the returned reference stays
// valid. The default size is in twips: at 96 dpi, 15 twips make a pixel, so 3165 by 2745 is 211 by
// 183 pixels.
const control::ControlClass& CGraphCtrl::graphClass() {
    static const control::ControlClass info{
        .name = "Graph",
        .defaultWidthTwips = 3165,
        .defaultHeightTwips = 2745,
        .helpContext = 59,
        .aboutDialogId = 236,
        .userTypeNameId = 9,
        .stock = control::kStockAll,
    };
    return info;
}

namespace {

// Names the members and events through which a dataflow host drives the Graph. The event ids are
// inherited; CGraphCtrl declares none of its own.
control::BlockLayout graphLayout() {
    using G = CGraphCtrl;
    control::BlockLayout layout;
    layout.controlIn = G::kDispControlIn;
    // A setter for one of these reports its write with the same id, as setXMin does with
    // kDispXMin.
    layout.inputs = {G::kDispXMin,     G::kDispXMax,      G::kDispYMin,  G::kDispYMax,
                     G::kDispLowAlarm, G::kDispHighAlarm, G::kDispXData, G::kDispYData};
    layout.runBlockEvent = G::kRunBlock;
    layout.controlOutEvent = G::kControlOut;
    layout.validateGroupEvent = G::kValidateGroup;
    layout.invalidateGroupEvent = G::kInvalidateGroup;
    layout.errorOutEvent = G::kErrorOut;
    return layout;
}

// The accessors of these members are inherited, so the base class has to be told which ids the
// Graph gives them. XMin and XMax are absent because the Graph implements them itself.
constexpr ChartMemberIds kGraphMemberIds{
    .plotBackground = CGraphCtrl::kDispPlotBackground,
    .yMin = CGraphCtrl::kDispYMin,
    .yMax = CGraphCtrl::kDispYMax,
    .lowAlarm = CGraphCtrl::kDispLowAlarm,
    .highAlarm = CGraphCtrl::kDispHighAlarm,
};

} // namespace

const InterfaceInfo& CGraphCtrl::graphInterface() {
    using G = CGraphCtrl;
    // The modifiers bindable() and hidden() apply to the row just before them, so a new row must
    // not be put between the two. plotRectMembers(31) occupies ids 31 to 34.
    static const InterfaceInfo info =
        MemberTable<G>("_DGraph", "Dispatch interface for Graph Control")
            .getter(1, "XAxis", types::kDispatch, &G::xAxisObject,
                    "Gets the CAxis object which constitutes the x axis")
            .getter(2, "YAxis", types::kDispatch, {{"sIndex", types::kShort}}, &G::yAxisObject,
                    "Returns the CAxis object which constitutes the specified Y axis. "
                    "0<=sIndex<=7")
            .property(3, "PlotBackground", types::kOleColor, &G::plotBackgroundColor,
                      &G::setPlotBackground, "Color of the rectangle in which all plots are drawn")
            .bindable()
            .getter(4, "Plot", types::kDispatch, {{"sPlotIndex", types::kShort}}, &G::plotObject,
                    "Returns the CPlot object which constitues a specified plot. "
                    "0<=sPlotIndex<=31")
            .method(5, "UpdatePlot", types::kBool,
                    {{"sPlotIndex", types::kShort},
                     {"nNumOfPoint", types::kLong},
                     {"pfX", types::kVariant},
                     {"pfY", types::kVariant}},
                    &G::updatePlotFromHost,
                    "Copies a set of x-y values into a specified CPlot object. Plots are not "
                    "drawn until DrawPlots() is invoked")
            .method(6, "DrawPlots", types::kVoid, {}, &G::DrawPlots,
                    "Draws all plots. Must be called after UpdatePlot() has been called for each "
                    "visible plot")
            .member(control::rows::controlIn(7))
            .member(control::rows::invalidProperty(8))
            .member(control::rows::cancelBlock(9))
            .member(control::rows::statusCode(10))
            .member(control::rows::uiActive(11))
            .property(12, "XMin", types::kFloat, &G::xMin, &G::setXMin)
            .hidden()
            .property(13, "XMax", types::kFloat, &G::xMax, &G::setXMax)
            .hidden()
            .property(14, "YMin", types::kFloat, &G::yMin, &G::setYMin)
            .hidden()
            .property(15, "YMax", types::kFloat, &G::yMax, &G::setYMax)
            .hidden()
            .property(16, "LowAlarm", types::kFloat, &G::lowAlarm, &G::setLowAlarm)
            .hidden()
            .property(17, "HighAlarm", types::kFloat, &G::highAlarm, &G::setHighAlarm)
            .hidden()
            .property(18, "YIndex", types::kLong, &G::yIndex, &G::setYIndex)
            .hidden()
            .putter(19, "XData", types::kVariant, &G::setXData)
            .putter(20, "YData", types::kVariant, &G::setYData)
            .getter(21, "Cursors", types::kVariant, &G::cursors)
            .getter(22, "OutputData", types::kVariant, &G::outputData)
            .member(control::rows::showHelp(23))
            .member(control::rows::quickHelp(24))
            .member(control::rows::showPropertyPages(25))
            .member(control::rows::propertyValid(26))
            .putter(27, "AlarmClear", types::kVariant, &G::alarmClear)
            .property(28, "LowAlarmState", types::kBool, &G::lowAlarmState, &G::setLowAlarmState)
            .property(29, "HighAlarmState", types::kBool, &G::highAlarmState, &G::setHighAlarmState)
            .member(control::rows::orvaneInfo(30))
            .members(plotRectMembers(31))
            .members(control::stock::members(control::kStockAll, "Caption color"))
            .build();
    return info;
}

// The event set comes from chartEvents; the Graph supplies only the interface name and its help
// text.
const EventInterfaceInfo& CGraphCtrl::graphEvents() {
    static const EventInterfaceInfo info =
        chartEvents("_DGraphEvents", "Event interface for Graph Control");
    return info;
}

// Returns the same table as the static function, which registerTypes can use without having a
// control instance.
const InterfaceInfo& CGraphCtrl::interfaceInfo() const {
    return graphInterface();
}
const EventInterfaceInfo& CGraphCtrl::eventInfo() const {
    return graphEvents();
}

// The arguments come from static or free functions and a constant, because no member of CGraphCtrl
// exists yet while the base constructor runs.
CGraphCtrl::CGraphCtrl() : ChartControl(graphClass(), graphLayout(), kGraphMemberIds) {}

std::vector<std::string> CGraphCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral",   "KORVEX.GraphPropPage.1",    "Korvex.CAxisScalePropPage",
            "Korvex.CGraphTickPropPage", "Korvex.CAxisLabelPropPage", "Korvex.CPlotPropPage"};
}

// The control keeps no copy of the range, so XMin and the scale reached through XAxis give the
// same number.
float CGraphCtrl::xMin() const {
    return xAxis()->scale().minValue();
}
float CGraphCtrl::xMax() const {
    return xAxis()->scale().maxValue();
}

// The scale is updated before the write is reported, so anything that reacts to the report already
// reads the new minimum.
void CGraphCtrl::setXMin(float value) {
    xAxis()->scale().setMinValue(value);
    inputWritten(kDispXMin);
}

void CGraphCtrl::setXMax(float value) {
    xAxis()->scale().setMaxValue(value);
    inputWritten(kDispXMax);
}

// --- persistence, reset, notifications ---

void CGraphCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // The Graph's own xValues_ and outputData_ are not exchanged here.
    exchangeChartObjects(px);
}

void CGraphCtrl::afterLoad() {
    // Waits until loading is done, because the curves depend on the loaded X range and on which
    // plots are visible.
    if (designMode()) generateSampleCurves();
}

void CGraphCtrl::onReset() {
    resetChartObjects(true);
}

// Neither the axis nor the code matters: a change on any axis redoes all curves, as they are
// generated from the X scale's range. In user mode nothing happens, so the host's data stays.
void CGraphCtrl::onAxisChanged(CAxis& /*axis*/, int /*code*/) {
    if (designMode()) generateSampleCurves();
}

// A plot that has just become visible needs a curve, and one that was hidden has to be emptied.
void CGraphCtrl::onPlotChanged(CPlot& /*plot*/) {
    if (designMode()) generateSampleCurves();
}

} // namespace korvex::charts
