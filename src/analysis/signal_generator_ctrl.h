#pragma once
// CSignalGeneratorCtrl: a source block that produces blocks of a sine, square, triangle,
// sawtooth or noise signal with a given frequency, amplitude, offset, sample rate and block
// size (plus optional noise on any waveform). Generate gives the next block on demand; as a
// block each run puts the next block in ValueOut and fires DataReady(0). The phase runs on
// from block to block, so consecutive blocks are one continuous signal.

#include "analysis/signal_block.h"
#include "analysis/signal_generator.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::analysis {

class CSignalGeneratorCtrl : public SignalBlockControl {
public:
    static constexpr automation::DispId kDispWaveform = 1;
    static constexpr automation::DispId kDispFrequency = 2;
    static constexpr automation::DispId kDispAmplitude = 3;
    static constexpr automation::DispId kDispOffset = 4;
    static constexpr automation::DispId kDispSampleRate = 5;
    static constexpr automation::DispId kDispBlockSize = 6;
    static constexpr automation::DispId kDispNoiseAmplitude = 7;
    static constexpr automation::DispId kDispSeed = 8;
    static constexpr automation::DispId kDispControlIn = 9;
    static constexpr automation::DispId kDispValueOut = 14;

    enum Event : automation::DispId {
        kDataReady = 1,
        kControlOut = 2,
        kRunBlock = 3,
        kInvalidateGroup = 4,
        kErrorOut = 5,
        kValidateGroup = 6,
    };

    static constexpr const char* kProgId = "KORVEX.SignalGeneratorCtrl";

    static const control::ControlClass& generatorClass();

    CSignalGeneratorCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& generatorInterface();
    static const automation::EventInterfaceInfo& generatorEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- settings (dual interface) ---
    // A refused value raises error 380 with the rule as its description outside wired mode;
    // wired, StatusCode becomes 0x80028CA0 and the value is not taken. Waveform 0 ... 4;
    // Frequency 0 ... SampleRate / 2; SampleRate > 0 and at least twice the Frequency;
    // BlockSize 1 ... 1048576; NoiseAmplitude >= 0; Amplitude and Offset finite.
    std::int16_t waveform() const { return settings_.waveform; }
    void setWaveform(std::int16_t waveform);
    float frequency() const { return settings_.frequency; }
    void setFrequency(float frequency);
    float amplitude() const { return settings_.amplitude; }
    void setAmplitude(float amplitude);
    float offset() const { return settings_.offset; }
    void setOffset(float offset);
    float sampleRate() const { return settings_.sampleRate; }
    void setSampleRate(float rate);
    std::int32_t blockSize() const { return settings_.blockSize; }
    void setBlockSize(std::int32_t count);
    float noiseAmplitude() const { return settings_.noiseAmplitude; }
    void setNoiseAmplitude(float amplitude);
    std::int32_t seed() const { return settings_.seed; }
    void setSeed(std::int32_t seed);
    const SignalSettings& settings() const { return settings_; }

    // --- output ---
    // The last block: a one-dimensional float array of BlockSize samples (empty before the first).
    automation::Variant valueOut() const { return output_; }
    // The next block, also kept in ValueOut.
    automation::Variant generate();
    // Back to phase 0 and the start of the noise sequence.
    void reset();

    // --- property browser ---
    std::vector<PredefinedValue> predefinedValues(automation::DispId dispid) const override;
    std::string displayString(automation::DispId dispid) const override;

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    void doBlockWork() override;
    void fireBlockOutputs() override;

private:
    // Step 1 of every setting write: false (after the report) when `candidate` is refused.
    bool acceptSettings(const SignalSettings& candidate, const char* rule);
    // The last steps of every setting write, also after a refused value in wired mode.
    void settingWritten(automation::DispId dispid);
    void produceBlock();

    SignalSettings settings_;
    SignalGenerator generator_;
    std::vector<float> samples_;
    automation::Variant output_;
};

} // namespace korvex::analysis
