// Compare and MovingAverage: blocks whose state runs on from run to run.
#include "block_fixture.h"

#include "blocks/compare_ctrl.h"
#include "blocks/moving_average.h"
#include "blocks/moving_average_ctrl.h"
#include "core/automation/error.h"

#include <cmath>
#include <numeric>

namespace korvex::testing {
namespace {

using namespace blocks;
using automation::AutomationError;
using automation::Variant;
using E = BlockEvents;

TEST(CompareTest, HysteresisTurnsTheStateOnAboveAndOffOnlyBelowTheBand) {
    struct Step {
        double x;
        bool above; // Threshold 5, Hysteresis 1, looking above
        bool below; // the same, looking below (true under 5, false only over 6)
    };
    const Step steps[] = {
        {4.0, false, true}, {5.0, false, true}, {5.1, true, true}, {4.5, true, true},
        {4.0, true, true},  {3.9, false, true}, {5.5, true, true}, {6.0, true, true},
        {6.1, true, false}, {5.5, true, false}, {4.9, true, true}, {NAN, true, true},
        {3.0, false, true},
    };
    auto above = automation::makeRef<CCompareCtrl>();
    auto below = automation::makeRef<CCompareCtrl>();
    for (CCompareCtrl* c : {above.get(), below.get()}) {
        c->setThreshold(5);
        c->setHysteresis(1);
    }
    below->setDirection(COMPARE_DIRECTION_BELOW);
    for (const Step& s : steps) {
        above->setValueIn(Variant(s.x));
        below->setValueIn(Variant(s.x));
        EXPECT_EQ(above->operateAndRead(), s.above) << "above, x = " << s.x;
        EXPECT_EQ(below->operateAndRead(), s.below) << "below, x = " << s.x;
    }
}

TEST(CompareTest, ArraysAreTakenSampleBySampleAndStateChangedFiresOnlyOnAChange) {
    auto block = automation::makeRef<CCompareCtrl>();
    block->setThreshold(1);
    block->setHysteresis(0.5);
    wire(*block);
    EventRecorder events(*block);
    // Crosses above and back below within one block: the state ends false, unchanged.
    block->setValueIn(doubles({0, 2, 0.2}));
    EXPECT_FALSE(block->valueOut());
    EXPECT_EQ(events.count(CCompareCtrl::kStateChanged), 0);
    // Ends above: one change; the same again: none.
    block->setValueIn(doubles({0, 0.9, 1.2}));
    block->setValueIn(doubles({0.8, 0.6}));
    EXPECT_TRUE(block->valueOut());
    ASSERT_EQ(events.count(CCompareCtrl::kStateChanged), 1);
    const auto changed =
        std::find_if(events.events.begin(), events.events.end(),
                     [](const FiredEvent& e) { return e.id == CCompareCtrl::kStateChanged; });
    EXPECT_TRUE(changed->args[0].boolean());
    EXPECT_EQ(std::prev(changed)->id, E::kDataReady) << "after DataReady";
    block->setValueIn(Variant(0.4));
    EXPECT_FALSE(block->get("ValueOut").boolean());
    EXPECT_EQ(events.count(CCompareCtrl::kStateChanged), 2);

    EXPECT_THROW(automation::makeRef<CCompareCtrl>()->setHysteresis(-1), AutomationError);
    EXPECT_THROW(automation::makeRef<CCompareCtrl>()->setDirection(2), AutomationError);
}

TEST(MovingAverageTest, BlocksOfAStreamGiveTheSameMeansAsTheStreamInOnePiece) {
    std::vector<double> stream(1000);
    for (std::size_t i = 0; i < stream.size(); ++i)
        stream[i] = std::sin(0.05 * static_cast<double>(i)) + 0.001 * static_cast<double>(i % 7);
    struct Case {
        std::size_t window, decimation, piece;
    };
    for (const Case& c :
         {Case{1, 1, 7}, Case{16, 1, 10}, Case{16, 4, 33}, Case{5, 3, 1}, Case{100, 100, 64}}) {
        MovingAverage whole(c.window, c.decimation), parts(c.window, c.decimation);
        std::vector<double> a, b;
        whole.process(stream, a);
        for (std::size_t i = 0; i < stream.size(); i += c.piece)
            parts.process(std::span(stream).subspan(i, std::min(c.piece, stream.size() - i)), b);
        ASSERT_EQ(a.size(), stream.size() / c.decimation) << c.window << "/" << c.decimation;
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k) {
            // The mean of the window up to sample (k + 1) * decimation - 1.
            const std::size_t end = (k + 1) * c.decimation;
            const std::size_t begin = end > c.window ? end - c.window : 0;
            const double expected =
                std::accumulate(stream.begin() + begin, stream.begin() + end, 0.0) / (end - begin);
            EXPECT_NEAR(a[k], expected, 1e-12);
            EXPECT_NEAR(b[k], a[k], 1e-12);
        }
    }
}

TEST(MovingAverageTest, ANotANumberStopsCountingOnceItHasLeftTheWindow) {
    MovingAverage filter(4, 1);
    std::vector<double> out;
    filter.process(std::vector<double>{1, NAN, 1, 1, 1, 1, 1, 1, 1}, out);
    EXPECT_TRUE(std::isnan(out[4]));
    EXPECT_EQ(out.back(), 1.0);
}

TEST(MovingAverageTest, TheControlKeepsItsHistoryUntilItsLengthsChange) {
    auto block = automation::makeRef<CMovingAverageCtrl>();
    block->setWindowLength(2);
    block->setDecimation(2);
    wire(*block);
    EventRecorder events(*block);
    block->setValueIn(doubles({2, 4, 6}));
    EXPECT_EQ(doublesOf(block->valueOut()), (std::vector<double>{3}));
    block->setValueIn(doubles({8}));
    EXPECT_EQ(doublesOf(block->valueOut()), (std::vector<double>{7})) << "6 and 8, across runs";
    block->setValueIn(Variant(10.0)); // one sample: no mean due yet, nothing passed on
    EXPECT_EQ(events.count(E::kDataReady), 2);
    EXPECT_EQ(events.count(E::kRunBlock), 3);
    block->setValueIn(Variant(20.0));
    EXPECT_EQ(block->valueOut().r8(), 15.0) << "a number in gives a number out";

    block->setWindowLength(3); // afresh
    block->setDecimation(1);
    block->setValueIn(doubles({9, 3}));
    EXPECT_EQ(doublesOf(block->valueOut()), (std::vector<double>{9, 6}));
    block->setWindowLength(3); // unchanged: the history stays
    block->setValueIn(doubles({0}));
    EXPECT_EQ(doublesOf(block->valueOut()), (std::vector<double>{4}));

    auto direct = automation::makeRef<CMovingAverageCtrl>();
    EXPECT_THROW(direct->setWindowLength(0), AutomationError);
    EXPECT_THROW(direct->setDecimation(CMovingAverageCtrl::kMaxLength + 1), AutomationError);
    EXPECT_EQ(direct->windowLength(), 8);
}

} // namespace
} // namespace korvex::testing
