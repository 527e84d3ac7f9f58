#pragma once
// CLedCtrl: a two-state lamp, round with a sunken bezel or a flat rectangle, in ColorOn when
// on and ColorOff when off, with a label for each state. As a block it takes Value as its
// input and fires DataTrue or DataFalse in each run.

#include "core/control/block_control.h"
#include "objects/label.h"
#include "objects/owner.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::discrete {

using automation::DispId;
using automation::Ref;
using gfx::OleColor;

class CLedCtrl : public control::BlockControl, public objects::ObjectOwner {
public:
    static constexpr DispId kDispColorOn = 1;
    static constexpr DispId kDispColorOff = 2;
    static constexpr DispId kDispStyle = 4;
    static constexpr DispId kDispValue = 6;
    static constexpr DispId kDispControlIn = 7;

    enum Event : DispId {
        kDataTrue = 1,
        kDataFalse = 2,
        kControlOut = 3,
        kRunBlock = 4,
        kInvalidateGroup = 5,
        kErrorOut = 6,
        kValidateGroup = 7,
    };

    static const control::ControlClass& ledClass();

    CLedCtrl();
    ~CLedCtrl() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& ledInterface();
    static const automation::EventInterfaceInfo& ledEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    OleColor colorOn() const { return colorOn_; }
    void setColorOn(OleColor color);
    OleColor colorOff() const { return colorOff_; }
    void setColorOff(OleColor color);
    Ref<automation::Dispatch> onLabelObject() const;
    Ref<automation::Dispatch> offLabelObject() const;
    bool style() const { return style_ != 0; }
    // Exactly 0 or 1 (message 100 otherwise).
    void setStyle(std::int16_t style);
    bool value() const { return value_ != 0; }
    // The lowest bit decides: odd is on.
    void setValue(std::int16_t value);
    void setBorderStyle(std::int32_t style) override;

    objects::CLabel& onLabel() { return *onLabel_; }
    objects::CLabel& offLabel() { return *offLabel_; }
    bool pendingValue() const { return pendingValue_ != 0; }
    // Window coordinates of the lamp's rectangle at the last full paint.
    const gfx::Rect& ledRect() const { return ledRect_; }
    // Lamp updates done (direct redraws or invalidations) since construction.
    int lampUpdates() const { return lampUpdates_; }
    // Property-browser text of Style: string 60 + Style.
    std::string styleDisplayString() const;
    std::vector<std::string> propertyPages() const override;
    std::vector<PredefinedValue> predefinedValues(DispId dispid) const override;
    std::string displayString(DispId dispid) const override;

    bool onCmdMsg(unsigned commandId, int code, automation::Dispatch* source) override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    bool drawsFocusInPaint() const override { return false; }

    void doBlockWork() override;
    void fireBlockOutputs() override;

private:
    // The lamp after a Value write or in a run; nothing when the state did not change.
    void updateLamp();
    // Redraws the lamp in place on the window (without a window: invalidates the control).
    void redrawLamp();
    void drawLamp(gfx::Surface& surface, const gfx::Rect& r, bool postFocus);
    void drawRectangularLamp(gfx::Surface& surface, const gfx::Rect& r);
    void drawRoundLamp(gfx::Surface& surface, const gfx::Rect& r, bool postFocus);
    void drawActiveLabel(gfx::Surface& surface, const gfx::Rect& r);
    void postFocusMessage();
    gfx::Color lampColor() const;

    std::int32_t value_ = 0;
    std::int32_t pendingValue_ = 0;
    bool unchanged_ = false;
    gfx::Rect ledRect_;
    OleColor colorOn_ = 0x000000FF;
    OleColor colorOff_ = 0x00000080;
    std::int32_t style_ = 0;
    Ref<objects::CLabel> onLabel_;
    Ref<objects::CLabel> offLabel_;
    int lampUpdates_ = 0;
};

} // namespace korvex::discrete
