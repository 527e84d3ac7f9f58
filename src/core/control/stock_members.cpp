/*
 * Turns a control's stock property flags into dispatch-table rows bound to ControlBase, and reads
 * boolean arguments without normalising them. Property rows appear only for the flags that are
 * set, whereas the window handle and the three stock methods are added for every control.
 */
#include "core/automation/convert.h"
#include "core/automation/member_table.h"
#include "core/control/control_base.h"

namespace korvex::control {

using namespace automation;

std::vector<MemberInfo> stock::members(unsigned stockProperties, const std::string& foreColorHelp) {
    using C = ControlBase;
    MemberTable<C> table("stock", "");
    // The caption flag yields two rows over the same accessors: this hidden one at DISPID_VALUE,
    // which makes the caption the default member, and the visible Caption below.
    if (stockProperties & kStockCaption)
        table.property(DISPID_VALUE, "_Caption", types::kBstr, &C::caption, &C::setCaption)
            .hidden();
    if (stockProperties & kStockBackColor)
        table.property(DISPID_BACKCOLOR, "BackColor", types::kOleColor, &C::backColor,
                       &C::setBackColor);
    if (stockProperties & kStockForeColor)
        table.property(DISPID_FORECOLOR, "ForeColor", types::kOleColor, &C::foreColor,
                       &C::setForeColor, foreColorHelp);
    if (stockProperties & kStockCaption)
        table.property(DISPID_CAPTION, "Caption", types::kBstr, &C::caption, &C::setCaption);
    if (stockProperties & kStockFont)
        table.property(DISPID_FONT, "Font", types::kFont, &C::font,
                       [](C& c, Dispatch* font) { c.setFont(font); });
    if (stockProperties & kStockEnabled)
        table.property(DISPID_ENABLED, "Enabled", types::kBool, &C::enabled, &C::setEnabled);
    if (stockProperties & kStockBorderStyle)
        table.property(
            DISPID_BORDERSTYLE, "BorderStyle", types::named(types::kLong, "short"),
            [](C& c) { return static_cast<std::int32_t>(c.borderStyle()); },
            [](C& c, std::int32_t style) { c.setBorderStyle(style); });
    table.getter(DISPID_HWND, "hWnd", types::kHandle, &C::hWnd)
        .method(DISPID_DOCLICK, "DoClick", types::kVoid, {}, &C::doClick)
        .method(DISPID_REFRESH, "Refresh", types::kVoid, {}, &C::refresh)
        .method(DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox);
    return table.build().members();
}

// A VT_BOOL comes back with its stored bits, so a 1 stays 1 and does not become the automation
// true value of -1. Other types must convert to a short, otherwise the call throws a type
// mismatch. By-reference values are followed first.
std::int16_t rawBoolArgument(const Variant& value) {
    const Variant& v = value.deref();
    if (v.vt() == VT_BOOL) return v.boolRaw();
    if (std::optional<std::int16_t> n = toShort(v)) return *n;
    throw AutomationError(DISP_E_TYPEMISMATCH, "the value is not an automation boolean");
}

} // namespace korvex::control
