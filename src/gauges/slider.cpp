/*
 * Builds the slider's static descriptions (control class, dispatch members, event) and governs its
 * state when it is created, loaded and reset. The descriptions are function-local statics, built
 * on first use and shared by all sliders. The scale is made here, while the ticks and the pointer
 * are inherited and only bound to the control beside it. The thumb's value depends on the mode: in
 * design mode it is the middle of the range, otherwise loading takes it from ValueIn or the scale
 * minimum.
 */
#include "gauges/slider.h"

#include "core/automation/member_table.h"
#include "core/control/member_rows.h"
#include "gauges/decade_tick_counts.h"

namespace korvex::gauges {

using namespace automation;

const control::ControlClass& CsliderCtrl::sliderClass() {
    static const control::ControlClass info{
        .name = "Slider",
        .defaultWidthTwips = 795,
        .defaultHeightTwips = 2460,
        .helpContext = 56,
        .aboutDialogId = 231,
        .userTypeNameId = 7,
        .stock = control::kStockAll,
    };
    return info;
}

// The ids taken from the kDisp constants are the ones the constructor hands to the base class as
// inputs, so table and inputs stay in step. The plain numbers between them are written only here
// and must not collide with those constants (5, 10, 11 and 13).
const InterfaceInfo& CsliderCtrl::sliderInterface() {
    using S = CsliderCtrl;
    static const InterfaceInfo info =
        MemberTable<S>("_Dslider", "Dispatch interface for slider Control")
            .getter(1, "LinearScale", types::kDispatch, &S::linearScaleObject)
            .getter(2, "MajorTick", types::kDispatch, &S::majorTickObject)
            .getter(3, "MinorTick", types::kDispatch, &S::minorTickObject)
            .getter(4, "Pointer", types::kDispatch, &S::pointerObject,
                    "Returns the CPointer object which is the thumb track")
            .member(control::rows::controlIn(kDispControlIn))
            .member(control::rows::invalidProperty(6))
            .member(control::rows::cancelBlock(7))
            .member(control::rows::statusCode(8))
            .member(control::rows::uiActive(9))
            .property(kDispValueIn, "ValueIn", types::kFloat, &S::valueIn, &S::setValueIn)
            .property(kDispValueOut, "ValueOut", types::kFloat, &S::valueOut, &S::setValueOut)
            .member(control::rows::showControl(12))
            .putter(kDispEnabledState, "EnabledState", types::kBool, &S::setEnabledState)
            .hidden()
            .member(control::rows::showHelp(14))
            .member(control::rows::quickHelp(15))
            .member(control::rows::showPropertyPages(16))
            .member(control::rows::propertyValid(17))
            .member(control::rows::orvaneInfo(18))
            .members(control::stock::members(control::kStockAll))
            .build();
    return info;
}

const EventInterfaceInfo& CsliderCtrl::sliderEvents() {
    static const EventInterfaceInfo info =
        inputGaugeEvents("_DsliderEvents", "Event interface for slider Control",
                         {"SliderMove", "pfValue", "Event fired when the slider moves"});
    return info;
}

const InterfaceInfo& CsliderCtrl::interfaceInfo() const {
    return sliderInterface();
}
const EventInterfaceInfo& CsliderCtrl::eventInfo() const {
    return sliderEvents();
}

CsliderCtrl::CsliderCtrl()
    : InputGaugeControl(sliderClass(), {kDispControlIn, kDispValueIn, kDispEnabledState}),
      scale_(makeRef<objects::CLinearScale>(this)) {
    // Scale, ticks and pointer are bound before the reset below, which writes new values into
    // them.
    bindScale(scale_.get());
    bindTicks(majorTicks_.get(), minorTicks_.get());
    bindPointer(0, pointer_.get());
    // A new slider starts from its reset values: a vertical 0..10 scale without alarm zones.
    resetState();
    // Comes after the reset, so that a flag raised by its setters does not make an untouched new
    // slider count as modified.
    setModifiedFlag(false);
}

CsliderCtrl::~CsliderCtrl() {
    // The scale was given `this` as owner and may outlive the slider through a reference from
    // linearScaleObject(), so its way back is cut here.
    scale_->setOwner(nullptr);
}

Ref<Dispatch> CsliderCtrl::linearScaleObject() const {
    return Ref<Dispatch>(scale_);
}

std::vector<std::string> CsliderCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral", "Korvex.CLinScalePropPage", "Korvex.CAlarmPropPage",
            "Korvex.CTickPropPage",    "Korvex.CLabelPropPage",    "Korvex.CPointerPropPage"};
}

float CsliderCtrl::middleOfRange() const {
    return (scale_->minValue() + scale_->maxValue()) * 0.5f;
}

// In design mode the thumb stands in the middle of the range.
void CsliderCtrl::scaleChanged() {
    if (!ambientUserMode()) pointer_->setValueQuietly(middleOfRange());
}

void CsliderCtrl::scaleOrTicksChanged() {
    applyDecadeTickCounts(*scale_, *majorTicks_, *minorTicks_);
}

// --- persistence ---

void CsliderCtrl::exchangeProperties(persist::PropertyExchange& px) {
    scale_->exchange(px, "scale", loadedVersion());
    exchangeTicksAndPointer(px);
    exchangeValueIn(px);
}

// An out-of-range border style becomes 1, so a stored 7 loads as 1 while 0 to 4 stay. At run time,
// data from kAlarmOptionsStoreVersion on puts both the pointer and ValueOut at the loaded ValueIn;
// older data starts the pointer at the scale minimum and leaves ValueOut alone here.
void CsliderCtrl::afterLoad() {
    if (borderStyle() < 0 || borderStyle() >= 5) correctBorderStyle(1);
    if (!ambientUserMode()) {
        pointer_->setValueQuietly(middleOfRange());
    } else if (loadedVersion() >= objects::kAlarmOptionsStoreVersion) {
        pointer_->setValueQuietly(valueIn());
        setLoadedValueOut(valueIn());
    } else {
        pointer_->setValueQuietly(scale_->minValue());
    }
}

void CsliderCtrl::onReset() {
    scale_->setMinValue(0.0f);
    scale_->setMaxValue(10.0f);
    scale_->setLowAlarmValue(0.0f);
    scale_->setHighAlarmValue(10.0f);
    // With the range 0 to 10 these counts give a minor interval of 10 / ((4 + 1) * (3 + 1)) = 0.5.
    majorTicks_->setTickCountQuietly(4);
    minorTicks_->setNumOfTicks(3);
    resetPointer();
    setBorderStyle(0);
}

} // namespace korvex::gauges
