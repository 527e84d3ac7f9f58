#pragma once
// CMinorTick: the shorter marks between two neighbouring major ticks. Accepted changes notify
// the owner with kMinorTicksChanged.

#include "core/gfx/color.h"
#include "objects/tick_pen.h"

#include <cstdint>
#include <string>

namespace korvex::persist {
class PropertyExchange;
}

namespace korvex::objects {

class CMinorTick : public TickPen {
public:
    explicit CMinorTick(ObjectOwner* owner = nullptr)
        : TickPen(owner, kMinorTicksChanged, 0) {}

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& minorTickInterface();

    // Minor ticks between two neighbouring major ticks; negative counts are refused with 106.
    std::int16_t numOfTicks() const { return numOfTicks_; }
    void setNumOfTicks(std::int16_t count);
    // For owners choosing the count themselves (logarithmic scales): as NumOfTicks without
    // notifying; counts that are negative or beyond a short are ignored.
    void setTickCountQuietly(int count);

    // Stored form under the prefix. A stored negative NumOfTicks is refused with PersistError.
    void exchange(persist::PropertyExchange& px, const std::string& prefix);

private:
    std::int16_t numOfTicks_ = 1;
};

} // namespace korvex::objects
