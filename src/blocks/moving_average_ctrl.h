#pragma once
// CMovingAverageCtrl: a moving average over WindowLength samples, decimated by Decimation. The
// history runs on from run to run, so blocks of a stream are averaged as one signal; a change
// of WindowLength or Decimation (or Reset) starts the history afresh. Only ValueIn (and
// ControlIn) are inputs: a setting written while wired does not run the block, which would
// average the last block again. A run that completes no output sample passes nothing on.

#include "blocks/block_value.h"
#include "blocks/general_block.h"
#include "blocks/moving_average.h"

namespace korvex::blocks {

class CMovingAverageCtrl : public GeneralBlockControl {
public:
    static constexpr automation::DispId kDispWindowLength = 1;
    static constexpr automation::DispId kDispDecimation = 2;
    static constexpr automation::DispId kDispValueIn = 3;
    static constexpr automation::DispId kDispControlIn = 4; // ... UIActive 8
    static constexpr automation::DispId kDispValueOut = 9;
    static constexpr automation::DispId kDispOperate = 10;
    static constexpr automation::DispId kDispPropertyValid = 11; // OrvaneInfo 12
    static constexpr automation::DispId kDispReset = 13;

    static constexpr const char* kProgId = "KORVEX.MovingAverageCtrl";
    static constexpr std::int32_t kMaxLength = 1048576;

    static const control::ControlClass& movingAverageClass();
    static const automation::InterfaceInfo& movingAverageInterface();
    static const automation::EventInterfaceInfo& movingAverageEvents();

    CMovingAverageCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    std::span<const BlockPort> ports() const override;
    std::vector<std::string> propertyPages() const override;

    // 1 ... 1048576 each.
    std::int32_t windowLength() const { return window_; }
    void setWindowLength(std::int32_t length);
    std::int32_t decimation() const { return decimation_; }
    void setDecimation(std::int32_t factor);

    // A number (one sample) or a one-dimensional array of numbers (219 otherwise).
    automation::Variant valueIn() const { return input_.toVariant(); }
    void setValueIn(const automation::Variant& value);

    // The samples of the last run that produced any: a double for a number in, an array of
    // doubles for an array in.
    automation::Variant valueOut() const { return output_; }
    automation::Variant operateAndRead() {
        operate();
        return output_;
    }
    void reset() { filter_.reset(); }

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    bool produce() override;

private:
    void setLengths(std::int32_t window, std::int32_t decimation, automation::DispId dispid);

    std::int32_t window_ = 8;
    std::int32_t decimation_ = 1;
    MovingAverage filter_{8, 1};
    BlockValue input_ = BlockValue::scalar(0.0);
    BlockValue result_;
    automation::Variant output_;
};

} // namespace korvex::blocks
