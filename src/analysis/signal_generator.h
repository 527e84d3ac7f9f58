#pragma once
// The waveform engine of the signal generator: sine, square, triangle, sawtooth and noise
// blocks from a running phase, so that consecutive blocks join without a step and a frequency
// change takes effect without a jump.

#include <cstdint>
#include <span>

namespace korvex::analysis {

enum SignalWaveform : std::int16_t {
    SIGNAL_WAVEFORM_SINE = 0,
    SIGNAL_WAVEFORM_SQUARE = 1,
    SIGNAL_WAVEFORM_TRIANGLE = 2,
    SIGNAL_WAVEFORM_SAWTOOTH = 3,
    SIGNAL_WAVEFORM_NOISE = 4,
};

struct SignalSettings {
    static constexpr std::int32_t kMaxBlockSize = 1 << 20;

    std::int16_t waveform = SIGNAL_WAVEFORM_SINE;
    float frequency = 10.0f;     // Hz, 0 ... sampleRate / 2
    float amplitude = 1.0f;      // peak
    float offset = 0.0f;         // added to every sample
    float sampleRate = 1000.0f;  // samples per second, > 0
    std::int32_t blockSize = 1024; // samples per block, 1 ... kMaxBlockSize
    float noiseAmplitude = 0.0f; // peak of uniform noise added to every waveform, >= 0
    std::int32_t seed = 1;       // start of the noise sequence

    // Whether every field lies in its range (finite numbers, the frequency within Nyquist).
    bool valid() const;
};

class SignalGenerator {
public:
    explicit SignalGenerator(std::int32_t seed = 1) { reset(seed); }

    // Phase 0 and the noise sequence from its start.
    void reset(std::int32_t seed);
    // The next out.size() samples of the signal.
    void generate(const SignalSettings& settings, std::span<float> out);

    // The phase of the next sample, in cycles (0 <= phase < 1).
    double phase() const { return phase_; }

private:
    // Uniform in [-1, 1).
    float nextNoise();

    double phase_ = 0.0;
    std::uint64_t state_ = 0;
};

} // namespace korvex::analysis
