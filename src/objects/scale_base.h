#pragma once
// What the linear and the circular scale share: the range with its alarm limits (the rules of
// ScaleRange), the three zone colours, NormalColor following the system button-face colour
// while UseSysColor is true, and AlarmOptions. Accepted changes notify the owner with
// kScaleChanged; refusals report 104 or 124.
//
// Float writes: a NaN or infinite MinValue, MaxValue, LowAlarmValue or HighAlarmValue is
// refused with 104, like any other value that breaks the range, so a drawing can always trust
// finite values and MinValue < MaxValue. Every write is all or nothing: a refused one changes
// nothing.

#include "core/gfx/color.h"
#include "objects/alarm_model.h"
#include "objects/owned_object.h"
#include "objects/scale_range.h"

#include <cstdint>
#include <string>

namespace korvex::persist {
class PropertyExchange;
}

namespace korvex::objects {

inline constexpr gfx::OleColor kDefaultAlarmColor = 0x8080FF; // light red

// The persistence-frame version the owners write; older stored data lacks later fields.
inline constexpr std::uint32_t kCurrentStoreVersion = 0x00040000;
inline constexpr std::uint32_t kAlarmOptionsStoreVersion = 0x00030000;

class ScaleBase : public OwnedObject {
public:
    float minValue() const { return range_.minValue; }
    float maxValue() const { return range_.maxValue; }
    float lowAlarmValue() const { return range_.lowAlarm; }
    float highAlarmValue() const { return range_.highAlarm; }
    const ScaleRange& range() const { return range_; }

    void setLowAlarmValue(float v) { changeRange(&ScaleRange::putLowAlarm, v); }
    void setHighAlarmValue(float v) { changeRange(&ScaleRange::putHighAlarm, v); }

    gfx::OleColor lowAlarmColor() const { return lowAlarmColor_; }
    gfx::OleColor highAlarmColor() const { return highAlarmColor_; }
    void setLowAlarmColor(gfx::OleColor c);
    void setHighAlarmColor(gfx::OleColor c);

    // The system button-face colour (as RGB) while UseSysColor is true, else the stored value.
    gfx::OleColor normalColor() const;
    // Stores the colour; UseSysColor becomes whether it equals the current button-face RGB.
    void setNormalColor(gfx::OleColor c);
    bool useSysColor() const { return useSysColor_; }

    std::int32_t alarmOptions() const { return alarmOptions_; }
    // 0, 1 or 2 is stored without notification; anything else is refused with 124.
    void setAlarmOptions(std::int32_t options);

    // The limits and mode the alarm model evaluates against.
    AlarmLimits alarmLimits() const { return {range_.lowAlarm, range_.highAlarm, alarmOptions_}; }

protected:
    explicit ScaleBase(ObjectOwner* owner);

    // Runs a range rule on a copy of the range: a refusal is reported and changes nothing; an
    // accepted range goes to commitRange().
    void changeRange(ObjectMessage (ScaleRange::*rule)(float), float v);
    // Stores an accepted range and notifies the owner. The linear scale lets its owner review
    // the change first.
    virtual void commitRange(const ScaleRange& accepted);

    // Stored-form pieces shared by both scales; names are the prefix followed by the key.
    // "Mn", "Mx", "Lo", "Hi" into `range`.
    static void exchangeRange(persist::PropertyExchange& px, const std::string& prefix,
                              ScaleRange& range);
    // The entries stored under prefix + "Log" after the scale's own Log (if any): AlarmOptions
    // from version 0x30000 on (older data: 1) and UseSysColor from 0x40000 on (older: false).
    // In a named store, which keeps one value per name, they go under prefix + "AlarmOptions"
    // and prefix + "UseSysColor".
    static void exchangeAlarmTail(persist::PropertyExchange& px, const std::string& prefix,
                                  std::uint32_t version, std::int32_t& alarmOptions,
                                  bool& useSysColor);
    // What a load corrects in stored data that other writers (and older documents) may hold:
    // only what would make drawing or arithmetic unsafe. Non-finite ends take their defaults, a
    // range with MinValue >= MaxValue becomes the default range, alarm limits are clamped into
    // the range (a limit that is no number switches its alarm off) and an AlarmOptions outside
    // 0..2 becomes 1. Everything else loads as stored, also limits in the wrong order.
    static void correctStored(ScaleRange& range, std::int32_t& alarmOptions);

    ScaleRange range_;
    gfx::OleColor lowAlarmColor_ = kDefaultAlarmColor;
    gfx::OleColor highAlarmColor_ = kDefaultAlarmColor;
    gfx::OleColor normalColor_;
    std::int32_t alarmOptions_ = kAlarmEachTransition;
    bool useSysColor_ = true;
};

// The current system button-face colour as an RGB value.
gfx::Color buttonFaceColor();

} // namespace korvex::objects
