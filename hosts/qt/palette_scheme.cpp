/*
 * Translates a Qt palette into the core's table of system colours and swaps such a table in and
 * out. schemeOf computes a table without touching the process-wide one; ScopedScheme writes it
 * there through setSysColor and puts the former colours back when it is destroyed.
 */
#include "qt/palette_scheme.h"

#include <QPalette>

namespace korvex::qt {

using namespace gfx;

namespace {

Color colorOf(const QColor& c) {
    return rgb(c.red(), c.green(), c.blue());
}

} // namespace

SchemeColors schemeOf(const QPalette& palette) {
    SchemeColors colors{};
    // Defaults go in first, so an index missing from the role table below still holds a colour.
    for (int i = 0; i < kSysColorCount; ++i)
        colors[i] = defaultSysColor(i);
    const auto role = [&palette](QPalette::ColorRole r) {
        return colorOf(palette.color(QPalette::Active, r));
    };
    const struct {
        int index;
        QPalette::ColorRole role;
    } roles[] = {
        {COLOR_SCROLLBAR, QPalette::Mid},        {COLOR_MENU, QPalette::Window},
        {COLOR_WINDOW, QPalette::Base},          {COLOR_WINDOWFRAME, QPalette::Shadow},
        {COLOR_MENUTEXT, QPalette::WindowText},  {COLOR_WINDOWTEXT, QPalette::WindowText},
        {COLOR_ACTIVEBORDER, QPalette::Window},  {COLOR_INACTIVEBORDER, QPalette::Window},
        {COLOR_HIGHLIGHT, QPalette::Highlight},  {COLOR_HIGHLIGHTTEXT, QPalette::HighlightedText},
        {COLOR_BTNFACE, QPalette::Button},       {COLOR_BTNSHADOW, QPalette::Dark},
        {COLOR_BTNTEXT, QPalette::ButtonText},   {COLOR_BTNHIGHLIGHT, QPalette::Light},
        {COLOR_3DDKSHADOW, QPalette::Shadow},    {COLOR_3DLIGHT, QPalette::Midlight},
        {COLOR_INFOTEXT, QPalette::ToolTipText}, {COLOR_INFOBK, QPalette::ToolTipBase},
        {COLOR_HOTLIGHT, QPalette::Link},        {COLOR_MENUHILIGHT, QPalette::Highlight},
        {COLOR_MENUBAR, QPalette::Window},
    };
    for (const auto& [index, r] : roles)
        colors[index] = role(r);
    colors[COLOR_GRAYTEXT] = colorOf(palette.color(QPalette::Disabled, QPalette::WindowText));
    return colors;
}

ScopedScheme::ScopedScheme(const SchemeColors& colors) {
    for (int i = 0; i < kSysColorCount; ++i) {
        // Each former colour is read before it is overwritten. Nested scopes unwind to the
        // outermost colours as long as the inner one ends first, as local variables do.
        saved_[i] = sysColor(i);
        setSysColor(i, colors[i]);
    }
}

ScopedScheme::~ScopedScheme() {
    for (int i = 0; i < kSysColorCount; ++i)
        setSysColor(i, saved_[i]);
}

} // namespace korvex::qt
