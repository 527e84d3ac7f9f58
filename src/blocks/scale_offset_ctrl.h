#pragma once
// CScaleOffsetCtrl: ValueOut = ValueIn * Gain + Offset, for a number or element by element for
// an array, with the unit of the result as text (for a DVM's Unit or a chart's label).

#include "blocks/block_value.h"
#include "blocks/general_block.h"

namespace korvex::blocks {

class CScaleOffsetCtrl : public GeneralBlockControl {
public:
    static constexpr automation::DispId kDispGain = 1;
    static constexpr automation::DispId kDispOffset = 2;
    static constexpr automation::DispId kDispUnit = 3;
    static constexpr automation::DispId kDispValueIn = 4;
    static constexpr automation::DispId kDispControlIn = 5; // ... UIActive 9
    static constexpr automation::DispId kDispValueOut = 10;
    static constexpr automation::DispId kDispOperate = 11;
    static constexpr automation::DispId kDispPropertyValid = 12; // OrvaneInfo 13

    static constexpr const char* kProgId = "KORVEX.ScaleOffsetCtrl";
    static constexpr std::size_t kMaxUnitChars = 64;

    static const control::ControlClass& scaleOffsetClass();
    static const automation::InterfaceInfo& scaleOffsetInterface();
    static const automation::EventInterfaceInfo& scaleOffsetEvents();

    CScaleOffsetCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    std::span<const BlockPort> ports() const override;
    std::vector<std::string> propertyPages() const override;

    // Gain and Offset finite; Unit at most 64 characters.
    double gain() const { return gain_; }
    void setGain(double gain);
    double offset() const { return offset_; }
    void setOffset(double offset);
    const std::string& unit() const { return unit_; }
    void setUnit(const std::string& unit);

    // A number or a one-dimensional array of numbers (message 219 otherwise).
    automation::Variant valueIn() const { return input_.toVariant(); }
    void setValueIn(const automation::Variant& value);

    automation::Variant valueOut() const { return output_; }
    automation::Variant operateAndRead() {
        operate();
        return output_;
    }

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    bool produce() override;

private:
    double gain_ = 1.0;
    double offset_ = 0.0;
    std::string unit_;
    BlockValue input_ = BlockValue::scalar(0.0);
    BlockValue result_;
    automation::Variant output_;
};

} // namespace korvex::blocks
