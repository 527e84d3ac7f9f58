/*
 * Checks signal settings and turns them into samples. A generator carries two pieces of state from
 * call to call, the phase in cycles and the noise state, and reset sets both. The sample loop does
 * no checking, so settings have to pass valid() before they reach generate.
 */
#include "analysis/signal_generator.h"

#include <cmath>
#include <numbers>

namespace korvex::analysis {

bool SignalSettings::valid() const {
    // The finite test matters most for amplitude and offset, which have no other limit.
    const auto finite = [](float v) { return std::isfinite(v); };
    return waveform >= SIGNAL_WAVEFORM_SINE && waveform <= SIGNAL_WAVEFORM_NOISE &&
           finite(frequency) && finite(amplitude) && finite(offset) && finite(sampleRate) &&
           finite(noiseAmplitude) && sampleRate > 0.0f && frequency >= 0.0f &&
           frequency <= sampleRate / 2.0f && noiseAmplitude >= 0.0f && blockSize >= 1 &&
           blockSize <= kMaxBlockSize;
}

void SignalGenerator::reset(std::int32_t seed) {
    phase_ = 0.0;
    // splitmix64 of the seed: a non-zero xorshift state for every seed, 0 included.
    std::uint64_t z = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) +
                      0x9E3779B97F4A7C15ull;
    // The closing | 1u is what guarantees a non-zero state; xorshift would stay at zero for good.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = (z ^ (z >> 31)) | 1u;
}

float SignalGenerator::nextNoise() {
    // Advances state_ on each call. Twenty-four bits fit a float exactly, so 0 gives -1 and
    // 16777215 gives 1 - 2^-23, never 1.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t bits = state_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits as a float in [0, 1), then moved to [-1, 1).
    return static_cast<float>(bits >> 40) * (2.0f / 16777216.0f) - 1.0f;
}

namespace {

// One cycle of each periodic waveform at phase p (0 <= p < 1), peak 1, starting at 0 (the
// square starts high).
float waveAt(std::int16_t waveform, double p) {
    // At p = 0.25, 0.5 and 0.75 the triangle gives 1, 0 and -1, the sawtooth 0.5, -1 and -0.5.
    switch (waveform) {
    case SIGNAL_WAVEFORM_SQUARE:
        return p < 0.5 ? 1.0f : -1.0f;
    case SIGNAL_WAVEFORM_TRIANGLE:
        if (p < 0.25) return static_cast<float>(4.0 * p);
        if (p < 0.75) return static_cast<float>(2.0 - 4.0 * p);
        return static_cast<float>(4.0 * p - 4.0);
    case SIGNAL_WAVEFORM_SAWTOOTH:
        return static_cast<float>(p < 0.5 ? 2.0 * p : 2.0 * p - 2.0);
    default:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
    }
}

} // namespace

void SignalGenerator::generate(const SignalSettings& s, std::span<float> out) {
    // Cycles per sample: 10 Hz at 1000 samples per second gives 0.01, or 100 samples per cycle.
    // Valid settings keep it at 0.5 or less.
    const double step = static_cast<double>(s.frequency) / static_cast<double>(s.sampleRate);
    const bool noisy = s.noiseAmplitude > 0.0f;
    if (s.waveform == SIGNAL_WAVEFORM_NOISE) {
        for (float& y : out)
            y = s.offset + s.amplitude * nextNoise() + (noisy ? s.noiseAmplitude * nextNoise() : 0);
        // Noise leaves phase_ alone, so a later periodic waveform resumes where the last one
        // stopped.
        return;
    }
    double p = phase_;
    for (float& y : out) {
        y = s.offset + s.amplitude * waveAt(s.waveform, p);
        if (noisy) y += s.noiseAmplitude * nextNoise();
        p += step;
        // Subtracting the whole part keeps the fraction, so no timing is lost when a cycle ends
        // between samples.
        if (p >= 1.0) p -= std::floor(p);
    }
    phase_ = p;
}

} // namespace korvex::analysis
