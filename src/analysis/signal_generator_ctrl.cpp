/*
 * Exposes a waveform generator as an automation control whose settings can be written singly,
 * loaded from a store or fed by wired inputs. A single write changes a copy of settings_, and the
 * copy replaces the original only if it is valid as a whole. Generate and block runs share
 * produceBlock, which advances generator_ and replaces output_, the value ValueOut returns. The
 * static tables describe the class, its members and its events, and their ids must agree with
 * those in the block layout.
 */
#include "analysis/signal_generator_ctrl.h"

#include "core/automation/member_table.h"
#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "core/persist/persist_error.h"

#include <array>
#include <cmath>
#include <new>

namespace korvex::analysis {

using namespace automation;
using C = CSignalGeneratorCtrl;

namespace {

// The index is the waveform value: predefinedValues and displayString both rely on this order, so
// it must follow SignalWaveform.
constexpr std::array<const char*, 5> kWaveformTexts = {"0 - Sine", "1 - Square", "2 - Triangle",
                                                       "3 - Sawtooth", "4 - Noise"};

constexpr const char* kRuleWaveform =
    "Waveform must be 0 (sine), 1 (square), 2 (triangle), 3 (sawtooth) or 4 (noise).";
// Frequency and SampleRate share one limit but have separate texts, so that the message names the
// property that was written.
constexpr const char* kRuleFrequency = "Frequency must be between 0 and half the sample rate.";
constexpr const char* kRuleSampleRate =
    "SampleRate must be positive and at least twice the Frequency.";
constexpr const char* kRuleBlockSize = "BlockSize must be between 1 and 1048576.";
constexpr const char* kRuleLevel =
    "Amplitude and Offset must be finite; NoiseAmplitude must be finite and not negative.";

// The 16 x 16 face: a sine on a raised silver tile.
gfx::Bitmap makePicture() {
    constexpr int kSide = 16;
    gfx::Bitmap picture(kSide, kSide, 0xffc0c0c0u);
    // The order of writes decides the corners: the white writes at i = 15 come after the grey ones
    // at i = 0, so the top right and bottom left corners end white, and the bottom right one grey.
    for (int i = 0; i < kSide; ++i) {
        picture.setPixel(i, 0, 0xffffffffu);
        picture.setPixel(0, i, 0xffffffffu);
        picture.setPixel(i, kSide - 1, 0xff808080u);
        picture.setPixel(kSide - 1, i, 0xff808080u);
    }
    // The axis is drawn before the curve, which then covers it where they cross.
    for (int x = 2; x < kSide - 2; ++x)
        picture.setPixel(x, 8, 0xff808080u);
    // -1 marks that there is no earlier column, so the first point is not joined to anything.
    int previous = -1;
    for (int x = 2; x < kSide - 2; ++x) {
        // Columns 2 to 13 map to t = 0 to 1, one full cycle. Rows grow downwards, hence the
        // subtraction: at x = 5 the rounded sine term is 5 and the pixel lands in row 3.
        const double t = (x - 2) / 11.0;
        const int y = 8 - static_cast<int>(std::lround(5.0 * std::sin(2.0 * 3.14159265 * t)));
        picture.setPixel(x, y, 0xff000080u);
        // Joins steep parts so the curve has no gaps.
        if (previous >= 0)
            for (int k = std::min(previous, y) + 1; k < std::max(previous, y); ++k)
                picture.setPixel(x, k, 0xff000080u);
        previous = y;
    }
    return picture;
}

// Built on the first call and kept for the rest of the run, which the base class needs because it
// holds the picture by reference.
const gfx::Bitmap& generatorPicture() {
    static const gfx::Bitmap picture = makePicture();
    return picture;
}

// Ties the block machinery to this control's ids. The eight inputs are the ids that the setters
// pass to settingWritten, so a new setting has to be listed here as well as in the member table.
control::BlockLayout generatorLayout() {
    control::BlockLayout layout;
    layout.controlIn = C::kDispControlIn;
    layout.inputs = {C::kDispWaveform,   C::kDispFrequency, C::kDispAmplitude,      C::kDispOffset,
                     C::kDispSampleRate, C::kDispBlockSize, C::kDispNoiseAmplitude, C::kDispSeed};
    layout.runBlockEvent = C::kRunBlock;
    layout.controlOutEvent = C::kControlOut;
    layout.validateGroupEvent = C::kValidateGroup;
    layout.invalidateGroupEvent = C::kInvalidateGroup;
    layout.errorOutEvent = C::kErrorOut;
    return layout;
}

} // namespace

const control::ControlClass& CSignalGeneratorCtrl::generatorClass() {
    // 480 twips are a third of an inch, or 32 pixels at 96 dpi, so the 16-pixel face is drawn at
    // twice its size by default.
    static const control::ControlClass info{
        .name = "SignalGenerator",
        .defaultWidthTwips = 480,
        .defaultHeightTwips = 480,
        .helpContext = 0,
        .aboutDialogId = 0,
        .userTypeNameId = 225,
        .stock = 0,
    };
    return info;
}

const InterfaceInfo& CSignalGeneratorCtrl::generatorInterface() {
    // Built once, on the first call. Ids 10 to 13 and 15 to 18 are written as literals here, so a
    // new constant in the class must not reuse them. ValueOut has a getter and no setter: its
    // value changes through Generate or a block run.
    static const InterfaceInfo info =
        MemberTable<C>("_DSignalGenerator", "Dispatch interface for SignalGenerator Control")
            .property(kDispWaveform, "Waveform", types::kShort, &C::waveform, &C::setWaveform,
                      "Waveform: one of the enumerated types in SIGNAL_WAVEFORM")
            .property(kDispFrequency, "Frequency", types::kFloat, &C::frequency, &C::setFrequency,
                      "Frequency in hertz, 0 to half the sample rate")
            .property(kDispAmplitude, "Amplitude", types::kFloat, &C::amplitude, &C::setAmplitude,
                      "Peak amplitude")
            .property(kDispOffset, "Offset", types::kFloat, &C::offset, &C::setOffset,
                      "Value added to every sample")
            .property(kDispSampleRate, "SampleRate", types::kFloat, &C::sampleRate,
                      &C::setSampleRate, "Samples per second")
            .property(kDispBlockSize, "BlockSize", types::kLong, &C::blockSize, &C::setBlockSize,
                      "Samples per block, 1 to 1048576")
            .property(kDispNoiseAmplitude, "NoiseAmplitude", types::kFloat, &C::noiseAmplitude,
                      &C::setNoiseAmplitude, "Peak of the uniform noise added to every sample")
            .property(kDispSeed, "Seed", types::kLong, &C::seed, &C::setSeed,
                      "Start of the noise sequence")
            .member(control::rows::controlIn(kDispControlIn))
            .member(control::rows::invalidProperty(10))
            .member(control::rows::cancelBlock(11))
            .member(control::rows::statusCode(12))
            .member(control::rows::uiActive(13))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "The last block of samples")
            .method(15, "Generate", types::kVariant, {}, &C::generate,
                    "Produces the next block of samples and returns it")
            .method(16, "Reset", types::kVoid, {}, &C::reset,
                    "Restarts the signal at phase 0 and the noise sequence at its seed")
            .member(control::rows::propertyValid(17))
            .member(control::rows::orvaneInfo(18))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CSignalGeneratorCtrl::generatorEvents() {
    // The declared argument list has to match what is fired: DataReady takes one long, which
    // fireBlockOutputs supplies as an int32_t.
    static const EventInterfaceInfo info =
        EventTable("_DSignalGeneratorEvents", "Event interface for SignalGenerator Control")
            .event(kDataReady, "DataReady", {{"nGroup", types::kLong}})
            .event(kControlOut, "ControlOut")
            .event(kRunBlock, "RunBlock")
            .event(control::events::invalidateGroup(kInvalidateGroup))
            .event(control::events::errorOut(kErrorOut))
            .event(control::events::validateGroup(kValidateGroup))
            .build();
    return info;
}

const InterfaceInfo& CSignalGeneratorCtrl::interfaceInfo() const {
    return generatorInterface();
}
const EventInterfaceInfo& CSignalGeneratorCtrl::eventInfo() const {
    return generatorEvents();
}

// generator_ reads settings_.seed while it is being built, so settings_ must stay declared before
// generator_ in the class.
CSignalGeneratorCtrl::CSignalGeneratorCtrl()
    : SignalBlockControl(generatorClass(), generatorLayout(), generatorPicture()),
      generator_(settings_.seed) {}

bool CSignalGeneratorCtrl::acceptSettings(const SignalSettings& candidate, const char* rule) {
    // The whole candidate is tested, not just the field that changed, because Frequency and
    // SampleRate limit each other.
    if (candidate.valid()) return true;
    // Throwing here also ends the setter, so neither the store nor the change notice runs. In
    // wired mode the refusal is recorded instead and the setter carries on with false.
    if (!wiredMode()) throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, rule);
    block().setStatusCode(TYPE_E_TYPEMISMATCH);
    noteRefusal(rule);
    return false;
}

