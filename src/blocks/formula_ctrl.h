#pragma once
// CFormulaCtrl: ValueOut = Expression over the inputs A, B, C and D. Inputs may be numbers or
// arrays; the expression applies element by element to arrays of one length, a number going
// with every element. A malformed expression is refused when set and when loaded, with the
// character where it goes wrong.

#include "blocks/block_value.h"
#include "blocks/formula_expression.h"
#include "blocks/general_block.h"

namespace korvex::blocks {

class CFormulaCtrl : public GeneralBlockControl {
public:
    static constexpr automation::DispId kDispExpression = 1;
    static constexpr automation::DispId kDispA = 2;         // B 3, C 4, D 5
    static constexpr automation::DispId kDispControlIn = 6; // ... UIActive 10
    static constexpr automation::DispId kDispValueOut = 11;
    static constexpr automation::DispId kDispOperate = 12;
    static constexpr automation::DispId kDispPropertyValid = 13; // OrvaneInfo 14

    static constexpr const char* kProgId = "KORVEX.FormulaCtrl";

    static const control::ControlClass& formulaClass();
    static const automation::InterfaceInfo& formulaInterface();
    static const automation::EventInterfaceInfo& formulaEvents();

    CFormulaCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    std::span<const BlockPort> ports() const override;
    std::vector<std::string> propertyPages() const override;

    const std::string& expression() const { return expression_.text(); }
    void setExpression(const std::string& text);

    // Input i (0 = A ... 3 = D): a number or a one-dimensional array of numbers (219).
    automation::Variant input(std::size_t i) const { return inputs_[i].toVariant(); }
    void setInput(std::size_t i, const automation::Variant& value);

    automation::Variant valueOut() const { return output_; }
    automation::Variant operateAndRead() {
        operate();
        return output_;
    }

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    bool produce() override;

private:
    FormulaExpression expression_;
    std::array<BlockValue, kFormulaInputs> inputs_{BlockValue::scalar(0), BlockValue::scalar(0),
                                                   BlockValue::scalar(0), BlockValue::scalar(0)};
    BlockValue result_;
    automation::Variant output_;
};

} // namespace korvex::blocks
