#pragma once
// CBarMeterCtrl: up to four values as bars or markers against a straight scale with alarm
// zones. A display only: a program writes the pointers' values and the scale, or, as a block,
// writes Value (a number, or an array of up to four series) and the scale inputs and lets the
// block run turn Value into pointer values and evaluate the alarms.

#include "gauges/meter_control.h"
#include "objects/linear_scale.h"
#include "objects/linear_scale_drawer.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::gauges {

class CBarMeterCtrl : public MeterControl, public objects::CLinearScaleDrawer {
public:
    static constexpr DispId kDispControlIn = 5;
    static constexpr DispId kDispYMin = 10;
    static constexpr DispId kDispYMax = 11;
    static constexpr DispId kDispLowAlarm = 12;
    static constexpr DispId kDispHighAlarm = 13;
    static constexpr DispId kDispValue = 14;

    static const control::ControlClass& barMeterClass();

    CBarMeterCtrl();
    ~CBarMeterCtrl() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& barMeterInterface();
    static const automation::EventInterfaceInfo& barMeterEvents();
    static void registerTypes(automation::TypeLibrary& library);

    Ref<automation::Dispatch> linearScaleObject() const;
    objects::CLinearScale& linearScaleRef() { return *scale_; }
    std::vector<std::string> propertyPages() const override;

    // Indicator updates (direct redraws or invalidations) since construction.
    int indicatorUpdates() const { return indicatorUpdates_; }

    void drawIndicator(gfx::Surface& surface, const gfx::Rect& scaleRect) override;

protected:
    objects::ScaleBase& scale() override { return *scale_; }
    const objects::ScaleBase& scale() const override { return *scale_; }
    void setScaleMinimum(float v) override { scale_->setMinValue(v); }
    void setScaleMaximum(float v) override { scale_->setMaxValue(v); }
    void scaleOrTicksChanged() override;
    void pointerValueChanged() override;

    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    bool drawsFocusInPaint() const override { return false; }

private:
    void drawPointer(gfx::Surface& surface, const objects::CPointer& pointer, const gfx::Rect& r);

    Ref<objects::CLinearScale> scale_;
    gfx::Point paintOrigin_; // where the last paint's picture landed on the window
    int indicatorUpdates_ = 0;
};

} // namespace korvex::gauges
