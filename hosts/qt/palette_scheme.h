#pragma once
// The system colour scheme a widget's palette stands for, and a scope that puts it in force.
//
// The scheme is process-wide in the core while each widget has its own palette (an
// application palette, a widget's own, a style sheet), so a ControlWidget puts its palette's
// scheme in force only while its control runs on its behalf (input, writes, painting) and
// restores the previous scheme afterwards. Everything else keeps seeing the process scheme.

#include "core/gfx/color.h"
#include "core/gfx/system_colors.h"

#include <array>

class QPalette;

namespace korvex::qt {

using SchemeColors = std::array<gfx::Color, gfx::kSysColorCount>;

// The scheme of `palette`: every entry a palette role stands for taken from its active group
// (grey text from its disabled group); the entries no role stands for (the desktop, the
// caption bars, the application workspace) keep the classic defaults.
SchemeColors schemeOf(const QPalette& palette);

class ScopedScheme {
public:
    explicit ScopedScheme(const SchemeColors& colors);
    ~ScopedScheme();
    ScopedScheme(const ScopedScheme&) = delete;
    ScopedScheme& operator=(const ScopedScheme&) = delete;

private:
    SchemeColors saved_;
};

} // namespace korvex::qt
