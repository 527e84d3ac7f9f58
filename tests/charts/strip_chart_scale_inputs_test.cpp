// The StripChart's YMin, YMax, LowAlarm and HighAlarm are no inputs of its block: writing them
// must not count as new input for the next run.
#include "scope_fixture.h"

#include "charts/strip_chart.h"

#include <algorithm>
#include <functional>

namespace korvex::testing {
namespace {

using charts::CStripChartCtrl;

class StripChartScaleInputsTest : public ::testing::Test,
                                  protected SampledChartFixture<CStripChartCtrl> {
protected:
    // Data marked invalid, then `write`, then Data marked valid again: whether the block ran.
    bool runsAfter(const std::function<void()>& write) {
        wire();
        chart->put("InvalidProperty", CStripChartCtrl::kDispData);
        write();
        events.clear();
        chart->put("PropertyValid", CStripChartCtrl::kDispData, true);
        return std::find(events.begin(), events.end(), "RunBlock") != events.end();
    }
};

TEST_F(StripChartScaleInputsTest, ScaleWritesDoNotCountAsInput) {
    const struct {
        const char* name;
        float value;
    } writes[] = {{"YMin", -5.0f}, {"YMax", 5.0f}, {"LowAlarm", -4.0f}, {"HighAlarm", 4.0f}};
    for (const auto& w : writes) {
        EXPECT_FALSE(runsAfter([&] { chart->put(w.name, w.value); })) << w.name;
        EXPECT_EQ(chart->get(w.name).r4(), w.value) << w.name << " is still written";
    }
}

TEST_F(StripChartScaleInputsTest, AValidatedSlotRunsAfterRealInput) {
    useXRange10(0.1f);
    EXPECT_TRUE(runsAfter([&] { chart->put("ControlIn", true); }));
}

} // namespace
} // namespace korvex::testing
