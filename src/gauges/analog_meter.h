#pragma once
// CAnalogMeterCtrl: a dial meter, up to four needles over a circular scale with alarm zones.
// Like the BarMeter a display only, driven through its pointer and scale objects or as a
// block whose run turns Value into needle positions and evaluates the alarms. The dial is
// fitted into the control unless Radius, CenterX or CenterY ask for a geometry of their own.

#include "gauges/meter_control.h"
#include "objects/circular_scale.h"
#include "objects/circular_scale_drawer.h"

namespace korvex::automation {
class TypeLibrary;
}
namespace korvex::gfx {
class Region;
}

namespace korvex::gauges {

class CAnalogMeterCtrl : public MeterControl, public objects::CCircularScaleDrawer {
public:
    static constexpr DispId kDispRadius = 5;
    static constexpr DispId kDispCenterX = 6;
    static constexpr DispId kDispCenterY = 7;
    static constexpr DispId kDispControlIn = 8;
    static constexpr DispId kDispYMin = 13;
    static constexpr DispId kDispYMax = 14;
    static constexpr DispId kDispLowAlarm = 15;
    static constexpr DispId kDispHighAlarm = 16;
    static constexpr DispId kDispValue = 17;

    static const control::ControlClass& analogMeterClass();

    CAnalogMeterCtrl();
    ~CAnalogMeterCtrl() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& analogMeterInterface();
    static const automation::EventInterfaceInfo& analogMeterEvents();
    static void registerTypes(automation::TypeLibrary& library);

    Ref<automation::Dispatch> circularScaleObject() const;
    objects::CCircularScale& circularScaleRef() { return *scale_; }
    std::vector<std::string> propertyPages() const override;

    // --- members (dual interface) ---
    // Get: the geometry of the last layout. Put: the requested value (negative: automatic),
    // then the control repaints at once and the container is told of the change.
    std::int16_t radiusProperty() const { return radius(); }
    void setRadiusProperty(std::int16_t r);
    std::int16_t centerXProperty() const { return centreX(); }
    void setCenterXProperty(std::int16_t x);
    std::int16_t centerYProperty() const { return centreY(); }
    void setCenterYProperty(std::int16_t y);

    // Indicator updates (direct redraws or invalidations) since construction.
    int indicatorUpdates() const { return indicatorUpdates_; }

    void drawIndicator(gfx::Surface& surface, const gfx::Rect& c, int cx, int cy) override;

protected:
    objects::ScaleBase& scale() override { return *scale_; }
    const objects::ScaleBase& scale() const override { return *scale_; }
    void setScaleMinimum(float v) override { scale_->setMinValue(v); }
    void setScaleMaximum(float v) override { scale_->setMaxValue(v); }
    void pointerValueChanged() override;

    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    bool drawsFocusInPaint() const override { return false; }
    void onWindowCreated() override;

private:
    void geometryChanged(DispId dispid);
    void drawNeedle(gfx::Surface& surface, const objects::CPointer& pointer, const gfx::Rect& c,
                    gfx::Point centre);

    Ref<objects::CCircularScale> scale_;
    gfx::Point paintOrigin_; // where the last paint's picture landed on the window
    int indicatorUpdates_ = 0;
};

} // namespace korvex::gauges
