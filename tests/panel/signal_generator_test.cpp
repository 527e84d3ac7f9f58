/*
 * Checks a signal generator at two levels: the bare SignalGenerator, which fills a caller's buffer
 * from a SignalSettings, and the control around it, which adds events, access by name and storage.
 * The bare tests compare samples with known phases and compare equally seeded generators with each
 * other. The control tests follow a write through to the block it runs and the events it fires.
 * They also show that a refused value is reported differently depending on whether the control is
 * wired, written by name or loaded from a bag.
 */
#include "analysis/signal_generator_ctrl.h"
#include "core/automation/error.h"
#include "core/automation/safearray.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace korvex::testing {
namespace {

using namespace analysis;
using automation::Variant;

// Copies the samples out, so the result stays usable after a temporary Variant, such as the one
// valueOut() is passed in as, is gone.
std::vector<float> samplesOf(const Variant& v) {
    const auto data = v.array().data<float>();
    return {data.begin(), data.end()};
}

TEST(SignalGeneratorTest, WaveformsAtKnownPhases) {
    // 4 samples a cycle: phases 0, 1/4, 1/2, 3/4.
    struct Case {
        SignalWaveform waveform;
        std::vector<float> expected;
    };
    // Values are for amplitude 2 before the offset. At phase 1/2 the square has already gone low
    // and the sawtooth has already dropped to -2, so both jumps belong to the later half.
    const Case cases[] = {
        {SIGNAL_WAVEFORM_SINE, {0, 2, 0, -2}},
        {SIGNAL_WAVEFORM_SQUARE, {2, 2, -2, -2}},
        {SIGNAL_WAVEFORM_TRIANGLE, {0, 2, 0, -2}},
        {SIGNAL_WAVEFORM_SAWTOOTH, {0, 1, -2, -1}},
    };
    for (const Case& c : cases) {
        SignalSettings s;
        s.waveform = c.waveform;
        s.frequency = 250;
        s.sampleRate = 1000;
        s.amplitude = 2;
        s.offset = 1;
        SignalGenerator g;
        std::vector<float> out(8);
        g.generate(s, out);
        // Eight samples cover two cycles, hence i % 4. The offset of 1 is added here: the sine
        // runs 1, 3, 1, -1.
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i % 4] + 1.0f, 1e-5) << c.waveform << " sample " << i;
    }
}

TEST(SignalGeneratorTest, ConsecutiveBlocksAreOneSignalAndNoiseIsSeeded) {
    SignalSettings s;
    s.frequency = 37;
    s.sampleRate = 1000;
    s.noiseAmplitude = 0.5f;
    SignalGenerator whole(3), parts(3);
    std::vector<float> a(300), b(300);
    whole.generate(s, a);
    // 100 samples at 37 Hz are 3.7 cycles, so the cut falls inside a cycle. A phase that started
    // again at 0, or a noise sequence that did, would make the second part differ from the whole.
    parts.generate(s, std::span(b).first(100));
    parts.generate(s, std::span(b).subspan(100));
    EXPECT_EQ(a, b);

    s.waveform = SIGNAL_WAVEFORM_NOISE;
    s.amplitude = 1;
    // With the added noise off, the range checked below is that of the noise waveform alone: -1 is
    // allowed, 1 is not.
    s.noiseAmplitude = 0;
    SignalGenerator n1(9), n2(9), n3(10);
    std::vector<float> x(2000), y(2000), z(2000);
    n1.generate(s, x);
    n2.generate(s, y);
    n3.generate(s, z);
    EXPECT_EQ(x, y);
    EXPECT_NE(x, z);
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    EXPECT_GE(*lo, -1.0f);
    EXPECT_LT(*hi, 1.0f);
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / x.size();
    // The seed is fixed, so the mean is the same on each run and the tolerance can't fail now and
    // then.
    EXPECT_NEAR(mean, 0.0, 0.05);
}

