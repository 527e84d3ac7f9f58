/*
 * Joins a scale and two tick objects into one axis and keeps the tick counts in step with a
 * logarithmic scale. Changes in the sub-objects arrive at onCmdMsg, which adjusts the ticks first
 * and then passes kAxisChanged on to the owner; the axis's own setters store the value and notify
 * with code 0. Proposed scale changes go to the owner through reviewScaleChange. Without an owner
 * the axis still stores values but tells nobody.
 */
#include "charts/axis.h"

#include "charts/chart_commands.h"
#include "core/automation/member_table.h"
#include "core/persist/property_exchange.h"

#include <cmath>

namespace korvex::charts {

using namespace automation;
using objects::OwnerCommand;

CAxis::CAxis(objects::ObjectOwner* owner)
    : OwnedObject(owner), scale_(makeRef<objects::CLinearScale>(this)),
      majorTick_(makeRef<objects::CMajorTick>(this)),
      minorTick_(makeRef<objects::CMinorTick>(this)) {}

CAxis::~CAxis() {
    // A script may keep a sub-object alive after the axis is gone.
    scale_->setOwner(nullptr);
    majorTick_->setOwner(nullptr);
    minorTick_->setOwner(nullptr);
}

const InterfaceInfo& CAxis::axisInterface() {
    using A = CAxis;
    // Built on the first call and shared by all axes. Scripts can bind to the ids 1 to 7, so a new
    // member needs a new id.
    static const InterfaceInfo info =
        MemberTable<A>("IAxis", "Axis object used in CScope, CStripChart and CGraph controls")
            .getter(1, "LinearScale", types::kDispatch, &A::linearScaleObject,
                    "Get the CLinearScale object in the CAxis object")
            .getter(2, "MajorTick", types::kDispatch, &A::majorTickObject,
                    "Get the CMajorTick object in the CAxis object")
            .getter(3, "MinorTick", types::kDispatch, &A::minorTickObject,
                    "Get the CMinorTick object in the CAxis object")
            .property(4, "ShowMajorGrid", types::kBool, &A::showMajorGrid, &A::setShowMajorGrid,
                      "Get/set property to show grids in the plot area corresponding to major "
                      "ticks")
            .property(5, "ShowMinorGrid", types::kBool, &A::showMinorGrid, &A::setShowMinorGrid,
                      "Get/set property to show grids in the plot area corresponding to minor "
                      "ticks")
            .property(6, "Position", types::kShort, &A::position, &A::setPosition,
                      "Get/set position of axis relative to the plot rectangle. 1=Top(or left), "
                      "2=Bottom(or right), 3=both")
            .property(7, "Visible", types::kBool, &A::visible, &A::setVisible,
                      "Get/set property to show or hide the axis")
            .build();
    return info;
}

const InterfaceInfo& CAxis::interfaceInfo() const {
    return axisInterface();
}

// Hands out a reference to the live scale, so a script that writes through it changes this axis.
Ref<Dispatch> CAxis::linearScaleObject() const {
    return Ref<Dispatch>(scale_);
}
Ref<Dispatch> CAxis::majorTickObject() const {
    return Ref<Dispatch>(majorTick_);
}
Ref<Dispatch> CAxis::minorTickObject() const {
    return Ref<Dispatch>(minorTick_);
}

void CAxis::setShowMajorGrid(bool show) {
    showMajorGrid_ = show ? 1 : 0;
    notifyAxisChanged(0);
}

void CAxis::setShowMinorGrid(bool show) {
    showMinorGrid_ = show ? 1 : 0;
    notifyAxisChanged(0);
}

// Stored unchecked: 3 sets both side bits, while 0 sets neither, so onLowSide and onHighSide are
// then both false.
void CAxis::setPosition(std::int16_t position) {
    position_ = position;
    notifyAxisChanged(0);
}

void CAxis::setVisible(bool visible) {
    visible_ = visible ? 1 : 0;
    notifyAxisChanged(0);
}

void CAxis::notifyAxisChanged(int code) {
    // The owner is null once the chart has been destroyed while a script still holds the axis.
    if (owner() != nullptr) owner()->onCmdMsg(kAxisChanged, code, this);
}

bool CAxis::onCmdMsg(unsigned commandId, int code, Dispatch* /*source*/) {
    switch (commandId) {
    case objects::kCommandRejected:
        if (owner() != nullptr) owner()->onCmdMsg(objects::kCommandRejected, code, this);
        return true;
    case objects::kScaleChanged:
    case objects::kMinorTicksChanged:
    case objects::kMajorTicksChanged:
        adjustLogarithmicTicks();
        notifyAxisChanged(static_cast<int>(commandId));
        return true;
    default:
        return false;
    }
}

int CAxis::reviewScaleChange(Dispatch* source, objects::LinearScaleState& proposed) {
    // Only this axis's own scale is put to the owner; another source gets 0 at once.
    if (source != scale_.get() || owner() == nullptr) return 0;
    return owner()->reviewScaleChange(this, proposed);
}

void CAxis::adjustLogarithmicTicks() {
    if (!scale_->log()) return;
    const long double q =
        static_cast<long double>(scale_->maxValue()) / static_cast<long double>(scale_->minValue());
    const float r = static_cast<float>(q);
    const long double log10q = std::log10(2.0L) * std::log2(q);
    // For 1 to 1000 the logarithm is 3, but rounding may land just above it and give d = 4. Then p
    // is 1000 and equals r, so the count is d - 2 = 2; with d = 3, p is 100 and d - 1 is 2 as
    // well. Either way there are three intervals, one per decade.
    const int d = static_cast<int>(std::ceil(log10q));
    const double p = std::pow(10.0, d - 1);
    // Written directly: a negative count is ignored and neither count notifies anyone.
    majorTick_->setTickCountQuietly(p == static_cast<double>(r) ? d - 2 : d - 1);
    // The minor tick object has no quiet setter; the axis swallows its notification here.
    minorTick_->setOwner(nullptr);
    minorTick_->setNumOfTicks(8);
    // Reattached at once, or later changes of the minor ticks would no longer reach onCmdMsg.
    minorTick_->setOwner(this);
}

void CAxis::exchange(persist::PropertyExchange& px, const std::string& prefix, bool defaultVisible,
                     std::uint32_t version) {
    scale_->exchange(px, prefix + ".LinScale", version);
    majorTick_->exchange(px, prefix + ".MajorTk");
    minorTick_->exchange(px, prefix + ".MinorTk");
    // The fields from here on are exchanged without their setters, so they send no kAxisChanged.
    px.exchangeShort(prefix + ".Pos", position_, kPositionLow);
    px.exchangeBool(prefix + ".Visible", visible_, defaultVisible);
    px.exchangeBool(prefix + ".MajGrid", showMajorGrid_, false);
    px.exchangeBool(prefix + ".MinGrid", showMinorGrid_, false);
}

} // namespace korvex::charts
