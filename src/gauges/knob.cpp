/*
 * Describes the knob to its hosts, builds it and stores its state. The class description,
 * interface table and event table are function-local statics, so all knobs share one copy of each.
 * Construction creates the scale, binds it with the ticks and pointer to the base class, and then
 * resets, because onReset writes through those objects. Loading and saving share
 * exchangeProperties, where the scale goes first because the pointer is then placed at its
 * minimum.
 */
#include "gauges/knob.h"

#include "core/automation/member_table.h"
#include "core/control/member_rows.h"
#include "core/window/window.h"

namespace korvex::gauges {

using namespace automation;

const control::ControlClass& CKnobCtrl::knobClass() {
    static const control::ControlClass info{
        .name = "Knob",
        .defaultWidthTwips = 1455,
        .defaultHeightTwips = 1455,
        .helpContext = 54,
        .aboutDialogId = 209,
        .userTypeNameId = 4,
        .stock = control::kStockAll,
    };
    return info;
}

// The numbers are DISPIDs, 1 to 19 with each used once. Clients may bind to a member by number, so
// a row keeps its number even if rows are moved, and a new member needs an unused one.
const InterfaceInfo& CKnobCtrl::knobInterface() {
    using K = CKnobCtrl;
    static const InterfaceInfo info =
        MemberTable<K>("_DKnob", "Dispatch interface for Knob Control")
            .getter(1, "CircularScale", types::kDispatch, &K::circularScaleObject,
                    "Object of type CCircularScale")
            .getter(2, "MajorTick", types::kDispatch, &K::majorTickObject,
                    "Object of type CMajorTick")
            .getter(3, "MinorTick", types::kDispatch, &K::minorTickObject,
                    "Object of type CMinorTick")
            .getter(4, "Pointer", types::kDispatch, &K::pointerObject, "Object of type CPointer")
            .property(kDispFaceColor, "FaceColor", types::kOleColor, &K::faceColor,
                      &K::setFaceColor, "Color of the face of the knob")
            .member(control::rows::controlIn(kDispControlIn))
            .member(control::rows::invalidProperty(7))
            .member(control::rows::cancelBlock(8))
            .member(control::rows::statusCode(9))
            .member(control::rows::uiActive(10))
            .property(kDispValueIn, "ValueIn", types::kFloat, &K::valueIn, &K::setValueIn)
            .property(kDispValueOut, "ValueOut", types::kFloat, &K::valueOut, &K::setValueOut)
            .member(control::rows::showControl(13))
            .putter(kDispEnabledState, "EnabledState", types::kBool, &K::setEnabledState)
            .hidden()
            .member(control::rows::showHelp(15))
            .member(control::rows::quickHelp(16))
            .member(control::rows::showPropertyPages(17))
            .member(control::rows::propertyValid(18))
            .member(control::rows::orvaneInfo(19))
            .members(control::stock::members(control::kStockAll))
            .build();
    return info;
}

const EventInterfaceInfo& CKnobCtrl::knobEvents() {
    static const EventInterfaceInfo info =
        inputGaugeEvents("_DKnobEvents", "Event interface for Knob Control",
                         {"KnobRotate", "fValue", "Event fired when the knob rotates"});
    return info;
}

const InterfaceInfo& CKnobCtrl::interfaceInfo() const {
    return knobInterface();
}
const EventInterfaceInfo& CKnobCtrl::eventInfo() const {
    return knobEvents();
}

CKnobCtrl::CKnobCtrl()
    : InputGaugeControl(knobClass(), {kDispControlIn, kDispValueIn, kDispEnabledState}),
      scale_(makeRef<objects::CCircularScale>(this)) {
    bindScale(scale_.get());
    bindTicks(majorTicks_.get(), minorTicks_.get());
    bindPointer(0, pointer_.get());
    enableOutlines(false, true);
    // A new knob starts from its reset values: 0..10 on a 260 degree dial open at the bottom.
    resetState();
    // Cleared last, so that nothing done during the reset leaves a new knob marked as changed.
    setModifiedFlag(false);
}

CKnobCtrl::~CKnobCtrl() {
    // circularScaleObject hands out counted references, so the scale can outlive the knob. Without
    // an owner it cannot call back into a destroyed control.
    scale_->setOwner(nullptr);
}

Ref<Dispatch> CKnobCtrl::circularScaleObject() const {
    return Ref<Dispatch>(scale_);
}

std::vector<std::string> CKnobCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral", "Korvex.CCircScalePropPage", "Korvex.CAlarmPropPage",
            "Korvex.CTickPropPage",    "Korvex.CLabelPropPage",     "Korvex.CPointerPropPage",
            "Korvex.CKnobPropPage"};
}

void CKnobCtrl::setFaceColor(gfx::OleColor color) {
    // Kept as an OLE colour and translated at each paint, so a system colour follows the current
    // system settings.
    faceColor_ = color;
    invalidateControl();
    setModifiedFlag();
}

// The cursor over the window is whatever the knob sets, not the class's.
void CKnobCtrl::onWindowCreated() {
    window()->setClassCursor(std::nullopt);
}

// --- persistence ---

void CKnobCtrl::exchangeProperties(persist::PropertyExchange& px) {
    scale_->exchange(px, "scale", loadedVersion());
    exchangeTicksAndPointer(px);
    px.exchangeColor("FaceClr", faceColor_, backColor());
    // Saving as well as loading shows the pointer at the start of the scale.
    pointer_->setValueQuietly(scale_->minValue());
    exchangeValueIn(px);
}

void CKnobCtrl::afterLoad() {
    // Valid border styles are 0 to 4. A loaded 5 or -1 becomes 1, not the 0 that a reset gives.
    if (borderStyle() < 0 || borderStyle() >= 5) correctBorderStyle(1);
}

void CKnobCtrl::onReset() {
    scale_->setMinValue(0.0f);
    scale_->setMaxValue(10.0f);
    // The ends lie at the lower left and lower right. Going clockwise from 220 over the top to 320
    // covers 260 degrees and leaves a gap of 100 at the bottom.
    scale_->setMinAngle(220);
    scale_->setMaxAngle(320);
    scale_->setNormalColor(0xDCE6F0);
    majorTicks_->setNumOfTicks(3);
    minorTicks_->setNumOfTicks(4);
    resetPointer();
    // Set after resetPointer, so the short mark holds whatever style that call leaves.
    pointer_->setStyle(objects::kPointerShort);
    setBorderStyle(0);
}

} // namespace korvex::gauges
