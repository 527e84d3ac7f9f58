/*
 * Drives the FFT block through its named properties and checks the spectrum, the order of its
 * events and its handling of unusable input. Data goes in through Value, is transformed by Operate
 * or, once wired, by the write itself, and comes out in Output. The fixture's event list keeps
 * growing across calls, so tests clear it before the step they want to examine. Unwired, a bad
 * format raises an error; wired, it is reported through events and the log.
 */
#include "signals_fixture.h"

#include "analysis/fft_ctrl.h"
#include "analysis/korvex_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace korvex::testing {
namespace {

using analysis::CFFTCtrl;

class FftTest : public ::testing::Test, protected SignalFixture<CFFTCtrl> {};

TEST_F(FftTest, FourSamplesGiveThePackedSpectrum) {
    block->put("Value", SafeArray::ofFloats(std::vector<float>{1, 2, 3, 4}));
    const Variant out = block->call("Operate");
    // The sum 1+2+3+4 gives 10 and the alternating sum 1-2+3-4 gives -2. The bin between them has
    // real part 1-3 = -2 and imaginary part 2-4 = -2, which implies a positive exponent. The three
    // equal values mean this input cannot show the order of the last three slots.
    EXPECT_EQ(floatsOf(out), (std::vector<float>{10, -2, -2, -2}));
    EXPECT_EQ(block->get("Output"), out);
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(0)", "DataReady(0)", "ControlOut"}));
}

// The transform takes the largest power of two that fits and keeps the input's lower bound.
TEST_F(FftTest, OutputCoversTheLargestPowerOfTwoOfSamples) {
    struct Case {
        std::uint32_t count;
        std::int32_t lbound;
        std::uint32_t transformed;
    };
    // 1023 and 1024 sit on either side of a power of two. With 3 samples starting at index -2, two
    // are transformed and the output covers indices -2 and -1.
    for (const Case c : {Case{1000, 0, 512}, Case{1023, 0, 512}, Case{1024, 0, 1024}, Case{8, 1, 8},
                         Case{3, -2, 2}}) {
        std::vector<double> x(c.count);
        for (std::uint32_t i = 0; i < c.count; ++i)
            x[i] = std::cos(0.3 * i) + 0.01 * i;
        block->put("Value", SafeArray::ofDoubles(x, c.lbound));
        const Variant out = block->call("Operate");
        EXPECT_EQ(out.array().declaredBound(0), (SafeArrayBound{c.lbound, c.transformed}))
            << c.count;
        // The first samples are the ones used and the tail is dropped. Converting to float before
        // the transform repeats the block's precision, so exact comparison is possible.
        std::vector<float> expected(x.begin(), x.begin() + c.transformed);
        qmRealFFT(static_cast<std::int32_t>(c.transformed), 0, expected.data());
        EXPECT_EQ(floatsOf(out), expected) << c.count;
    }
}

// Values that are no line of at least two reals: message 219, and the output stays.
TEST_F(FftTest, OtherValuesRaiseTheFormatMessage) {
    block->put("Value", SafeArray::ofFloats(std::vector<float>{1, 0}));
    // A good run first fills Output, so the loop can show that a refused run leaves it alone.
    const Variant previous = block->call("Operate");
    const float grid[] = {1, 2, 3, 4};
    const Variant refused[] = {
        Variant(SafeArray::ofLongs(std::vector<std::int32_t>{1, 2, 3, 4})),
        Variant(3.5f),
        Variant("1 2 3 4"),
        Variant(),
        Variant(SafeArray::ofFloats(std::vector<float>{1})),
        Variant(SafeArray::ofFloats2D(2, 2, grid)),
        Variant(SafeArray::ofVariants(std::vector<Variant>{Variant(1.0f), Variant(2.0f)})),
    };
    for (const Variant& value : refused) {
        block->put("Value", value); // any value is stored
        EXPECT_EQ(block->get("Value"), value);
        // Clearing after the write leaves only what Operate fires.
        events.clear();
        try {
            block->call("Operate");
            ADD_FAILURE() << value.debugString();
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
            EXPECT_EQ(e.helpContext(), 219u);
        }
        EXPECT_TRUE(events.empty()) << "nothing fires before the format is known";
        EXPECT_EQ(block->get("Output"), previous) << value.debugString();
    }
}

TEST_F(FftTest, CancelledRunKeepsTheNewSpectrum) {
    cancelEveryRun();
    block->put("Value", SafeArray::ofFloats(std::vector<float>{1, 2, 3, 4}));
    block->call("Operate");
    // Cancelling holds back ErrorOut, DataReady and ControlOut, but not the storing of Output.
    EXPECT_EQ(events, (Events{"RunBlock", "ValidateGroup(0)"}));
    EXPECT_EQ(floatsOf(block->get("Output")), (std::vector<float>{10, -2, -2, -2}));
}

TEST_F(FftTest, WiredValueRunsTheBlock) {
    block->put("Value", SafeArray::ofFloats(std::vector<float>{1, 1}));
    EXPECT_TRUE(events.empty()) << "not wired: a write only stores";
    EXPECT_TRUE(block->get("Output").isEmpty());
    EXPECT_TRUE(block->isModified());
    // From here on Value counts as wired, so writing it runs the block without a call to Operate.
    block->put("InvalidProperty", CFFTCtrl::kDispValue);
    events.clear();
    block->put("Value", SafeArray::ofFloats(std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(0)", "DataReady(0)", "ControlOut"}));
    EXPECT_EQ(floatsOf(block->get("Output")), (std::vector<float>{10, -2, -2, -2}));
}

// Wired, a refused format reports the status, validates group 3 and passes control on.
TEST_F(FftTest, WiredFormatErrorReportsAndPassesOn) {
    wire();
    block->put("Value", 7);
    EXPECT_EQ(events, (Events{"ErrorOut(" + std::to_string(kTypeMismatch) + ")", "ValidateGroup(3)",
                              "ControlOut"}));
    // The code has been delivered by ErrorOut and is back to 0 afterwards, so it does not carry
    // over into the next run.
    EXPECT_EQ(block->statusCode(), 0);
    std::ifstream logFile(log.file());
    std::stringstream line;
    line << logFile.rdbuf();
    EXPECT_NE(line.str().find("Block1, " + std::to_string(kTypeMismatch)), std::string::npos)
        << line.str();

    events.clear();
    // With the block cancelled, neither ErrorOut nor ControlOut fires; group validations take
    // their places around group 3.
    block->put("CancelBlock", true);
    block->put("Value", 8);
    EXPECT_EQ(events, (Events{"ValidateGroup(2)", "ValidateGroup(3)", "ValidateGroup(999)"}));
}

TEST_F(FftTest, FaceAndClass) {
    EXPECT_EQ(block->extent(), (gfx::Size{16, 16}));
    EXPECT_EQ(block->get("OrvaneInfo", 1).i4(), 240);
    EXPECT_EQ(block->propertyPages(), (std::vector<std::string>{"KORVEX.NOPPropPage.1"}));
    block->call("AboutBox");
    // The count is asserted first because the next line reads element 0.
    ASSERT_EQ(container.aboutBoxes().size(), 1u);
    EXPECT_EQ(container.aboutBoxes()[0].dialogId, 256);
    block->call("ShowHelp");
    ASSERT_EQ(container.helpRequests().size(), 1u);
    EXPECT_EQ(container.helpRequests()[0].context, 71u);
}

} // namespace
} // namespace korvex::testing