TEST(SignalGeneratorTest, BlockRunFillsValueOutAndFiresDataReady) {
    auto gen = automation::makeRef<CSignalGeneratorCtrl>();
    gen->setBlockSize(16);
    std::vector<automation::DispId> fired;
    gen->events().connect(automation::makeRef<automation::CallbackSink>(
        [&](automation::DispId id, std::span<Variant>) { fired.push_back(id); }));
    gen->setOrvaneInfo(Variant(std::int32_t{6}), Variant(true));
    gen->setPropertyValid(0, true); // all inputs valid: runs
    EXPECT_EQ(samplesOf(gen->valueOut()).size(), 16u);
    using E = CSignalGeneratorCtrl;
    // The order matters: the status goes out before the data is announced. It is compared before
    // the writes below, since a write to a wired control can run another block and add events.
    EXPECT_EQ(fired, (std::vector<automation::DispId>{E::kRunBlock, E::kErrorOut, E::kDataReady,
                                                      E::kControlOut}));
    // Through the dispatch interface by name, as a script would.
    gen->put("Frequency", Variant(100.0));
    EXPECT_FLOAT_EQ(gen->frequency(), 100.0f);
    EXPECT_EQ(gen->call("Generate").array().elementCount(), 16u);
}

TEST(SignalGeneratorTest, RefusedSettingsRaiseOrSetTheStatus) {
    auto gen = automation::makeRef<CSignalGeneratorCtrl>();
    const SignalSettings before = gen->settings();
    // Unwired, a refused write throws at the caller and leaves the old value in place, which the
    // comparison with the copied settings confirms.
    EXPECT_THROW(gen->setFrequency(600), automation::AutomationError); // above 1000 / 2
    EXPECT_THROW(gen->setSampleRate(0), automation::AutomationError);
    EXPECT_THROW(gen->setBlockSize(0), automation::AutomationError);
    EXPECT_THROW(gen->setWaveform(5), automation::AutomationError);
    EXPECT_THROW(gen->setAmplitude(NAN), automation::AutomationError);
    EXPECT_THROW(gen->setNoiseAmplitude(-1), automation::AutomationError);
    EXPECT_EQ(gen->frequency(), before.frequency);
    EXPECT_EQ(gen->blockSize(), before.blockSize);

    // Through invoke() the refusal comes back as a result code and a description instead of an
    // exception, and the text names the property.
    const automation::InvokeResult r = [&] {
        Variant v[1] = {Variant(2000000)};
        return gen->invoke("BlockSize", automation::InvokeKind::PropertyPut, v);
    }();
    EXPECT_EQ(r.hr, automation::CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_NE(r.description.find("BlockSize"), std::string::npos);

    // Wired: the write runs the block, whose ErrorOut carries the status.
    std::vector<std::int32_t> codes;
    gen->events().connect(automation::makeRef<automation::CallbackSink>(
        [&](automation::DispId id, std::span<Variant> args) {
            if (id == CSignalGeneratorCtrl::kErrorOut) codes.push_back(args[1].i4());
        }));
    gen->setOrvaneInfo(Variant(std::int32_t{6}), Variant(true));
    // Once wired, the same kind of refusal doesn't throw. The write runs the block, and its
    // ErrorOut event carries the code as the second argument, exactly once, while the frequency
    // stays as it was.
    gen->setFrequency(-3);
    EXPECT_EQ(codes, (std::vector<std::int32_t>{automation::TYPE_E_TYPEMISMATCH}));
    EXPECT_EQ(gen->frequency(), before.frequency);
}

TEST(SignalGeneratorTest, StoredSettingsRoundTripAndOutOfRangeStoresAreRefused) {
    auto gen = automation::makeRef<CSignalGeneratorCtrl>();
    gen->setWaveform(SIGNAL_WAVEFORM_TRIANGLE);
    gen->setSampleRate(48000);
    gen->setFrequency(440);
    gen->setBlockSize(256);
    gen->setSeed(-12);
    persist::PropertyBag bag;
    gen->save(bag);
    auto copy = automation::makeRef<CSignalGeneratorCtrl>();
    copy->load(bag);
    EXPECT_EQ(copy->waveform(), SIGNAL_WAVEFORM_TRIANGLE);
    EXPECT_FLOAT_EQ(copy->frequency(), 440);
    EXPECT_EQ(copy->blockSize(), 256);
    EXPECT_EQ(copy->seed(), -12);

    // JSON has no literal for NaN, so it is given as a string. Each bag holds one bad value, and
    // the error must be PersistError, not the AutomationError that the setters raise.
    for (const char* bad : {R"({"BlockSize": 2000000000})", R"({"SampleRate": 0})",
                            R"({"Frequency": "NaN"})", R"({"Waveform": 9})"}) {
        auto target = automation::makeRef<CSignalGeneratorCtrl>();
        EXPECT_THROW(target->load(persist::PropertyBag::fromJson(bad)), persist::PersistError)
            << bad;
        EXPECT_EQ(target->blockSize(), 1024) << bad; // left as it was
    }
}

} // namespace
} // namespace korvex::testing
