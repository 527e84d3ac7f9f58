#pragma once
// CThreeDframeCtrl: a captioned panel that groups other controls (a simple frame: the host
// places controls inside it and moves them with it), with an optional inner 3-D border. It is
// the only control without the block protocol: no block members, no events, and errors are
// always raised.

#include "core/control/control_base.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::discrete {

using automation::DispId;

class CThreeDframeCtrl : public control::ControlBase {
public:
    static constexpr DispId kDispCaptionPosition = 1;
    static constexpr DispId kDispInsideBorder = 2;

    enum CaptionPosition : std::int16_t {
        kTopLeft = 0,
        kTopCenter = 1,
        kTopRight = 2,
        kBottomLeft = 3,
        kBottomCenter = 4,
        kBottomRight = 5,
    };
    enum InsideBorder : std::int16_t {
        kBorderNone = 0,
        kBorderBump = 1,
        kBorderEtched = 2,
        kBorderRaised = 3,
        kBorderSunken = 4,
    };

    static const control::ControlClass& frameClass();

    CThreeDframeCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& frameInterface();
    static const automation::EventInterfaceInfo& frameEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    std::int16_t captionPosition() const { return captionPosition_; }
    // 0..5 (message 102 otherwise).
    void setCaptionPosition(std::int16_t position);
    std::int16_t insideBorder() const { return insideBorder_; }
    // 0..4 (message 101 otherwise).
    void setInsideBorder(std::int16_t border);

    // The inner border's rectangle at the last paint (empty without one).
    const gfx::Rect& insideBorderRect() const { return insideBorderRect_; }

    // Property-browser texts: string 64 + CaptionPosition, 71 + InsideBorder.
    std::string captionPositionDisplayString() const;
    std::string insideBorderDisplayString() const;
    std::vector<std::string> propertyPages() const override;

    // The frame offers no events, the stock ones included.
    bool onMessage(const window::Message& message) override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    // The frame places its caption itself.
    int drawCaption(gfx::Surface& memory, const gfx::Rect& r) override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    bool drawsFocusInPaint() const override { return false; }

private:
    std::int16_t captionPosition_ = kTopCenter;
    std::int16_t insideBorder_ = kBorderNone;
    gfx::Rect insideBorderRect_;
};

} // namespace korvex::discrete