void CSignalGeneratorCtrl::settingWritten(DispId dispid) {
    // The setter has already stored an accepted value, so whoever reads the property on this
    // notice gets the new one.
    boundPropertyChanged(dispid);
    if (wiredMode()) inputWritten(dispid);
}

// Generates one setter for each checked setting. The candidate keeps the other current settings,
// so the order of writes matters: from 10 Hz at 1000 samples per second, a Frequency of 600 is
// refused because the limit is 500, but it is accepted once SampleRate is 2000. No setter made
// here touches generator_, so the signal continues from its present phase.
#define KORVEX_GENERATOR_SETTER(Setter, field, Type, dispid, rule)                                 \
    void CSignalGeneratorCtrl::Setter(Type value) {                                                \
        SignalSettings candidate = settings_;                                                      \
        candidate.field = value;                                                                   \
        if (acceptSettings(candidate, rule)) {                                                     \
            settings_ = candidate;                                                                 \
            setModifiedFlag();                                                                     \
        }                                                                                          \
        settingWritten(dispid);                                                                    \
    }

KORVEX_GENERATOR_SETTER(setWaveform, waveform, std::int16_t, kDispWaveform, kRuleWaveform)
KORVEX_GENERATOR_SETTER(setFrequency, frequency, float, kDispFrequency, kRuleFrequency)
KORVEX_GENERATOR_SETTER(setAmplitude, amplitude, float, kDispAmplitude, kRuleLevel)
KORVEX_GENERATOR_SETTER(setOffset, offset, float, kDispOffset, kRuleLevel)
KORVEX_GENERATOR_SETTER(setSampleRate, sampleRate, float, kDispSampleRate, kRuleSampleRate)
KORVEX_GENERATOR_SETTER(setBlockSize, blockSize, std::int32_t, kDispBlockSize, kRuleBlockSize)
KORVEX_GENERATOR_SETTER(setNoiseAmplitude, noiseAmplitude, float, kDispNoiseAmplitude, kRuleLevel)

