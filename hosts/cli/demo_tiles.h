#pragma once
// The demo panel's tiles: each control in a telling state, with its caption. `korvex demo`
// renders them and korvex-view shows them live; a control joins with one line in
// demoTiles() (demo_tiles.cpp).

#include "control_session.h"

#include "core/gfx/geometry.h"

#include <vector>

namespace korvex::cli {

struct DemoTile {
    const char* progId;
    const char* caption;
    std::vector<Setting> settings;
    gfx::Size size; // empty: the control's own size
    bool designMode = false;
};

const std::vector<DemoTile>& demoTiles();

} // namespace korvex::cli
