#pragma once
// CFIRFilterCtrl: a finite-impulse-response filter designed by the window method from its type,
// number of taps, two cutoffs and window. FilterData filters arrays on demand; as a block it
// filters the samples written to ValueIn into ValueOut. A delay line carries the signal from one
// call to the next, so consecutive blocks filter as one stream. The filter exists in run mode
// only; at design time the settings are kept and checked.

#include "analysis/fir_filter_ctrl_design.h"
#include "analysis/signal_block.h"

#include <span>

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::analysis {

class CFIRFilterCtrl : public SignalBlockControl {
public:
    static constexpr automation::DispId kDispType = 1;
    static constexpr automation::DispId kDispNumOfCoeff = 2;
    static constexpr automation::DispId kDispLowFrequencyCutoff = 3;
    static constexpr automation::DispId kDispHighFrequencyCutoff = 4;
    static constexpr automation::DispId kDispWindowType = 5;
    static constexpr automation::DispId kDispFilterData = 6;
    static constexpr automation::DispId kDispControlIn = 7;
    static constexpr automation::DispId kDispValueIn = 12;
    static constexpr automation::DispId kDispValueOut = 13;

    enum Event : automation::DispId {
        kDataReady = 1,
        kControlOut = 2,
        kRunBlock = 3,
        kInvalidateGroup = 4,
        kErrorOut = 5,
        kValidateGroup = 6,
    };

    // The system icon size (SM_CXICON, SM_CYICON): the control's size, in pixels.
    static constexpr int kIconSize = 32;
    // ValueOut before the first block run: this many zeros.
    static constexpr std::uint32_t kInitialOutputCount = 100;

    static const control::ControlClass& firFilterClass();

    CFIRFilterCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& firFilterInterface();
    static const automation::EventInterfaceInfo& firFilterEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- settings (dual interface) ---
    // Refused values: Type outside 0 ... 3 and WindowType outside 0 ... 6 are ignored; NumOfCoeff
    // outside 2 ... 64 raises message 117; a cutoff outside 0 ... 0.5, or not below (low) or
    // above (high) the other where the type uses both, raises message 116. A cutoff the type
    // does not use (low for a low pass, high for a high pass) is not written outside wired mode.
    std::int16_t type() const { return settings_.type; }
    void setType(std::int16_t type);
    std::int16_t numOfCoeff() const { return settings_.taps; }
    void setNumOfCoeff(std::int16_t count);
    float lowFrequencyCutoff() const { return settings_.lowCutoff; }
    void setLowFrequencyCutoff(float cutoff);
    float highFrequencyCutoff() const { return settings_.highCutoff; }
    void setHighFrequencyCutoff(float cutoff);
    std::int16_t windowType() const { return settings_.window; }
    void setWindowType(std::int16_t window);
    const FirSettings& settings() const { return settings_; }

    // --- filtering ---
    // Filters the first `count` samples of `data` into `filtered` (which may be `data`) through
    // the delay line. False, and nothing written, when count < 1, when either array holds fewer
    // than `count` values, or when there is no filter (at design time, after a failed design).
    bool filterData(std::int32_t count, std::span<const float> data, std::span<float> filtered);
    // FilterData as a late-bound call: `data` is a number or an array (read as ValueIn reads
    // one); `filtered` (by reference) receives the output: written in place when it is a float
    // array long enough, a float when count is 1 and it holds one, a new float array otherwise.
    bool filterDataVariant(std::int32_t count, const automation::Variant& data,
                           automation::Variant& filtered);
    // The coefficients h[0 ... N-1] of the current filter; empty when there is none.
    std::span<const float> coefficients() const { return coefficients_; }
    bool hasFilter() const { return !coefficients_.empty(); }

    // --- block input and output ---
    // An array's samples become the block's input (message 219 for a value that is no array).
    void setValueIn(const automation::Variant& value);
    std::span<const float> inputSamples() const { return input_; }
    // A copy of the output of the last block run.
    automation::Variant valueOut() const { return outputValue_; }

    // --- property browser ---
    std::vector<PredefinedValue> predefinedValues(automation::DispId dispid) const override;
    std::string displayString(automation::DispId dispid) const override;
    std::vector<std::string> propertyPages() const override;

    bool onMessage(const window::Message& message) override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void doBlockWork() override;
    void fireBlockOutputs() override;

private:
    // The last steps of every setting write, also after a refused value: the container is told,
    // the input is marked changed and, when wired, its slot valid.
    void settingWritten(automation::DispId dispid);
    // A valid setting was stored: designs in run mode, or leaves the design for run mode.
    void settingsChanged();
    // New coefficients and a cleared delay line; no filter when the arrays cannot be had
    // (message 114).
    void designFilter();
    // Designs now when the settings changed since the last design (at design time).
    bool filterReady();
    bool filterSamples(const float* in, float* out, std::int64_t count);
    // Holds the window at the icon size.
    void keepIconSize();

    FirSettings settings_;
    std::vector<float> coefficients_;
    std::vector<float> delayLine_;
    int delayIndex_ = 0;
    bool designPending_ = true;
    std::vector<float> input_;
    std::vector<float> output_;
    automation::Variant outputValue_;
};

} // namespace korvex::analysis
