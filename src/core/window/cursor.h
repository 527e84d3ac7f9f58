#pragma once
// A mouse cursor, known by its resource name and hot spot. The desktop shows the current one;
// the picture, where there is one, belongs to the resources that name it.

#include "core/gfx/geometry.h"

#include <string>

namespace korvex::window {

struct Cursor {
    std::string name; // "IDC_ARROW", or a module cursor resource such as "presscursor"
    gfx::Point hotSpot;

    static Cursor arrow() { return {"IDC_ARROW", {0, 0}}; }
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

} // namespace korvex::window
