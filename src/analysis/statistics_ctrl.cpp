/*
 * Derives six statistics from an array of numbers and publishes them as read-only properties of an
 * automation control. Operate enters through the inherited runComputation, while the work itself
 * is in compute: it announces the run, checks the stored value, copies it to floats and fills the
 * result members. A run ends either in refuseInput, with the earlier results kept, or in
 * finishComputation. The static tables describe the members and events to automation clients.
 */
#include "analysis/statistics_ctrl.h"

#include "analysis/host_array.h"
#include "analysis/korvex_analysis.h"
#include "core/automation/member_table.h"
#include "core/automation/numeric_array.h"
#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "resources/signal_pictures.h"
#include "resources/string_table.h"

#include <algorithm>
#include <new>

namespace korvex::analysis {

using namespace automation;
using Events = SampleBlockEvents;

namespace {

constexpr std::uint32_t kUserTypeName = 224;

} // namespace

const control::ControlClass& CStatisticsCtrl::statisticsClass() {
    // 240 twips are a sixth of an inch, or 16 pixels at 96 dpi.
    static const control::ControlClass info{
        .name = "Statistics",
        .defaultWidthTwips = 240,
        .defaultHeightTwips = 240,
        .helpContext = 86,
        .aboutDialogId = 258,
        .userTypeNameId = kUserTypeName,
        .stock = 0,
    };
    return info;
}

const InterfaceInfo& CStatisticsCtrl::statisticsInterface() {
    using C = CStatisticsCtrl;
    // Built once, on the first call. Most ids are literals, so a new member needs a number not yet
    // used in this list.
    static const InterfaceInfo info =
        MemberTable<C>("_DStatistics", "Dispatch interface for Statistics Control")
            .member(control::rows::controlIn(1))
            .member(control::rows::invalidProperty(2))
            .member(control::rows::cancelBlock(3))
            .member(control::rows::statusCode(4))
            .member(control::rows::uiActive(5))
            .property(6, "Value", types::kVariant, &C::value, &C::setValue,
                      "One-dimensional array of numbers")
            .getter(7, "Mean", types::kFloat, &C::mean, "Arithmetic mean")
            .getter(8, "Variance", types::kFloat, &C::variance, "Sample variance (divisor n - 1)")
            .getter(9, "StdDeviation", types::kFloat, &C::stdDeviation,
                    "Square root of the variance")
            .getter(10, "AvgDeviation", types::kFloat, &C::avgDeviation,
                    "Mean absolute deviation from the mean")
            .member(control::rows::showHelp(11))
            .member(control::rows::quickHelp(12))
            .member(control::rows::showPropertyPages(13))
            .method(kDispOperate, "Operate", types::kVoid, {}, &C::operate,
                    "Computes the statistics of Value")
            .member(control::rows::propertyValid(15))
            .getter(16, "MinValue", types::kFloat, &C::minValue, "Smallest element")
            .getter(17, "MaxValue", types::kFloat, &C::maxValue, "Largest element")
            .member(control::rows::orvaneInfo(18))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CStatisticsCtrl::statisticsEvents() {
    // The ids come from the event enumeration in SampleBlockEvents, so compute fires RunBlock
    // under the same id that is declared here.
    static const EventInterfaceInfo info =
        EventTable("_DStatisticsEvents", "Event interface for Statistics Control")
            .event(Events::kControlOut, "ControlOut")
            .event(Events::kRunBlock, "RunBlock")
            .event(control::events::invalidateGroup(Events::kInvalidateGroup))
            .event(Events::kDataReady, "DataReady", {{"nGroup", types::kLong}})
            .event(control::events::errorOut(Events::kErrorOut))
            .event(control::events::validateGroup(Events::kValidateGroup))
            .build();
    return info;
}

const InterfaceInfo& CStatisticsCtrl::interfaceInfo() const {
    return statisticsInterface();
}
const EventInterfaceInfo& CStatisticsCtrl::eventInfo() const {
    return statisticsEvents();
}

CStatisticsCtrl::CStatisticsCtrl()
    : SampleBlockControl(statisticsClass(), resources::statisticsPicture()) {}

std::vector<std::string> CStatisticsCtrl::propertyPages() const {
    return {"KORVEX.NOPPropPage.1"};
}

void CStatisticsCtrl::compute() {
    // Cleared before RunBlock is fired, so that a cancel requested by the event's handler is not
    // wiped out.
    setCancelBlock(false);
    fire(Events::kRunBlock);
    // Fetched after the event, so a change the handler makes to the value is seen. In the test
    // below isArray must stay first, since the other conditions call array().
    const Variant& value = storedValue();
    // An empty array has no first element to start the minimum from: refused like bad input.
    if (!value.isArray() || value.array().dims() != 1 ||
        !isNumericElement(value.array().elementType()) || value.array().elementCount() == 0) {
        refuseInput(resources::kMsgInputFormat);
        return;
    }
    std::vector<float> work;
    try {
        // The copy needs memory in proportion to the input, so running out is reported with its
        // own message and codes, apart from bad input.
        work = readFirstLine(value.array());
    } catch (const std::bad_alloc&) {
        refuseInput(resources::kMsgMemory, CTL_E_OUTOFMEMORY, E_OUTOFMEMORY);
        return;
    }
    // Both start from the first element, not from 0: for -3 and -1 a start at 0 would give a
    // maximum of 0 instead of -1.
    float low = work.front();
    float high = work.front();
    for (float x : work) {
        if (x < low) low = x;
        if (x > high) high = x;
    }
    // Nothing is stored before this point, which is how a refused value leaves all six results
    // unchanged.
    minValue_ = low;
    maxValue_ = high;
    // Writes straight into the members; work is not empty here. For 1, 2, 3, 4 the mean is 2.5,
    // the variance 5 / 3 = 1.667, the standard deviation 1.291 and the average deviation 1.
    qmStatistics(static_cast<std::int32_t>(work.size()), work.data(), &mean_, &variance_,
                 &stdDeviation_, &avgDeviation_);
    // Comes last, so that all six results belong to the same input by the time the run is
    // completed.
    finishComputation();
}

} // namespace korvex::analysis
