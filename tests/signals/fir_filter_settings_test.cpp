/*
 * Checks how the FIR filter block accepts, refuses, ignores, announces and stores its settings.
 * Writes go through named properties, and whether one is accepted can depend on the type and
 * cutoffs already held, so the order of writes in a test matters. Unwired, a refused value raises
 * an error; wired, it becomes a status that the run started by the same write reports. The
 * fixture's event list shows those runs, while the list of changes shows the property
 * notifications.
 */
#include "signals_fixture.h"

#include "analysis/fir_filter_ctrl.h"
#include "core/persist/property_bag.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using analysis::CFIRFilterCtrl;

class FirSettingsTest : public ::testing::Test, protected SignalFixture<CFIRFilterCtrl> {
protected:
    FirSettingsTest() {
        // Identifiers are appended in the order they are announced, from construction on, so tests
        // clear the list before the write they examine.
        block->setPropertyChangedListener([this](DispId d) { changes.push_back(d); });
    }
    // The error a write raises: its code and help context.
    template <class V> std::pair<HRESULT, std::uint32_t> refusal(const char* name, V value) {
        // S_OK with context 0 means only that nothing was raised; a value that was silently
        // ignored gives the same result. Other exception types are not caught and fail the test.
        try {
            block->put(name, value);
        } catch (const AutomationError& e) {
            return {e.scode(), e.helpContext()};
        }
        return {S_OK, 0};
    }
    std::vector<DispId> changes;
};

TEST_F(FirSettingsTest, NewFilterHasTheDefaults) {
    EXPECT_EQ(block->get("Type").i2(), 0);
    EXPECT_EQ(block->get(DispId{0}).i2(), 0) << "Type is the default member";
    EXPECT_EQ(block->get("NumOfCoeff").i2(), 5);
    EXPECT_FLOAT_EQ(block->get("LowFrequencyCutoff").r4(), 0.2f);
    EXPECT_FLOAT_EQ(block->get("HighFrequencyCutoff").r4(), 0.3f);
    EXPECT_EQ(block->get("WindowType").i2(), 0);
    EXPECT_EQ(block->extent(), (gfx::Size{32, 32}));
    EXPECT_EQ(block->get("OrvaneInfo", 1).i4(), 480);
    EXPECT_EQ(block->get("OrvaneInfo", 2).i4(), 480);
    // Before a first run the output is already an array of 100 zeros, not an empty value.
    const Variant out = block->get("ValueOut");
    EXPECT_EQ(out.array().declaredBound(0), (SafeArrayBound{0, 100}));
    EXPECT_EQ(floatsOf(out), std::vector<float>(100, 0.0f));
}

// Each setting's range: accepted at both ends, refused just outside with its message.
TEST_F(FirSettingsTest, RefusedValuesRaiseTheirMessage) {
    block->put("Type", 3); // a band stop uses both cutoffs
    struct Case {
        const char* name;
        float value;
        std::uint32_t message; // 0: accepted
    };
    // The rows share one block, so their order matters. A low cutoff of 0.3 is refused because the
    // high one is still 0.3: equal is not allowed. Only after the high cutoff has been raised to
    // 0.5 can the low one take 0.49.
    const Case cases[] = {
        {"NumOfCoeff", 1, 117},
        {"NumOfCoeff", 65, 117},
        {"NumOfCoeff", 2, 0},
        {"NumOfCoeff", 64, 0},
        {"LowFrequencyCutoff", -0.01f, 116},
        {"LowFrequencyCutoff", 0.3f, 116},
        {"LowFrequencyCutoff", 0.0f, 0},
        {"HighFrequencyCutoff", 0.51f, 116},
        {"HighFrequencyCutoff", 0.0f, 116},
        {"HighFrequencyCutoff", 0.5f, 0},
        {"LowFrequencyCutoff", 0.49f, 0},
    };
    for (const Case& c : cases) {
        // Read before the write, so that a refusal can be shown to leave the stored value as it
        // was.
        const Variant before = block->get(c.name);
        const auto [code, context] = refusal(c.name, c.value);
        if (c.message == 0) {
            EXPECT_EQ(code, S_OK) << c.name << " " << c.value;
            continue;
        }
        EXPECT_EQ(code, CTL_E_INVALIDPROPERTYVALUE) << c.name << " " << c.value;
        EXPECT_EQ(context, c.message) << c.name << " " << c.value;
        EXPECT_EQ(block->get(c.name), before) << "a refused value is not stored";
    }
    try {
        block->put("NumOfCoeff", 70);
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.description(),
                  "Number of coeffecients in the FIR filter must be between 2 and 64.");
    }
}

