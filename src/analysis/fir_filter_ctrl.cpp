/*
 * Describes the filter control to its host and guards its settings. Static tables tie dispatch ids
 * to the member functions, and the constructor hands the class data and block layout to the base
 * class. A setter checks its value, stores it, and calls settingsChanged, which designs the filter
 * at once in run mode or marks the design as pending; settingWritten then closes the write even if
 * the value was refused. Properties exchanged with storage bypass the setters and their checks.
 */
#include "analysis/fir_filter_ctrl.h"

#include "analysis/korvex_analysis.h"
#include "core/automation/member_table.h"
#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "resources/signal_pictures.h"
#include "resources/signal_strings.h"
#include "resources/string_table.h"

namespace korvex::analysis {

using namespace automation;

namespace {

// The class registration repeats this number as a literal, so a change here has to be made there
// too.
constexpr std::uint32_t kUserTypeName = 12;
constexpr int kRaisedBorder = 3;

// Gives the base class the ids through which it runs this control as a block. ValueIn counts as an
// input alongside the five settings, and the event ids come from the Event enumeration.
control::BlockLayout firFilterLayout() {
    using C = CFIRFilterCtrl;
    control::BlockLayout layout;
    layout.controlIn = C::kDispControlIn;
    layout.inputs = {C::kDispValueIn,
                     C::kDispType,
                     C::kDispNumOfCoeff,
                     C::kDispLowFrequencyCutoff,
                     C::kDispHighFrequencyCutoff,
                     C::kDispWindowType};
    layout.runBlockEvent = C::kRunBlock;
    layout.controlOutEvent = C::kControlOut;
    layout.validateGroupEvent = C::kValidateGroup;
    layout.invalidateGroupEvent = C::kInvalidateGroup;
    layout.errorOutEvent = C::kErrorOut;
    return layout;
}

// The band types need low below high. A low pass uses the high cutoff alone and a high pass the
// low one alone, so for those two the stored pair may be out of order.
bool usesBothCutoffs(std::int16_t type) {
    return type == FIR_FILTER_BAND_PASS || type == FIR_FILTER_BAND_STOP;
}

} // namespace

const control::ControlClass& CFIRFilterCtrl::firFilterClass() {
    // Built on the first call and kept until the process ends, so callers may hold the reference.
    static const control::ControlClass info{
        .name = "FIRFilter",
        .defaultWidthTwips = kIconSize * control::kTwipsPerPixel,
        .defaultHeightTwips = kIconSize * control::kTwipsPerPixel,
        .helpContext = 58,
        .aboutDialogId = 251,
        .userTypeNameId = kUserTypeName,
        .stock = 0,
    };
    return info;
}

// Binds each id to its accessor. Ids 8 to 11 and 14 to 18 are literals for the shared rows, fitted
// around ValueIn at 12 and ValueOut at 13, so a new member must take a number outside these. The
// hidden _Type row at DISPID_VALUE makes Type the default property; it uses the same setter, so a
// write through it is announced under the id of Type.
const InterfaceInfo& CFIRFilterCtrl::firFilterInterface() {
    using C = CFIRFilterCtrl;
    static const InterfaceInfo info =
        MemberTable<C>("_DFIRFilter", "Dispatch interface for FIRFilter Control")
            .property(kDispType, "Type", types::kShort, &C::type, &C::setType,
                      "Type of filter. Must be one of the enumerated types in FIR_FILTER_TYPE")
            .property(kDispNumOfCoeff, "NumOfCoeff", types::kShort, &C::numOfCoeff,
                      &C::setNumOfCoeff,
                      "Number of coeffecients (or filter taps) used in the impulse response")
            .property(kDispLowFrequencyCutoff, "LowFrequencyCutoff", types::kFloat,
                      &C::lowFrequencyCutoff, &C::setLowFrequencyCutoff,
                      "Low cutoff frequency normalized to the sampling frequency")
            .property(kDispHighFrequencyCutoff, "HighFrequencyCutoff", types::kFloat,
                      &C::highFrequencyCutoff, &C::setHighFrequencyCutoff,
                      "High cutoff frequency normalized to the sampling frequency")
            .property(kDispWindowType, "WindowType", types::kShort, &C::windowType,
                      &C::setWindowType,
                      "Type of digital window. Must be one of the enumerated types in "
                      "DIGITAL_WINDOW")
            .method(kDispFilterData, "FilterData", types::kBool,
                    {{"lNumOfPoint", types::kLong},
                     {"pfData", types::kVariant},
                     {"pfFilteredData", types::byRef(types::kVariant)}},
                    &C::filterDataVariant,
                    "Filters a specified number of data points in an input array and returns "
                    "the filtered values in an output array")
            .member(control::rows::controlIn(kDispControlIn))
            .member(control::rows::invalidProperty(8))
            .member(control::rows::cancelBlock(9))
            .member(control::rows::statusCode(10))
            .member(control::rows::uiActive(11))
            .putter(kDispValueIn, "ValueIn", types::kVariant, &C::setValueIn,
                    "Array of samples to filter in a block run")
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "Filtered samples of the last block run")
            .member(control::rows::showHelp(14))
            .member(control::rows::quickHelp(15))
            .member(control::rows::showPropertyPages(16))
            .member(control::rows::propertyValid(17))
            .member(control::rows::orvaneInfo(18))
            .property(DISPID_VALUE, "_Type", types::kShort, &C::type, &C::setType)
            .hidden()
            .getter(control::DISPID_HWND, "hWnd", types::kHandle, &C::hWnd)
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CFIRFilterCtrl::firFilterEvents() {
    static const EventInterfaceInfo info =
        EventTable("_DFIRFilterEvents", "Event interface for FIRFilter Control")
            .event(kDataReady, "DataReady", {{"nGroup", types::kLong}})
            .event(kControlOut, "ControlOut")
            .event(kRunBlock, "RunBlock")
            .event(control::events::invalidateGroup(kInvalidateGroup))
            .event(control::events::errorOut(kErrorOut))
            .event(control::events::validateGroup(kValidateGroup))
            .build();
    return info;
}

const InterfaceInfo& CFIRFilterCtrl::interfaceInfo() const {
    return firFilterInterface();
}
const EventInterfaceInfo& CFIRFilterCtrl::eventInfo() const {
    return firFilterEvents();
}

CFIRFilterCtrl::CFIRFilterCtrl()
    : SignalBlockControl(firFilterClass(), firFilterLayout(), resources::firFilterPicture()),
      outputValue_(SafeArray::vector(VT_R4, kInitialOutputCount)) {
    // The window always gets the raised border (the control has no BorderStyle of its own).
    correctBorderStyle(kRaisedBorder);
}

// --- settings ---

void CFIRFilterCtrl::settingWritten(DispId dispid) {
    boundPropertyChanged(dispid);
    inputWritten(dispid);
}

// At design time only a flag is set, so a series of edits costs one design, made by filterReady on
// first use in run mode. In run mode each call designs anew and clears the delay line, so the next
// samples are filtered as if silence came before them.
void CFIRFilterCtrl::settingsChanged() {
    setModifiedFlag();
    if (ambientUserMode())
        designFilter();
    else
        designPending_ = true;
}

void CFIRFilterCtrl::setType(std::int16_t type) {
    // An unchanged value is skipped only outside wired mode. When wired, the write has to reach
    // settingWritten so that the input slot is marked valid; it also passes through
    // settingsChanged, which restarts the delay line.
    if (type == settings_.type && !wiredMode()) return;
    if (type >= FIR_FILTER_LOW_PASS && type <= FIR_FILTER_BAND_STOP) {
        settings_.type = type;
        // The unused cutoff was not held in order under the previous type. For instance, a high
        // pass may have low 0.4 while high is still 0.3; switching to band pass then moves low to
        // 0.
        if (usesBothCutoffs(type) && settings_.lowCutoff >= settings_.highCutoff) {
            settings_.lowCutoff = 0.0f;
            // The low cutoff changed without being written by the container, so it needs a notice
            // of its own besides the one for Type.
            boundPropertyChanged(kDispLowFrequencyCutoff);
        }
        settingsChanged();
    }
    settingWritten(kDispType);
}

void CFIRFilterCtrl::setNumOfCoeff(std::int16_t count) {
    if (count == settings_.taps && !wiredMode()) return;
    // Counts accepted here stay well under the 256 taps up to which filterBlock uses its linear
    // buffer.
    if (accept(count >= 2 && count <= 64, resources::kMsgFirCoefficients)) {
        settings_.taps = count;
        settingsChanged();
    }
    settingWritten(kDispNumOfCoeff);
}

void CFIRFilterCtrl::setLowFrequencyCutoff(float cutoff) {
    // A low pass ignores the low cutoff, so outside wired mode the write ends here without a
    // message or a notice.
    if (!wiredMode() && (cutoff == settings_.lowCutoff || settings_.type == FIR_FILTER_LOW_PASS))
        return;
    // The comparison is strict, and NaN fails it too. To move a band from 0.2-0.3 up to 0.35-0.45,
    // high must be written first: low 0.35 is refused while high is 0.3. In wired mode a low pass
    // gets here as well and is held to the same order.
    const bool valid = cutoff >= 0.0f && cutoff <= 0.5f &&
                       (settings_.type == FIR_FILTER_HIGH_PASS || cutoff < settings_.highCutoff);
    if (accept(valid, resources::kMsgFirCutoff)) {
        settings_.lowCutoff = cutoff;
        settingsChanged();
    }
    settingWritten(kDispLowFrequencyCutoff);
}

void CFIRFilterCtrl::setHighFrequencyCutoff(float cutoff) {
    if (!wiredMode() && (cutoff == settings_.highCutoff || settings_.type == FIR_FILTER_HIGH_PASS))
        return;
    // The mirror of the low cutoff check. To move a band from 0.2-0.3 down to 0.05-0.1, low must
    // be written first, since high 0.1 is refused while low is 0.2.
    const bool valid = cutoff >= 0.0f && cutoff <= 0.5f &&
                       (settings_.type == FIR_FILTER_LOW_PASS || cutoff > settings_.lowCutoff);
    if (accept(valid, resources::kMsgFirCutoff)) {
        settings_.highCutoff = cutoff;
        settingsChanged();
    }
    settingWritten(kDispHighFrequencyCutoff);
}

void CFIRFilterCtrl::setWindowType(std::int16_t window) {
    if (window == settings_.window && !wiredMode()) return;
    // An unknown window is dropped without a message, unlike a bad count or cutoff, but the write
    // is still closed by settingWritten.
    if (window >= DIGITAL_WINDOW_RECTANGLE && window <= DIGITAL_WINDOW_BLACKMAN) {
        settings_.window = window;
        settingsChanged();
    }
    settingWritten(kDispWindowType);
}

// --- property browser ---

std::vector<control::ControlBase::PredefinedValue>
CFIRFilterCtrl::predefinedValues(DispId dispid) const {
    // The offset v serves both as the value and as the distance from the first string id, so the
    // strings must have consecutive ids in the order of the enumeration.
    auto list = [](unsigned first, std::int32_t count) {
        std::vector<PredefinedValue> values;
        for (std::int32_t v = 0; v < count; ++v)
            values.push_back(
                {std::string(resources::loadString(first + static_cast<unsigned>(v))), v});
        return values;
    };
    if (dispid == kDispType) return list(resources::kStrFirLowPass, 4);
    if (dispid == kDispWindowType) return list(resources::kStrWindowRectangle, 7);
    return SignalBlockControl::predefinedValues(dispid);
}

std::string CFIRFilterCtrl::displayString(DispId dispid) const {
    auto text = [](unsigned first, std::int16_t value, std::int16_t last) {
        // Settings taken from storage are unchecked, so the value may lie outside the enumeration;
        // it then shows as empty text instead of some unrelated string.
        if (value < 0 || value > last) return std::string();
        return std::string(resources::loadString(first + static_cast<unsigned>(value)));
    };
    if (dispid == kDispType)
        return text(resources::kStrFirLowPass, settings_.type, FIR_FILTER_BAND_STOP);
    if (dispid == kDispWindowType)
        return text(resources::kStrWindowRectangle, settings_.window, DIGITAL_WINDOW_BLACKMAN);
    return SignalBlockControl::displayString(dispid);
}

std::vector<std::string> CFIRFilterCtrl::propertyPages() const {
    return {"KORVEX.FIRFilterPropPage.1"};
}

// --- persistence ---

void CFIRFilterCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // Loaded values are taken as stored, unchecked.
    px.exchangeFloat("LowCut", settings_.lowCutoff, 0.2f);
    px.exchangeFloat("HighCut", settings_.highCutoff, 0.3f);
    px.exchangeShort("Coeff", settings_.taps, 5);
    px.exchangeShort("Type", settings_.type, FIR_FILTER_LOW_PASS);
    px.exchangeShort("DWin", settings_.window, DIGITAL_WINDOW_RECTANGLE);
    // The same choice as in settingsChanged, but without setting the modified flag, so exchanging
    // the properties does not by itself mark the control as changed.
    if (ambientUserMode())
        designFilter();
    else
        designPending_ = true;
}

} // namespace korvex::analysis
