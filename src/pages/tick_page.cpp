/*
 * Edits the major and minor ticks of the first selected object, each a sub-object with its own
 * count, pen width and colour. The page joins ScalePageRegistry when its dialog is initialised and
 * leaves it on destruction. Applying posts a refresh there only if the major count differs from
 * the one last loaded or applied.
 */
#include "pages/tick_page.h"

#include "pages/object_access.h"
#include "pages/page_registry.h"

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kScale = 1, kMajorTick = 2, kMinorTick = 3;
constexpr DispId kPenWidth = 2, kPenColor = 3, kNumOfTicks = 4;

// A linear scale (it has "Log") in logarithmic mode: its tick counts are fixed by the decades.
bool logarithmicScale(Dispatch& control) {
    // The name is looked up first, so a scale without "Log" counts as not logarithmic and the
    // property is never read from it.
    Ref<Dispatch> scale = subObject(control, kScale);
    return scale->idOfName("Log").has_value() && readBool(*scale, "Log");
}

} // namespace

CTickPropPage::CTickPropPage() : PropertyPage("CTickPropPage", kCapTicks, tickDialog()) {}

CTickPropPage::~CTickPropPage() {
    // The registry is given this pointer in onInitDialog, so it has to be withdrawn before the
    // page is gone.
    ScalePageRegistry::instance().remove(this);
}

void CTickPropPage::onInitDialog() {
    ScalePageRegistry::instance().add(this);
    for (int id : {kIdMajorWidth, kIdMinorWidth})
        setEntries(id, {"1", "2", "3", "4"});
    // The spin buttons stop at 64, while onApply takes typed counts up to 255, which fit the three
    // characters allowed below.
    for (int id : {kIdMajorSpin, kIdMinorSpin}) {
        fieldRef(id).rangeMin = 0;
        fieldRef(id).rangeMax = 64;
    }
    setLimit(kIdMajorCount, 3);
    setLimit(kIdMinorCount, 3);
}

void CTickPropPage::onLoad() {
    Dispatch& control = *firstObject();
    const auto loadTick = [&](DispId tickId, int countId, int widthId, int colorId) {
        Ref<Dispatch> tick = subObject(control, tickId);
        showText(countId, std::to_string(readLong(*tick, kNumOfTicks)));
        // Widths start at 1 and list indices at 0, so width 3 selects index 2; storeTick adds the
        // 1 back.
        showSelection(widthId, readLong(*tick, kPenWidth) - 1);
        loadColor(colorId, readColor(*tick, kPenColor));
    };
    loadTick(kMajorTick, kIdMajorCount, kIdMajorWidth, kIdMajorColor);
    loadTick(kMinorTick, kIdMinorCount, kIdMinorWidth, kIdMinorColor);
    appliedMajorCount_ = std::stoi(field(kIdMajorCount).text);
    const bool log = logarithmicScale(control);
    // A disabled field refuses user input, but onApply still parses and writes back the count it
    // shows.
    enable(kIdMajorCount, !log);
    enable(kIdMinorCount, !log);
}

bool CTickPropPage::onApply() {
    Dispatch& control = *firstObject();
    // Both counts are parsed before anything is written, so a malformed one leaves both ticks
    // untouched.
    const std::optional<int> major = intField(kIdMajorCount, 0, 255);
    if (!major) return false;
    const std::optional<int> minor = intField(kIdMinorCount, 0, 255);
    if (!minor) return false;
    const auto storeTick = [&](DispId tickId, int count, int widthId, int colorId) {
        Ref<Dispatch> tick = subObject(control, tickId);
        tick->put(kNumOfTicks, static_cast<std::int16_t>(count));
        if (field(widthId).selection >= 0)
            tick->put(kPenWidth, static_cast<std::int16_t>(field(widthId).selection + 1));
        tick->put(kPenColor, colorOf(colorId));
    };
    storeTick(kMajorTick, *major, kIdMajorWidth, kIdMajorColor);
    storeTick(kMinorTick, *minor, kIdMinorWidth, kIdMinorColor);
    if (*major != appliedMajorCount_) {
        appliedMajorCount_ = *major;
        ScalePageRegistry::instance().postRefresh(0, kRefreshFromTicks);
    }
    return true;
}

} // namespace korvex::pages
