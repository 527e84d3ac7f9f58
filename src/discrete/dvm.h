#pragma once
// CDVMCtrl: the face of a digital voltmeter. The reading is drawn in seven-segment digits with
// 3½ to 6½ digits (Resolution 3 to 6), with the unit line below it. Below LowAlarmValue the
// face takes LowAlarmColor and shows LowAlarmMessage; above HighAlarmValue HighAlarmColor and
// HighAlarmMessage. As a block it reads ValueIn (a number, or an array that is averaged) and
// evaluates its alarms in each run.

#include "core/control/block_control.h"
#include "objects/alarm_model.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::discrete {

using automation::DispId;
using gfx::OleColor;

class CDVMCtrl : public control::BlockControl {
public:
    static constexpr DispId kDispResolution = 1;
    static constexpr DispId kDispValue = 2;
    static constexpr DispId kDispUnit = 3;
    static constexpr DispId kDispLowAlarmValue = 4;
    static constexpr DispId kDispHighAlarmValue = 5;
    static constexpr DispId kDispLowAlarmColor = 6;
    static constexpr DispId kDispHighAlarmColor = 7;
    static constexpr DispId kDispLowAlarmMessage = 8;
    static constexpr DispId kDispHighAlarmMessage = 9;
    static constexpr DispId kDispControlIn = 10;
    static constexpr DispId kDispValueIn = 16;

    enum Event : DispId {
        kDataReady = 1,
        kLowAlarmExceeded = 2,
        kHighAlarmExceeded = 3,
        kControlOut = 4,
        kRunBlock = 5,
        kInvalidateGroup = 6,
        kErrorOut = 7,
        kValidateGroup = 8,
    };

    // Where the reading lies against the limits.
    enum Zone : std::int16_t { kZoneLow = 1, kZoneNormal = 2, kZoneHigh = 3 };

    static const control::ControlClass& dvmClass();

    CDVMCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& dvmInterface();
    static const automation::EventInterfaceInfo& dvmEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    std::int16_t resolution() const { return resolution_; }
    // 3..6 (message 110 otherwise).
    void setResolution(std::int16_t resolution);
    float value() const { return value_; }
    void setValue(float value);
    const std::string& unit() const { return unit_; }
    void setUnit(const std::string& unit);
    float lowAlarmValue() const { return lowAlarmValue_; }
    // Not above HighAlarmValue (message 111 otherwise).
    void setLowAlarmValue(float value);
    float highAlarmValue() const { return highAlarmValue_; }
    // Not below LowAlarmValue (message 111 otherwise).
    void setHighAlarmValue(float value);
    OleColor lowAlarmColor() const { return lowAlarmColor_; }
    void setLowAlarmColor(OleColor color);
    OleColor highAlarmColor() const { return highAlarmColor_; }
    void setHighAlarmColor(OleColor color);
    const std::string& lowAlarmMessage() const { return lowAlarmMessage_; }
    void setLowAlarmMessage(const std::string& text);
    const std::string& highAlarmMessage() const { return highAlarmMessage_; }
    void setHighAlarmMessage(const std::string& text);
    // A number, or an array whose first dimension is averaged; then the input slot is valid.
    void setValueIn(const automation::Variant& value);
    std::int32_t alarmOptions() const { return alarmOptions_; }
    // 0, 1 or 2 (message 124 otherwise).
    void setAlarmOptions(std::int32_t options);
    void alarmClear();
    bool lowAlarmState() const { return alarm_.lowState(); }
    void setLowAlarmState(bool state) { alarm_.setLowState(state); }
    bool highAlarmState() const { return alarm_.highState(); }
    void setHighAlarmState(bool state) { alarm_.setHighState(state); }

    // --- state ---
    float pendingValue() const { return pendingValue_; }
    Zone zone() const { return zone_; }
    // The digit area of the last full paint: the focus rectangle and the redraw area.
    const gfx::Rect& displayRect() const { return displayRect_; }
    // Direct digit redraws since construction.
    int digitRedraws() const { return digitRedraws_; }
    gfx::Color faceColor() const;

    // Property-browser text of Resolution: string 77 + Resolution.
    std::string resolutionDisplayString() const;
    std::vector<std::string> propertyPages() const override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void afterLoad() override;
    void onReset() override;
    // The DVM lays out its own face: no caption from the frame.
    int drawCaption(gfx::Surface& memory, const gfx::Rect& r) override;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;

    void doBlockWork() override;
    void fireBlockOutputs() override;

private:
    Zone zoneOf(float value) const;
    // After the reading changed: the digits in place when the zone stays, else a repaint.
    void updateZone();
    // After a limit changed: a repaint when the zone changed.
    void recomputeZone();
    void redrawDigits();
    void drawDigits(gfx::Surface& surface, const gfx::Rect& area) const;
    void fireAlarmEvents(const std::vector<objects::AlarmEvent>& events);

    std::int16_t resolution_ = 3;
    float value_ = 0.0f;
    float pendingValue_ = 0.0f;
    float lowAlarmValue_ = -10.0f;
    float highAlarmValue_ = 10.0f;
    std::string unit_ = "V DC";
    std::string lowAlarmMessage_;
    std::string highAlarmMessage_;
    OleColor lowAlarmColor_ = 0;
    OleColor highAlarmColor_ = 0;
    Zone zone_ = kZoneNormal;
    gfx::Rect displayRect_;
    std::int32_t alarmOptions_ = objects::kAlarmEachTransition;
    objects::AlarmModel alarm_;
    int digitRedraws_ = 0;
};

} // namespace korvex::discrete
