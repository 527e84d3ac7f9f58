#pragma once
// CMajorTick: the major tick marks of a scale (NumOfTicks between the two end ticks, indexed
// 0 at the minimum end to NumOfTicks + 1 at the maximum end) with their pen and text labels:
// font, colour, precision, unit and optional custom texts per tick. Accepted changes notify the
// owner with kMajorTicksChanged, including changes made through the LabelFont object.

#include "core/automation/font.h"
#include "core/gfx/color.h"
#include "objects/custom_labels.h"
#include "objects/tick_pen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::persist {
class PropertyExchange;
}

namespace korvex::objects {

class CMajorTick : public TickPen {
public:
    explicit CMajorTick(ObjectOwner* owner = nullptr);
    ~CMajorTick() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& majorTickInterface();


    std::int16_t numOfTicks() const { return numOfTicks_; }
    // Negative counts are refused with 106; otherwise the custom labels are resized to
    // count + 2 entries.
    void setNumOfTicks(std::int16_t count);
    // For owners choosing the count themselves: as NumOfTicks without notifying; counts that
    // are negative or beyond a short are ignored.
    void setTickCountQuietly(int count);

    automation::Ref<automation::FontObject> labelFont() const { return labelFont_.dispatch(); }
    // Copies the font of the given object; null restores the default font.
    void setLabelFont(automation::Dispatch* font);
    const gfx::FontDescription& labelFontDescription() const { return labelFont_.description(); }

    gfx::OleColor labelColor() const { return labelColor_; }
    void setLabelColor(gfx::OleColor color);
    std::int16_t labelPrecision() const { return labelPrecision_; }
    // The low three bits are stored (9 gives 1, -1 gives 7).
    void setLabelPrecision(std::int16_t precision);
    const std::string& labelUnit() const { return labelUnit_; }
    // Cut to its first 16 characters.
    void setLabelUnit(const std::string& unit);

    // The custom text at index, or an empty string outside 0..NumOfTicks + 1.
    std::string getLabel(std::int16_t index) const;
    // Refused with 107 outside 0..NumOfTicks + 1.
    void setLabel(std::int16_t index, const std::string& text);
    // The custom text of tick `index` when there is a non-empty one.
    std::optional<std::string_view> customLabel(int index) const;
    const CustomLabels& customLabels() const { return labels_; }

    // Stored form under the prefix. A stored negative NumOfTicks is refused with PersistError.
    void exchange(persist::PropertyExchange& px, const std::string& prefix);

private:
    void resizeLabels() { labels_.resize(static_cast<std::size_t>(numOfTicks_) + 2); }

    std::int16_t numOfTicks_ = 1;
    std::int16_t labelPrecision_ = 1;
    gfx::OleColor labelColor_ = 0;
    automation::FontHolder labelFont_;
    std::string labelUnit_;
    CustomLabels labels_;
};

} // namespace korvex::objects
