/*
 * Moves a control's persistent state in and out of a property store. Loading, saving and resetting
 * all run exchangeFrame, which visits the version, the stock properties and then the control's own
 * properties, so the three cannot drift apart in names or order. The exchange object passed in
 * sets the direction, and follow-up work such as hooks, repainting or clearing the modified flag
 * comes after the exchange.
 */
#include "core/control/control_base.h"

#include "core/gfx/system_colors.h"

#include <cmath>

namespace korvex::control {

using persist::PropertyExchange;

namespace {

// The extent is stored in HIMETRIC (0.01 mm) as the container's documents keep it.
constexpr double kHimetricPerPixel = 2540.0 / 96.0;
constexpr std::int32_t kMaxExtentPixels = 32767;

// Rounds to the nearest unit, so whole pixels survive the trip through the store: 1 pixel gives
// 26, and 26 / 26.458 rounds back to 1. 96 pixels give exactly 2540.
std::int32_t toHimetric(int pixels) {
    return static_cast<std::int32_t>(std::lround(pixels * kHimetricPerPixel));
}

} // namespace

void ControlBase::exchangeStock(PropertyExchange& px) {
    std::int32_t extentX = toHimetric(extent_.cx);
    std::int32_t extentY = toHimetric(extent_.cy);
    const gfx::Size initial{class_.defaultWidthTwips / kTwipsPerPixel,
                            class_.defaultHeightTwips / kTwipsPerPixel};
    px.exchangeLong("_ExtentX", extentX, toHimetric(initial.cx));
    px.exchangeLong("_ExtentY", extentY, toHimetric(initial.cy));
    if (!px.isSaving()) {
        const long cx = std::lround(extentX / kHimetricPerPixel);
        const long cy = std::lround(extentY / kHimetricPerPixel);
        // Checked while still long and before extent_ is assigned, so a rejected value neither
        // gets narrowed to int nor replaces the current size.
        if (cx < 0 || cy < 0 || cx > kMaxExtentPixels || cy > kMaxExtentPixels)
            throw persist::PersistError("stored extent out of range");
        extent_ = {static_cast<int>(cx), static_cast<int>(cy)};
    }

    const unsigned stock = class_.stock;
    if (stock & kStockBackColor) px.exchangeColor("BackColor", backColor_, kButtonFaceReference);
    if (stock & kStockForeColor)
        px.exchangeColor("ForeColor", foreColor_, gfx::kOleSystemColorFlag | gfx::COLOR_BTNTEXT);
    if (stock & kStockCaption) px.exchangeString("Caption", caption_, std::string());
    if (stock & kStockFont) px.exchangeFont("Font", font_, gfx::FontDescription{});
    if (stock & kStockBorderStyle) px.exchangeShort("BorderStyle", borderStyle_, 0);
    if (stock & kStockEnabled) px.exchangeBool("Enabled", enabled_, true);
}

void ControlBase::exchangeFrame(PropertyExchange& px) {
    px.exchangeVersion(version_, kControlVersion);
    // A back colour equal to the current button face follows the system scheme from now on.
    if (backColor_ == gfx::sysColor(gfx::COLOR_BTNFACE)) backColor_ = kButtonFaceReference;
    // Must follow the colour replacement above, so that a save writes the system reference and not
    // the fixed colour.
    exchangeStock(px);
    exchangeProperties(px);
}

void ControlBase::load(persist::PropertyStore& store) {
    persist::loadAtomically(store, [this](PropertyExchange& px) { exchangeFrame(px); });
    afterLoad();
    if (window_ != nullptr) applyBorderStyle();
    invalidateControl();
}

void ControlBase::save(persist::PropertyStore& store) {
    persist::saveTo(store, [this](PropertyExchange& px) { exchangeFrame(px); });
    // Reached only when saveTo returns normally; an exception leaves the modified flag as it was.
    setModifiedFlag(false);
}

void ControlBase::resetState() {
    persist::resetAll([this](PropertyExchange& px) { exchangeFrame(px); });
    onReset();
    invalidateControl();
}

} // namespace korvex::control
