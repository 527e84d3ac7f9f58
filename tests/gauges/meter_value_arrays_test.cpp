// A meter's Value array whose series mean is not a finite number: an infinity pegs the pointer
// at the scale end as a scalar infinity does, a NaN refuses the whole reading with the
// invalid-value status and leaves every pointer as it was.
#include "gauge_fixture.h"
#include "gauges/analog_meter.h"
#include "gauges/bar_meter.h"

#include "core/automation/safearray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvex::testing {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const std::string kMismatch =
    "ErrorOut(" + std::to_string(static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH)) + ")";

template <class Control>
class MeterValueArrays : public ::testing::Test, protected GaugeFixture<Control> {
protected:
    void SetUp() override {
        this->container.setUserMode(true);
        this->wire();
        this->control->put("Value", Variant(SafeArray::ofFloats(std::vector<float>{1, 3})));
        this->events.clear();
    }
    float pointerValue(int i) { return this->control->pointer(i).value(); }
    bool sawMismatch() const {
        return std::find(this->events.begin(), this->events.end(), kMismatch) != this->events.end();
    }
};

using Meters = ::testing::Types<gauges::CBarMeterCtrl, gauges::CAnalogMeterCtrl>;
TYPED_TEST_SUITE(MeterValueArrays, Meters);

TYPED_TEST(MeterValueArrays, AnInfiniteMeanPegsThePointer) {
    ASSERT_EQ(this->pointerValue(0), 2.0f);
    const std::vector<float> huge{3e38f, 3e38f}; // the float sum overflows
    const std::vector<double> minusInf{-INFINITY, 1.0};
    struct Case {
        SafeArray array;
        float shown;
    };
    const Case cases[] = {{SafeArray::ofFloats(huge), kInf},
                          {SafeArray::ofDoubles(minusInf), -kInf}};
    for (const Case& c : cases) {
        this->events.clear();
        this->control->put("Value", Variant(c.array));
        EXPECT_EQ(this->pointerValue(0), c.shown);
        EXPECT_FALSE(this->sawMismatch());
    }
}

TYPED_TEST(MeterValueArrays, ANaNMeanIsRefusedAndChangesNoPointer) {
    const std::vector<float> nanVector{1.0f, std::nanf("")};
    const std::vector<double> infinities{INFINITY, -INFINITY}; // inf - inf
    // Two series: the first is fine, the second holds a NaN; neither pointer moves.
    const std::vector<double> oneBadSeries{4, 6, 1, NAN};
    const Variant refused[] = {Variant(SafeArray::ofFloats(nanVector)),
                               Variant(SafeArray::ofDoubles(infinities)),
                               Variant(SafeArray::ofDoubles2D(2, 2, oneBadSeries))};
    const float pointer1 = this->pointerValue(1);
    for (const Variant& v : refused) {
        this->events.clear();
        this->control->put("Value", v);
        EXPECT_TRUE(this->sawMismatch()) << v.debugString();
        EXPECT_EQ(this->pointerValue(0), 2.0f) << v.debugString();
        EXPECT_EQ(this->pointerValue(1), pointer1) << v.debugString();
        EXPECT_EQ(this->control->pointersInUse(), 1) << v.debugString();
    }
    // The refusal is the run's: the next good value is shown again.
    this->control->put("Value",
                       Variant(SafeArray::ofDoubles2D(2, 2, std::vector<double>{4, 6, 1, 3})));
    EXPECT_EQ(this->pointerValue(0), 5.0f);
    EXPECT_EQ(this->pointerValue(1), 2.0f);
}

} // namespace
} // namespace korvex::testing
