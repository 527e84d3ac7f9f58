#pragma once
// CConstantCtrl: a source block that puts its Value (a number or a one-dimensional array of
// numbers) in ValueOut every run and fires DataReady(0); a trigger on ControlIn runs it once an
// iteration.

#include "blocks/block_value.h"
#include "blocks/general_block.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::blocks {

class CConstantCtrl : public GeneralBlockControl {
public:
    static constexpr automation::DispId kDispValue = 1;
    static constexpr automation::DispId kDispControlIn = 2; // ... UIActive 6
    static constexpr automation::DispId kDispValueOut = 7;
    static constexpr automation::DispId kDispOperate = 8;
    static constexpr automation::DispId kDispPropertyValid = 9; // OrvaneInfo 10
    static constexpr automation::DispId kDispValueText = 11;

    static constexpr const char* kProgId = "KORVEX.ConstantCtrl";
    static constexpr std::size_t kMaxValues = 1048576;

    static const control::ControlClass& constantClass();
    static const automation::InterfaceInfo& constantInterface();
    static const automation::EventInterfaceInfo& constantEvents();
    static void registerTypes(automation::TypeLibrary& library);

    CConstantCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    std::span<const BlockPort> ports() const override;
    std::vector<std::string> propertyPages() const override;

    // A finite number or a one-dimensional array of 1 ... 1048576 finite numbers; anything else
    // is refused (see GeneralBlockControl).
    automation::Variant value() const { return value_.toVariant(); }
    void setValue(const automation::Variant& value);
    const BlockValue& blockValue() const { return value_; }
    // Value as text, as it is stored: "2.5" or "[1, 2, 3]" (for property pages and browsers).
    std::string valueText() const;
    void setValueText(const std::string& text);

    // The value of the last run (empty before the first).
    automation::Variant valueOut() const { return output_; }
    automation::Variant operateAndRead() {
        operate();
        return output_;
    }

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    bool produce() override;

private:
    BlockValue value_ = BlockValue::scalar(0.0);
    automation::Variant output_;
};

} // namespace korvex::blocks
