#pragma once
// CAxis: one axis of a chart: a linear scale with its major and minor ticks, plus where the
// axis stands beside the plot rectangle (Position bit 0: top or left, bit 1: bottom or right),
// whether it is drawn and whether grid lines follow its ticks. The axis owns its three
// sub-objects and relays their notifications to the chart as command 262 (rejections as
// command 0 with the same message). On a logarithmic scale every notification first sets one
// major interval per decade and eight minor ticks.

#include "objects/linear_scale.h"
#include "objects/major_tick.h"
#include "objects/minor_tick.h"
#include "objects/owned_object.h"

#include <cstdint>
#include <string>

namespace korvex::charts {

using automation::Ref;

class CAxis : public objects::OwnedObject, public objects::ObjectOwner {
public:
    static constexpr std::int16_t kPositionLow = 1;  // top (X axis) or left (Y axis)
    static constexpr std::int16_t kPositionHigh = 2; // bottom or right

    explicit CAxis(objects::ObjectOwner* owner = nullptr);
    ~CAxis() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& axisInterface();

    objects::CLinearScale& scale() const { return *scale_; }
    objects::CMajorTick& majorTick() const { return *majorTick_; }
    objects::CMinorTick& minorTick() const { return *minorTick_; }
    Ref<automation::Dispatch> linearScaleObject() const;
    Ref<automation::Dispatch> majorTickObject() const;
    Ref<automation::Dispatch> minorTickObject() const;

    bool showMajorGrid() const { return showMajorGrid_ != 0; }
    void setShowMajorGrid(bool show);
    bool showMinorGrid() const { return showMinorGrid_ != 0; }
    void setShowMinorGrid(bool show);
    std::int16_t position() const { return position_; }
    // Any value is stored; each bit is tested alone when drawing.
    void setPosition(std::int16_t position);
    bool visible() const { return visible_ != 0; }
    void setVisible(bool visible);

    bool onLowSide() const { return (position_ & kPositionLow) != 0; }
    bool onHighSide() const { return (position_ & kPositionHigh) != 0; }

    // Loads, saves or resets the axis and its sub-objects under the prefix ("Y0", "XAxis").
    // `version` is the owner's persistence-frame version.
    void exchange(persist::PropertyExchange& px, const std::string& prefix, bool defaultVisible,
                  std::uint32_t version);

    bool onCmdMsg(unsigned commandId, int code, automation::Dispatch* source) override;
    // A change of the axis's scale is reviewed by the chart, with the axis as the source.
    int reviewScaleChange(automation::Dispatch* source,
                          objects::LinearScaleState& proposed) override;

private:
    // One major interval per decade and eight minor ticks on a logarithmic scale.
    void adjustLogarithmicTicks();
    void notifyAxisChanged(int code);

    Ref<objects::CLinearScale> scale_;
    Ref<objects::CMajorTick> majorTick_;
    Ref<objects::CMinorTick> minorTick_;
    std::int32_t showMajorGrid_ = 0;
    std::int32_t showMinorGrid_ = 0;
    std::int16_t position_ = kPositionLow;
    std::int32_t visible_ = 0;
};

} // namespace korvex::charts