TEST_F(FirSettingsTest, TypeAndWindowOutsideTheirEnumerationsAreIgnored) {
    // 4 is the first value past the four types, and 7 and -1 lie on either side of the seven
    // windows. Unlike a bad tap count, these raise nothing and do not mark the block as modified.
    block->put("Type", 4);
    block->put("WindowType", 7);
    block->put("WindowType", -1);
    EXPECT_EQ(block->type(), 0);
    EXPECT_EQ(block->windowType(), 0);
    EXPECT_FALSE(block->isModified());
    block->put("WindowType", 6);
    EXPECT_EQ(block->windowType(), 6);
    EXPECT_TRUE(block->isModified());
}

// The cutoff order matters only where the type uses both cutoffs.
TEST_F(FirSettingsTest, CutoffOrderDependsOnTheType) {
    // Lowered from 0.3 so that 0.25, a valid cutoff in itself, lies above it and can fail on the
    // order alone.
    block->put("HighFrequencyCutoff", 0.2f);
    block->put("Type", 2);
    EXPECT_EQ(refusal("LowFrequencyCutoff", 0.25f).second, 116u);
    block->put("Type", 1);
    EXPECT_EQ(refusal("LowFrequencyCutoff", 0.25f).first, S_OK) << "a high pass ignores the order";
    EXPECT_FLOAT_EQ(block->lowFrequencyCutoff(), 0.25f);
}

TEST_F(FirSettingsTest, BandTypesResetALowCutoffAboveTheHighOne) {
    // A high pass does not check the order, which is how the low cutoff can get to 0.4 while the
    // high one is 0.3.
    block->put("Type", 1);
    block->put("LowFrequencyCutoff", 0.4f);
    changes.clear();
    block->put("Type", 2);
    EXPECT_FLOAT_EQ(block->lowFrequencyCutoff(), 0.0f);
    // The reset of the low cutoff is announced before the new type. In the second half nothing is
    // reset, so the type's identifier 1 stands alone.
    EXPECT_EQ(changes, (std::vector<DispId>{3, 1}));
    block->put("LowFrequencyCutoff", 0.1f);
    changes.clear();
    block->put("Type", 3);
    EXPECT_FLOAT_EQ(block->lowFrequencyCutoff(), 0.1f) << "a low cutoff below the high one stays";
    EXPECT_EQ(changes, (std::vector<DispId>{1}));
}

// Outside wired mode a write of the current value, or of a cutoff the type does not use,
// changes nothing, not even when it is out of range.
TEST_F(FirSettingsTest, UnusedCutoffsAndCurrentValuesAreNotWritten) {
    block->put("LowFrequencyCutoff", 0.9f); // low pass: the low cutoff is not used
    block->put("LowFrequencyCutoff", 0.1f);
    block->put("NumOfCoeff", 5);
    block->put("Type", 0);
    EXPECT_FLOAT_EQ(block->lowFrequencyCutoff(), 0.2f);
    block->put("Type", 1);
    // The change of type has just announced itself, so the list is emptied before the write that
    // should announce nothing.
    changes.clear();
    block->put("HighFrequencyCutoff", -4.0f); // high pass: the high cutoff is not used
    EXPECT_FLOAT_EQ(block->highFrequencyCutoff(), 0.3f);
    EXPECT_TRUE(changes.empty());
}

