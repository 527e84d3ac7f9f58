#pragma once
// CToggleSwCtrl: a two-position lever switch on a round socket. The user flips it with the
// mouse on the lever, with Enter or Space, or with the caption's mnemonic (Alt and the letter
// after "&"); a program flips it by writing Value. Each flip fires ToggleStateChanged.
// Vertical (Style 0) the lever points up when on; horizontal (Style 1) it points left when on.
// As a block it takes Value and EnabledState and fires DataReady in each run.

#include "core/control/block_control.h"
#include "core/gfx/region.h"
#include "core/window/accelerator_table.h"
#include "objects/label.h"
#include "objects/owner.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::discrete {

using automation::DispId;
using automation::Ref;
using gfx::OleColor;

class CToggleSwCtrl : public control::BlockControl, public objects::ObjectOwner {
public:
    static constexpr DispId kDispColorOn = 1;
    static constexpr DispId kDispColorOff = 2;
    static constexpr DispId kDispStyle = 4;
    static constexpr DispId kDispValue = 6;
    static constexpr DispId kDispControlIn = 7;
    static constexpr DispId kDispEnabledState = 13;

    enum Event : DispId {
        kToggleStateChanged = 1,
        kDataReady = 2,
        kControlOut = 3,
        kRunBlock = 4,
        kInvalidateGroup = 5,
        kErrorOut = 6,
        kValidateGroup = 7,
    };

    // The command of the mnemonic's accelerators.
    static constexpr unsigned kMnemonicCommand = 1;
    static constexpr OleColor kResetColorOn = 0x00888888;
    static constexpr OleColor kResetColorOff = 0x009F9F9F;

    static const control::ControlClass& toggleSwitchClass();

    CToggleSwCtrl();
    ~CToggleSwCtrl() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& toggleSwitchInterface();
    static const automation::EventInterfaceInfo& toggleSwitchEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    OleColor colorOn() const { return colorOn_; }
    void setColorOn(OleColor color);
    OleColor colorOff() const { return colorOff_; }
    void setColorOff(OleColor color);
    Ref<automation::Dispatch> onLabelObject() const;
    Ref<automation::Dispatch> offLabelObject() const;
    bool style() const { return style_ != 0; }
    // Exactly 0 or 1 (message 103 otherwise).
    void setStyle(std::int16_t style);
    // reportedState.
    bool value() const { return reportedState_ != 0; }
    // A flip to the lowest bit of `value`.
    void setValue(std::int16_t value);
    void setEnabledState(bool enabled);

    // --- state ---
    bool shownState() const { return shownState_ != 0; }
    objects::CLabel& onLabel() { return *onLabel_; }
    objects::CLabel& offLabel() { return *offLabel_; }
    // The content rectangle of the last full paint: the focus rectangle and the redraw area.
    const gfx::Rect& switchRect() const { return switchRect_; }
    // The lever's outline as last drawn, in window coordinates: the mouse hit area.
    const gfx::Region& leverRegion() const { return leverRegion_; }
    // Direct redraws (or invalidations in their place) since construction.
    int switchRedraws() const { return switchRedraws_; }

    // The keyboard information given to the container: the two accelerators of the caption's
    // mnemonic (empty when the caption has none).
    window::AcceleratorTable keyboardAccelerators() const override;

    // Property-browser text of Style: string 76 + Style.
    std::string styleDisplayString() const;
    std::vector<std::string> propertyPages() const override;

    // A system key or character of the mnemonic flips the switch once per key press (the
    // character the press types is not a second flip). Returns whether it matched.
    bool onMnemonic(const window::Message& message) override;

    bool onCmdMsg(unsigned commandId, int code, automation::Dispatch* source) override;
    bool onMessage(const window::Message& message) override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    int drawCaption(gfx::Surface& memory, const gfx::Rect& r) override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    // The drawing posts a focus message instead (the picture would erase the rectangle).
    bool drawsFocusInPaint() const override { return false; }

    void runBlock() override;
    void cancelRun() override;
    void doBlockWork() override {}
    void fireBlockOutputs() override;

private:
    // Flip(new): the state change of every input path.
    void flip(std::int32_t state);
    // Redraws the switch in place on the window (without a window: invalidates the control).
    void redrawSwitch();
    // Draws the socket, the label and the lever into `a`; returns the lever's outline in the
    // coordinates of `surface`.
    gfx::Region drawSwitch(gfx::Surface& surface, const gfx::Rect& a);
    // The press cursor over the lever, else the arrow.
    void showCursorFor(gfx::Point client);

    std::int32_t shownState_ = 0;
    std::int32_t reportedState_ = 0;
    std::int32_t style_ = 0;
    gfx::Rect switchRect_;
    OleColor colorOn_ = kResetColorOn;
    OleColor colorOff_ = kResetColorOff;
    gfx::Region leverRegion_;
    Ref<objects::CLabel> onLabel_;
    Ref<objects::CLabel> offLabel_;
    bool mnemonicKeyDown_ = false;
    int switchRedraws_ = 0;
};

} // namespace korvex::discrete
