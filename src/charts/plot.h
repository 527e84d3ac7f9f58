#pragma once
// CPlot: one trace of a chart: its colour, pen width, style (0 joined points, 1 a line from
// each point to the Y minimum edge; other values draw as 0), visibility, the Y axis it is
// scaled against and the two point buffers its chart fills. Changes notify the owner with
// command 263; an allocation failure with 264; a Y axis index outside 0-7 is refused with
// message 112.
//
// The buffers may hold fewer values than pointCount() (the Scope keeps no X buffer): readers
// go by the spans, never by the count alone.

#include "core/gfx/color.h"
#include "objects/owned_object.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvex::persist {
class PropertyExchange;
}

namespace korvex::charts {

inline constexpr int kYAxisCount = 8;
inline constexpr int kPlotCount = 32;

class CPlot : public objects::OwnedObject {
public:
    // Point counts above this fail as an allocation failure (as the automation arrays do).
    static constexpr std::uint32_t kMaxPointCount = 1u << 28;

    static constexpr std::int16_t kStyleConnected = 0;
    static constexpr std::int16_t kStyleLineToMinimum = 1;

    explicit CPlot(objects::ObjectOwner* owner = nullptr) : OwnedObject(owner) {}

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& plotInterface();

    std::int16_t yAxisIndex() const { return yAxisIndex_; }
    void setYAxisIndex(std::int16_t index);
    gfx::OleColor color() const { return color_; }
    void setColor(gfx::OleColor color);
    std::int16_t style() const { return style_; }
    void setStyle(std::int16_t style);
    bool visible() const { return visible_ != 0; }
    void setVisible(bool visible);
    std::int16_t lineWidth() const { return lineWidth_; }
    void setLineWidth(std::int16_t width);

    // --- for the owner ---
    std::uint32_t pointCount() const { return pointCount_; }
    // Both buffers get n values (zero); true when pointCount ends equal to n. The same count
    // again changes nothing. On failure the plot holds no points and the owner gets 264.
    bool setPointCount(std::uint32_t n);
    // Copies the first values of `source` into the buffer (at most its length and the count).
    void copyX(std::span<const float> source);
    void copyY(std::span<const float> source);
    std::span<float> xBuffer() { return xBuffer_; }
    std::span<float> yBuffer() { return yBuffer_; }
    std::span<const float> xBuffer() const { return xBuffer_; }
    std::span<const float> yBuffer() const { return yBuffer_; }
    // Replaces the count and both buffers (an empty vector: no buffer).
    void replaceBuffers(std::uint32_t pointCount, std::vector<float> x, std::vector<float> y);

    // Loads, saves or resets the plot under the prefix ("Plot0"). A stored Y axis index outside
    // 0-7 is refused with PersistError.
    void exchange(persist::PropertyExchange& px, const std::string& prefix, bool defaultVisible);

private:
    void notifyChanged();

    std::int16_t yAxisIndex_ = 0;
    gfx::OleColor color_ = 0;
    std::int16_t style_ = kStyleConnected;
    std::int32_t visible_ = 0;
    std::uint32_t pointCount_ = 0;
    std::vector<float> xBuffer_;
    std::vector<float> yBuffer_;
    std::int16_t lineWidth_ = 1;
};

} // namespace korvex::charts
