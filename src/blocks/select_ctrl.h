#pragma once
// CSelectCtrl: passes ValueA, or ValueB while SelectB is true, on to ValueOut. The values pass
// as they were written (numbers, arrays, text), so a switch on SelectB can bypass a filter.

#include "blocks/general_block.h"

namespace korvex::blocks {

class CSelectCtrl : public GeneralBlockControl {
public:
    static constexpr automation::DispId kDispValueA = 1;
    static constexpr automation::DispId kDispValueB = 2;
    static constexpr automation::DispId kDispSelectB = 3;
    static constexpr automation::DispId kDispControlIn = 4; // ... UIActive 8
    static constexpr automation::DispId kDispValueOut = 9;
    static constexpr automation::DispId kDispOperate = 10;
    static constexpr automation::DispId kDispPropertyValid = 11; // OrvaneInfo 12

    static constexpr const char* kProgId = "KORVEX.SelectCtrl";

    static const control::ControlClass& selectClass();
    static const automation::InterfaceInfo& selectInterface();
    static const automation::EventInterfaceInfo& selectEvents();

    CSelectCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    std::span<const BlockPort> ports() const override;
    std::vector<std::string> propertyPages() const override;

    // Any value but an object (message 219).
    automation::Variant valueA() const { return valueA_; }
    void setValueA(const automation::Variant& value);
    automation::Variant valueB() const { return valueB_; }
    void setValueB(const automation::Variant& value);
    bool selectB() const { return selectB_; }
    void setSelectB(bool select);

    automation::Variant valueOut() const { return output_; }
    automation::Variant operateAndRead() {
        operate();
        return output_;
    }

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    bool produce() override;

private:
    void storeValue(automation::Variant& slot, const automation::Variant& value,
                    automation::DispId dispid);

    automation::Variant valueA_;
    automation::Variant valueB_;
    bool selectB_ = false;
    automation::Variant output_;
};

} // namespace korvex::blocks
