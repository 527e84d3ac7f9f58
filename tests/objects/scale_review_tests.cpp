// The owner's review of a linear scale change: it sees the state the write would leave, and may
// correct it or refuse it before anything is stored.
#include "objects/linear_scale.h"

#include "object_test_support.h"

namespace korvex::objects {
namespace {

using namespace testing;

// Keeps the scale linear and refuses ranges shorter than `shortest`.
struct ReviewingOwner : RecordingOwner {
    int reviewScaleChange(automation::Dispatch* /*source*/, LinearScaleState& proposed) override {
        reviewed.push_back(proposed);
        proposed.log = false;
        if (proposed.range.maxValue - proposed.range.minValue < shortest) return 115;
        return 0;
    }
    float shortest = 1.0f;
    std::vector<LinearScaleState> reviewed;
};

TEST(ScaleReview, TheOwnerSeesTheStateTheWriteWouldLeave) {
    ReviewingOwner owner;
    CLinearScale scale(&owner);
    scale.setAll(0, 10, 2, 8, false, false);
    scale.setMinValue(5); // pushes the low alarm along
    ASSERT_EQ(owner.reviewed.size(), 2u);
    EXPECT_EQ(owner.reviewed.back().range, (ScaleRange{5, 10, 5, 8}));
    EXPECT_EQ(scale.range(), (ScaleRange{5, 10, 5, 8}));
}

TEST(ScaleReview, ARefusalStoresNothingAndReportsTheOwnersMessage) {
    ReviewingOwner owner;
    owner.shortest = 4.0f;
    CLinearScale scale(&owner);
    scale.setAll(0, 10, 2, 8, true, false);
    owner.take();
    const LinearScaleState before = scale.state();
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case writes[] = {
        {"MinValue", [&] { scale.setMinValue(7.5f); }},
        {"MaxValue", [&] { scale.setMaxValue(3.0f); }},
        {"SetAll", [&] { EXPECT_EQ(scale.setAll(0, 2, 0, 2, false, false), 115); }},
    };
    for (const Case& c : writes) {
        SCOPED_TRACE(c.what);
        c.write();
        EXPECT_EQ(scale.state(), before);
        EXPECT_EQ(owner.take(), refused(115));
    }
    // The scale's own rules come first: the owner is not asked about a write they refuse.
    const std::size_t asked = owner.reviewed.size();
    scale.setLowAlarmValue(9.0f); // above the high limit: 104
    EXPECT_EQ(owner.take(), refused(kMessageScaleLimits));
    EXPECT_EQ(owner.reviewed.size(), asked);
}

TEST(ScaleReview, ACorrectionIsStoredWithOneNotification) {
    ReviewingOwner owner;
    CLinearScale scale(&owner);
    scale.setAll(2, 500, 2, 500, false, false);
    owner.take();
    scale.setLog(true);
    EXPECT_FALSE(scale.log()) << "the owner kept the scale linear";
    EXPECT_EQ(scale.range(), (ScaleRange{1, 1000, 2, 500})) << "the ends as Log snapped them";
    EXPECT_EQ(owner.take(), changed(kScaleChanged));
}

} // namespace
} // namespace korvex::objects