#undef KORVEX_GENERATOR_SETTER

void CSignalGeneratorCtrl::setSeed(std::int32_t seed) {
    // Every 32-bit seed is valid, so there is no check. A new seed takes effect at once, and the
    // reset also returns the phase to 0.
    settings_.seed = seed;
    generator_.reset(seed);
    setModifiedFlag();
    settingWritten(kDispSeed);
}

void CSignalGeneratorCtrl::reset() {
    // Leaves settings_ and output_ alone, so ValueOut keeps the last block until the next one is
    // made.
    generator_.reset(settings_.seed);
}

void CSignalGeneratorCtrl::produceBlock() {
    try {
        // samples_ is a member so that its storage can be reused by later blocks of the same size
        // or smaller.
        samples_.resize(static_cast<std::size_t>(settings_.blockSize));
        generator_.generate(settings_, samples_);
        // output_ is assigned last, so when memory runs out it still holds the previous block.
        output_ = Variant(SafeArray::ofFloats(samples_));
    } catch (const std::bad_alloc&) {
        report(114, CTL_E_OUTOFMEMORY, E_OUTOFMEMORY);
    }
}

Variant CSignalGeneratorCtrl::generate() {
    // Does not fire DataReady; that is left to fireBlockOutputs.
    produceBlock();
    return output_;
}

void CSignalGeneratorCtrl::doBlockWork() {
    // Uses the same running signal as Generate, so a Generate call between two runs takes a block
    // out of the sequence they see.
    produceBlock();
}

void CSignalGeneratorCtrl::fireBlockOutputs() {
    fire(kDataReady, std::int32_t{0});
}

void CSignalGeneratorCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // Loading and saving share this list and work on a copy. The defaults repeat the initialisers
    // in SignalSettings and must be changed together with them.
    SignalSettings s = settings_;
    px.exchangeShort("Waveform", s.waveform, SIGNAL_WAVEFORM_SINE);
    px.exchangeFloat("Frequency", s.frequency, 10.0f);
    px.exchangeFloat("Amplitude", s.amplitude, 1.0f);
    px.exchangeFloat("Offset", s.offset, 0.0f);
    px.exchangeFloat("SampleRate", s.sampleRate, 1000.0f);
    px.exchangeLong("BlockSize", s.blockSize, 1024);
    px.exchangeFloat("NoiseAmplitude", s.noiseAmplitude, 0.0f);
    px.exchangeLong("Seed", s.seed, 1);
    // Saving ends here: the check and the restart below concern loaded values.
    if (px.isSaving()) return;
    // Stored settings are outside input: a block size or rate out of range would make every run
    // allocate or divide by nothing, so such a store is refused as a whole.
    if (!s.valid()) throw persist::PersistError("stored signal generator settings out of range");
    // Assigned as a whole after the check, so a refused store leaves the current settings and
    // signal untouched. The phase is not among the stored values, so a loaded control starts at
    // phase 0.
    settings_ = s;
    generator_.reset(settings_.seed);
}

std::vector<control::ControlBase::PredefinedValue>
CSignalGeneratorCtrl::predefinedValues(DispId dispid) const {
    if (dispid != kDispWaveform) return ControlBase::predefinedValues(dispid);
    std::vector<PredefinedValue> values;
    for (std::size_t i = 0; i < kWaveformTexts.size(); ++i)
        values.push_back({kWaveformTexts[i], static_cast<std::int32_t>(i)});
    return values;
}

std::string CSignalGeneratorCtrl::displayString(DispId dispid) const {
    if (dispid != kDispWaveform) return ControlBase::displayString(dispid);
    // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
    // ends of the table.
    const auto w = static_cast<std::size_t>(settings_.waveform);
    return w < kWaveformTexts.size() ? kWaveformTexts[w] : std::string();
}

} // namespace korvex::analysis
