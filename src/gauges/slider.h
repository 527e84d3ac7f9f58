#pragma once
// CsliderCtrl: the input gauge with a straight scale. The user drags the thumb along the
// groove or moves it with Alt and the arrow keys; a program writes the pointer's Value or, as
// a block, ValueIn. Every move fires SliderMove; the block outputs ValueOut by the policy the
// pointer's Movement selects (continuous, only at ticks, only at the end of a movement).

#include "gauges/input_gauge.h"
#include "objects/linear_scale.h"
#include "objects/linear_scale_drawer.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::gauges {

class CsliderCtrl : public InputGaugeControl, public objects::CLinearScaleDrawer {
public:
    static constexpr DispId kDispControlIn = 5;
    static constexpr DispId kDispValueIn = 10;
    static constexpr DispId kDispValueOut = 11;
    static constexpr DispId kDispEnabledState = 13;

    static const control::ControlClass& sliderClass();

    CsliderCtrl();
    ~CsliderCtrl() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& sliderInterface();
    static const automation::EventInterfaceInfo& sliderEvents();
    static void registerTypes(automation::TypeLibrary& library);

    Ref<automation::Dispatch> linearScaleObject() const;
    objects::CLinearScale& linearScaleRef() { return *scale_; }
    std::vector<std::string> propertyPages() const override;

    // The thumb's outline as last drawn, in window coordinates.
    const gfx::Region& grabRegion() const override { return thumbRegion_; }

    void drawIndicator(gfx::Surface& surface, const gfx::Rect& scaleRect) override;

protected:
    objects::ScaleBase& scale() override { return *scale_; }
    const objects::ScaleBase& scale() const override { return *scale_; }

    float snapToTick(float v) const override;
    double keyStep(bool towardMaximum) const override;
    int keyDirection(int virtualKey) const override;
    void redrawIndicator() override;
    window::Cursor grabCursor() const override;
    void onDrag(gfx::Point client) override;
    void scaleChanged() override;
    void scaleOrTicksChanged() override;

    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;

private:
    float middleOfRange() const;
    void drawThumb(gfx::Surface& surface, const gfx::Rect& s, const gfx::Rect& groove, int p);

    Ref<objects::CLinearScale> scale_;
    gfx::Region thumbOutline_; // in the coordinates of the last drawIndicator surface
    gfx::Region thumbRegion_;  // in window coordinates
};

} // namespace korvex::gauges