// Wired, a refused value stores a status code instead of raising; the write still counts as an
// input, so it runs the block, which reports the code.
TEST_F(FirSettingsTest, WiredRefusalsBecomeTheStatusOfTheNextRun) {
    wire();
    block->put("NumOfCoeff", 100);
    EXPECT_EQ(block->numOfCoeff(), 5);
    // The refused count keeps the old 5, and the run goes through to DataReady and ControlOut with
    // the error code in between.
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(" + std::to_string(kTypeMismatch) + ")",
                              "DataReady(0)", "ControlOut"}));
    EXPECT_EQ(block->statusCode(), 0);
    events.clear();
    block->put("LowFrequencyCutoff", 0.9f); // checked when wired, even for a low pass
    // Element 0 is RunBlock, so the code is looked for in element 1.
    EXPECT_EQ(events[1], "ErrorOut(" + std::to_string(kTypeMismatch) + ")");
    EXPECT_FLOAT_EQ(block->lowFrequencyCutoff(), 0.2f);
    events.clear();
    block->put("Type", 9); // ignored silently, but still an input
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(0)", "DataReady(0)", "ControlOut"}));
}

TEST_F(FirSettingsTest, PropertyBrowserTextsAndPages) {
    const auto types = block->predefinedValues(CFIRFilterCtrl::kDispType);
    // The lists are indexed below, so their sizes are asserted first.
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0].text, "0 = Low pass filter");
    EXPECT_EQ(types[3].text, "3 = Band stop filter");
    EXPECT_EQ(types[3].value, 3);
    const auto windows = block->predefinedValues(CFIRFilterCtrl::kDispWindowType);
    ASSERT_EQ(windows.size(), 7u);
    EXPECT_EQ(windows[3].text, "3 - Hanning");
    EXPECT_EQ(windows[6].value, 6);
    // The values offered by the lists are written back as they are, and the display strings must
    // then match the texts they came from.
    block->put("WindowType", windows[5].value);
    block->put("Type", types[2].value);
    EXPECT_EQ(block->displayString(CFIRFilterCtrl::kDispWindowType), "5 - Hamming");
    EXPECT_EQ(block->displayString(CFIRFilterCtrl::kDispType), "2 = Band pass filter");
    EXPECT_TRUE(block->predefinedValues(control::DISPID_BORDERSTYLE).empty())
        << "the filter has no BorderStyle";
    EXPECT_EQ(block->propertyPages(), (std::vector<std::string>{"KORVEX.FIRFilterPropPage.1"}));
}

TEST_F(FirSettingsTest, SettingsPersistUnderTheirStoredNames) {
    // The type goes first because a band stop uses both cutoffs; as a low pass the filter would
    // ignore the low one.
    block->put("Type", 3);
    block->put("NumOfCoeff", 21);
    block->put("HighFrequencyCutoff", 0.45f);
    block->put("LowFrequencyCutoff", 0.05f);
    block->put("WindowType", 4);
    persist::PropertyBag bag;
    block->save(bag);
    EXPECT_FALSE(block->isModified());
    // These names differ from the property names, such as Coeff for NumOfCoeff. Bags already saved
    // use them, so renaming one would lose its setting on load.
    for (const char* name : {"LowCut", "HighCut", "Coeff", "Type", "DWin"})
        EXPECT_TRUE(bag.contains(name)) << name;

    // A new block starts with the defaults, so the values checked below can only come from the
    // bag.
    Ref<CFIRFilterCtrl> copy = makeRef<CFIRFilterCtrl>();
    copy->load(bag);
    EXPECT_EQ(copy->settings().type, 3);
    EXPECT_EQ(copy->settings().taps, 21);
    EXPECT_FLOAT_EQ(copy->settings().lowCutoff, 0.05f);
    EXPECT_FLOAT_EQ(copy->settings().highCutoff, 0.45f);
    EXPECT_EQ(copy->settings().window, 4);
    ASSERT_TRUE(copy->hasFilter()) << "designed at load in run mode";
    EXPECT_EQ(copy->coefficients().size(), 21u);

    // Resetting must redesign the filter as well as restore the settings, or 21 old coefficients
    // would remain beside a tap count of 5.
    copy->resetState();
    EXPECT_EQ(copy->settings().taps, 5);
    EXPECT_EQ(copy->coefficients().size(), 5u);
}

} // namespace
} // namespace korvex::testing
