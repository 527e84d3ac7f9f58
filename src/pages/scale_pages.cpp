/*
 * Moves a gauge's scale settings between edit fields and the scale, which both pages fetch anew
 * from the first selected object on every load and apply, so an object must be set by then.
 * Applying parses the two limits, tests them against the alarm limits, writes them and posts a
 * refresh through ScalePageRegistry with a code that tells which page sent it.
 */
#include "pages/scale_pages.h"

#include "pages/object_access.h"
#include "pages/page_registry.h"
#include "resources/string_table.h"

namespace korvex::pages {

using namespace resources;

namespace {

// An id holds only for the object it is sent to: kScale goes to the control, the others to its
// scale, where 3 is the direction on a round scale but the inverted flag on a straight one.
constexpr DispId kScale = 1;
constexpr DispId kMinValue = 1, kMaxValue = 2, kDirection = 3, kLowAlarm = 4, kHighAlarm = 5;
constexpr DispId kInverted = 3, kLog = 9;
constexpr DispId kMinAngle = 9, kMaxAngle = 10;

// Min < Max and Min <= low alarm <= high alarm <= Max.
bool rangeHoldsAlarms(Dispatch& scale, float min, float max) {
    // The alarms are read from the scale itself: with alarms at 20 and 80, a range of 0 to 100
    // passes and 30 to 100 is refused.
    const float low = readFloat(scale, kLowAlarm);
    const float high = readFloat(scale, kHighAlarm);
    return min < max && min <= low && high <= max;
}

} // namespace

CCircScalePropPage::CCircScalePropPage()
    : PropertyPage("CCircScalePropPage", kCapScale, circularScaleDialog()) {}

void CCircScalePropPage::onInitDialog() {
    // The entry order matters, because the selected index is itself the value stored in
    // kDirection.
    setEntries(kIdRotation, {"Clockwise", "Anti clockwise"});
}

void CCircScalePropPage::onLoad() {
    Ref<Dispatch> scale = subObject(*firstObject(), kScale);
    showText(kIdMin, floatText(readFloat(*scale, kMinValue)));
    showText(kIdMax, floatText(readFloat(*scale, kMaxValue)));
    showSelection(kIdRotation, readLong(*scale, kDirection));
    showText(kIdFromAngle, std::to_string(readLong(*scale, kMinAngle)));
    showText(kIdToAngle, std::to_string(readLong(*scale, kMaxAngle)));
}

bool CCircScalePropPage::onApply() {
    Ref<Dispatch> scale = subObject(*firstObject(), kScale);
    const std::optional<float> min = floatField(kIdMin);
    if (!min) return false;
    const std::optional<float> max = floatField(kIdMax);
    if (!max) return false;
    if (!rangeHoldsAlarms(*scale, *min, *max)) return fail(kMsgScaleLimits, kIdMin);
    writeRange(*scale, kMinValue, kMaxValue, *min, *max);
    ScalePageRegistry::instance().postRefresh(0, kRefreshFromCircularScale);
    // A negative selection means that no entry is chosen, and the stored direction is then left
    // alone.
    if (field(kIdRotation).selection >= 0)
        scale->put(kDirection, static_cast<std::int16_t>(field(kIdRotation).selection));

    const std::optional<int> from = intField(kIdFromAngle, -32768, 32767);
    if (!from) return false;
    const std::optional<int> to = intField(kIdToAngle, -32768, 32767);
    if (!to) return false;
    // The remainder keeps the sign of its operand, hence the second step: -45 becomes 315. As 360
    // becomes 0, the angles 0 and 360 count as equal below.
    const auto reduce = [](int a) { return ((a % 360) + 360) % 360; };
    const int minAngle = reduce(*from);
    const int maxAngle = reduce(*to);
    if (minAngle == maxAngle) return fail(kMsgAngles, kIdFromAngle);
    // Through an angle next to the new maximum, so that the two are never equal in between;
    // one further on when the current maximum sits there already.
    int step = reduce(maxAngle + 1);
    if (step == readLong(*scale, kMaxAngle)) step = reduce(maxAngle + 2);
    // Going from 0/90 to 90/0, the stored pairs are 1/90, 1/0 and 90/0; writing the new minimum at
    // once would give 90/90.
    scale->put(kMinAngle, static_cast<std::int16_t>(step));
    scale->put(kMaxAngle, static_cast<std::int16_t>(maxAngle));
    scale->put(kMinAngle, static_cast<std::int16_t>(minAngle));
    return true;
}

CLinScalePropPage::CLinScalePropPage()
    : PropertyPage("CLinScalePropPage", kCapScale, linearScaleDialog()) {}

void CLinScalePropPage::onLoad() {
    Ref<Dispatch> scale = subObject(*firstObject(), kScale);
    showText(kIdMin, floatText(readFloat(*scale, kMinValue)));
    showText(kIdMax, floatText(readFloat(*scale, kMaxValue)));
    showCheck(kIdInverted, readBool(*scale, kInverted));
    showCheck(kIdLog, readBool(*scale, kLog));
}

bool CLinScalePropPage::onApply() {
    Ref<Dispatch> scale = subObject(*firstObject(), kScale);
    const std::optional<float> min = floatField(kIdMin);
    if (!min) return false;
    const std::optional<float> max = floatField(kIdMax);
    if (!max) return false;
    const bool log = field(kIdLog).checked;
    if (!rangeHoldsAlarms(*scale, *min, *max)) return fail(kMsgScaleLimits, kIdMin);
    // A logarithm needs limits above zero. This is tested ahead of the first write, so a refusal
    // leaves the scale unchanged.
    if (log && (*min <= 0.0f || *max <= 0.0f)) return fail(kMsgLogScale, kIdMin);
    writeRange(*scale, kMinValue, kMaxValue, *min, *max);
    scale->put(kInverted, field(kIdInverted).checked);
    scale->put(kLog, log);
    ScalePageRegistry::instance().postRefresh(log ? 1 : 0, kRefreshFromLinearScale);
    return true;
}

} // namespace korvex::pages
