#pragma once
// CKnobCtrl: the rotary input gauge, a shaded knob with a pointer mark inside a circular scale.
// The user turns it by dragging (the cursor is held on the knob's rim and cannot cross the gap
// between the ends of the dial) or with Alt and the up and down arrow keys; a program writes
// the pointer's Value or, as a block, ValueIn. Every move fires KnobRotate; the block outputs
// ValueOut with the Slider's three output policies.

#include "gauges/input_gauge.h"
#include "objects/circular_scale.h"
#include "objects/circular_scale_drawer.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::gauges {

class CKnobCtrl : public InputGaugeControl, public objects::CCircularScaleDrawer {
public:
    static constexpr DispId kDispFaceColor = 5;
    static constexpr DispId kDispControlIn = 6;
    static constexpr DispId kDispValueIn = 11;
    static constexpr DispId kDispValueOut = 12;
    static constexpr DispId kDispEnabledState = 14;
    // The rim is shaded dark from 220 to 40 degrees and light from 40 to 222 degrees.
    static constexpr int kDarkRimFrom = 220;
    static constexpr int kLightRimFrom = 40;
    static constexpr int kLightRimTo = 222;
    // A drag into the gap parks the cursor this many degrees beyond the end it is held at.
    static constexpr int kGapParkDegrees = 5;

    static const control::ControlClass& knobClass();

    CKnobCtrl();
    ~CKnobCtrl() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& knobInterface();
    static const automation::EventInterfaceInfo& knobEvents();
    static void registerTypes(automation::TypeLibrary& library);

    Ref<automation::Dispatch> circularScaleObject() const;
    objects::CCircularScale& circularScaleRef() { return *scale_; }
    std::vector<std::string> propertyPages() const override;

    gfx::OleColor faceColor() const { return faceColor_; }
    void setFaceColor(gfx::OleColor color);

    // The whole scale circle as last drawn, in window coordinates.
    const gfx::Region& grabRegion() const override { return knobRegion_; }
    // The knob's face inside the rim, in the coordinates of the last paint's picture.
    const gfx::Rect& faceRect() const { return faceRect_; }
    // The pointer's angle in degrees as last drawn or dragged.
    std::int16_t knobAngle() const { return knobAngle_; }

    void drawIndicator(gfx::Surface& surface, const gfx::Rect& face, int cx, int cy) override;

protected:
    objects::ScaleBase& scale() override { return *scale_; }
    const objects::ScaleBase& scale() const override { return *scale_; }

    int keyDirection(int virtualKey) const override;
    void redrawIndicator() override;
    window::Cursor grabCursor() const override;
    void onGrab(gfx::Point client) override;
    void onDrag(gfx::Point client) override;

    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    void onWindowCreated() override;

private:
    // The bevelled rim inside circle rectangle `c`; returns the face rectangle within it.
    gfx::Rect drawFace(gfx::Surface& surface, const gfx::Rect& c);
    // The face on the window: its rectangle, centre and radius in client coordinates.
    gfx::Rect faceOnWindow() const { return faceRect_.offset(paintOrigin_.x, paintOrigin_.y); }
    // Moves the screen cursor onto the rim of the face at `degrees`.
    void putCursorOnRim(int degrees);
    // Whether `theta` (0..359) lies on the dial's arc from MinAngle to MaxAngle.
    bool insideDial(int theta) const;

    Ref<objects::CCircularScale> scale_;
    gfx::OleColor faceColor_ = 0;
    gfx::Rect faceRect_;
    gfx::Region knobRegion_;
    std::int16_t knobAngle_ = 0;
    gfx::Point lastMousePoint_;
};

} // namespace korvex::gauges
