#pragma once
// CCompareCtrl: a threshold with hysteresis. Looking above (Direction 0) the state turns true
// when a sample exceeds Threshold and false again only when a sample falls below
// Threshold - Hysteresis; looking below (Direction 1) it turns true below Threshold and false
// above Threshold + Hysteresis. The samples of an array are taken in order, so the state runs
// on from block to block; ValueOut is the state after the last sample, and StateChanged fires
// when a run ends in another state than the one before.

#include "blocks/block_value.h"
#include "blocks/general_block.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::blocks {

enum CompareDirection : std::int16_t {
    COMPARE_DIRECTION_ABOVE = 0,
    COMPARE_DIRECTION_BELOW = 1,
};

// The comparison itself: the state and the step of one sample.
class HysteresisComparator {
public:
    bool state() const { return state_; }
    void setState(bool state) { state_ = state; }
    // A sample that is not a number leaves the state as it is.
    void take(double x, double threshold, double hysteresis, CompareDirection direction);

private:
    bool state_ = false;
};

class CCompareCtrl : public GeneralBlockControl {
public:
    static constexpr automation::DispId kDispThreshold = 1;
    static constexpr automation::DispId kDispHysteresis = 2;
    static constexpr automation::DispId kDispDirection = 3;
    static constexpr automation::DispId kDispValueIn = 4;
    static constexpr automation::DispId kDispControlIn = 5; // ... UIActive 9
    static constexpr automation::DispId kDispValueOut = 10;
    static constexpr automation::DispId kDispOperate = 11;
    static constexpr automation::DispId kDispPropertyValid = 12; // OrvaneInfo 13
    static constexpr automation::DispId kDispReset = 14;
    static constexpr automation::DispId kStateChanged = BlockEvents::kFirstOwnEvent;

    static constexpr const char* kProgId = "KORVEX.CompareCtrl";

    static const control::ControlClass& compareClass();
    static const automation::InterfaceInfo& compareInterface();
    static const automation::EventInterfaceInfo& compareEvents();
    static void registerTypes(automation::TypeLibrary& library);

    CCompareCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    std::span<const BlockPort> ports() const override;
    std::vector<std::string> propertyPages() const override;
    std::vector<PredefinedValue> predefinedValues(automation::DispId dispid) const override;
    std::string displayString(automation::DispId dispid) const override;

    // Threshold finite; Hysteresis finite and not negative; Direction 0 or 1.
    double threshold() const { return threshold_; }
    void setThreshold(double threshold);
    double hysteresis() const { return hysteresis_; }
    void setHysteresis(double hysteresis);
    std::int16_t direction() const { return direction_; }
    void setDirection(std::int16_t direction);

    // A number or a one-dimensional array of numbers (message 219 otherwise).
    automation::Variant valueIn() const { return input_.toVariant(); }
    void setValueIn(const automation::Variant& value);

    bool valueOut() const { return comparator_.state(); }
    bool operateAndRead() {
        operate();
        return comparator_.state();
    }
    // The state back to false, without an event.
    void reset() { comparator_.setState(false); }

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    bool produce() override;
    void fireOwnEvents() override;

private:
    double threshold_ = 0.0;
    double hysteresis_ = 0.0;
    std::int16_t direction_ = COMPARE_DIRECTION_ABOVE;
    BlockValue input_ = BlockValue::scalar(0.0);
    HysteresisComparator comparator_;
    bool changed_ = false;
};

} // namespace korvex::blocks
