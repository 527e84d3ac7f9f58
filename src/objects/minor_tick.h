#pragma once
// CMinorTick: the shorter marks between two neighbouring major ticks. Accepted changes notify
// the owner with kMinorTicksChanged.

#include "core/gfx/color.h"
#include "objects/owned_object.h"

#include <cstdint>
#include <string>

namespace korvex::persist {
class PropertyExchange;
}

namespace korvex::objects {

class CMinorTick : public OwnedObject {
public:
    explicit CMinorTick(ObjectOwner* owner = nullptr) : OwnedObject(owner) {}

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& minorTickInterface();

    std::int16_t penStyle() const { return penStyle_; }
    // 0..4 is stored; any other value is ignored silently.
    void setPenStyle(std::int16_t style);
    std::int16_t penWidth() const { return penWidth_; }
    void setPenWidth(std::int16_t width);
    gfx::OleColor penColor() const { return penColor_; }
    void setPenColor(gfx::OleColor color);
    // Minor ticks between two neighbouring major ticks; negative counts are refused with 106.
    std::int16_t numOfTicks() const { return numOfTicks_; }
    void setNumOfTicks(std::int16_t count);
    // For owners choosing the count themselves (logarithmic scales): as NumOfTicks without
    // notifying; counts that are negative or beyond a short are ignored.
    void setTickCountQuietly(int count);

    // Stored form under the prefix. A stored negative NumOfTicks is refused with PersistError.
    void exchange(persist::PropertyExchange& px, const std::string& prefix);

private:
    std::int16_t penStyle_ = 0;
    std::int16_t penWidth_ = 1;
    std::int16_t numOfTicks_ = 1;
    gfx::OleColor penColor_ = 0;
};

} // namespace korvex::objects
