// korvex demo [-o FILE.png]: a panel of every control in the module, in telling states, each
// with a caption. A control joins the panel with one line in kDemoTiles; a class without a
// line is shown once with its defaults.
#include "commands.h"
#include "control_session.h"

#include "core/gfx/font.h"
#include "core/gfx/png.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/registry/class_table.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace korvex::cli {
namespace {

struct DemoTile {
    const char* progId;
    const char* caption;
    std::vector<Setting> settings;
    gfx::Size size; // empty: the control's own size
};

const std::vector<DemoTile>& demoTiles() {
    static const std::vector<DemoTile> tiles = {
        {"KORVEX.LedCtrl", "Led off", {}, {48, 48}},
        {"KORVEX.LedCtrl", "Led on", {{"Value", "1"}}, {48, 48}},
        {"KORVEX.LedCtrl",
         "Green, labelled",
         {{"ColorOn", "65280"},
          {"ColorOff", "16384"},
          {"Value", "1"},
          {"OnLabel.Text", "ON"},
          {"OnLabel.Color", "16777215"}},
         {56, 56}},
        {"KORVEX.LedCtrl",
         "Rectangle",
         {{"Style", "1"}, {"Value", "1"}, {"OnLabel.Text", "RUN"}, {"OnLabel.Color", "16777215"}},
         {64, 32}},
        {"KORVEX.LedCtrl",
         "Sunken, captioned",
         {{"BorderStyle", "2"}, {"Caption", "Pump"}, {"Value", "1"}},
         {56, 68}},
        {"KORVEX.LedCtrl",
         "Three-D border",
         {{"BorderStyle", "4"}, {"ColorOn", "65535"}, {"Value", "1"}},
         {56, 56}},
        {"KORVEX.LedCtrl",
         "White bezel",
         {{"BackColor", "16777215"}, {"ColorOn", "16711680"}, {"Value", "1"}},
         {48, 48}},
        {"KORVEX.ToggleSwitchCtrl", "Switch off", {{"OffLabel.Text", "OFF"}}, {}},
        {"KORVEX.ToggleSwitchCtrl",
         "Switch on, captioned",
         {{"Caption", "&Pump"}, {"ColorOn", "255"}, {"Value", "1"}, {"OnLabel.Text", "ON"}},
         {44, 76}},
        {"KORVEX.ToggleSwitchCtrl",
         "Horizontal on",
         {{"Style", "1"}, {"ColorOn", "16711680"}, {"Value", "1"}, {"OnLabel.Text", "ON"}},
         {80, 44}},
        {"KORVEX.ToggleSwitchCtrl",
         "Horizontal off",
         {{"Style", "1"}, {"OffLabel.Text", "OFF"}},
         {80, 44}},
        {"KORVEX.ToggleSwitchCtrl",
         "Switch disabled",
         {{"Caption", "Heater"}, {"Enabled", "0"}},
         {44, 76}},
        {"KORVEX.DVMCtrl", "DVM in range", {{"Value", "1.5"}}, {}},
        {"KORVEX.DVMCtrl",
         "DVM low alarm",
         {{"LowAlarmColor", "128"}, {"LowAlarmMessage", "LOW SUPPLY"}, {"Value", "-11"}},
         {131, 78}},
        {"KORVEX.DVMCtrl", "DVM 3 1/2, negative", {{"Value", "-1.234"}}, {}},
        {"KORVEX.DVMCtrl",
         "DVM 6 1/2, negative",
         {{"Resolution", "6"}, {"Value", "-12.34567"}, {"Unit", "mA"}},
         {200, 62}},
        {"KORVEX.DVMCtrl",
         "DVM captioned, high",
         {{"Caption", "Output"}, {"HighAlarmColor", "32768"}, {"HighAlarmMessage", "HIGH"},
          {"ForeColor", "65535"}, {"Value", "12.5"}},
         {131, 90}},
        {"KORVEX.ThreeDframeCtrl", "Frame, top left, bump",
         {{"Caption", "Group"}, {"CaptionPosition", "0"}, {"InsideBorder", "1"}}, {120, 80}},
        {"KORVEX.ThreeDframeCtrl", "Top center, etched",
         {{"Caption", "Group"}, {"CaptionPosition", "1"}, {"InsideBorder", "2"}}, {120, 80}},
        {"KORVEX.ThreeDframeCtrl", "Top right, raised",
         {{"Caption", "Group"}, {"CaptionPosition", "2"}, {"InsideBorder", "3"}}, {120, 80}},
        {"KORVEX.ThreeDframeCtrl", "Bottom left, sunken",
         {{"Caption", "Group"}, {"CaptionPosition", "3"}, {"InsideBorder", "4"}}, {120, 80}},
        {"KORVEX.ThreeDframeCtrl", "Bottom center, none",
         {{"Caption", "Group"}, {"CaptionPosition", "4"}}, {120, 80}},
        {"KORVEX.ThreeDframeCtrl", "Bottom right, etched",
         {{"Caption", "Group"}, {"CaptionPosition", "5"}, {"InsideBorder", "2"},
          {"ForeColor", "8388608"}}, {120, 80}},
    };
    return tiles;
}

constexpr int kMargin = 16;
constexpr int kGap = 20;
constexpr int kCaptionHeight = 18;
constexpr int kColumns = 4;
constexpr int kTitleHeight = 28;

struct RenderedTile {
    std::string caption;
    gfx::Bitmap picture;
};

RenderedTile renderTile(const DemoTile& tile) {
    ControlSession session(tile.progId, false);
    for (const Setting& s : tile.settings)
        session.apply(s);
    return {tile.caption, session.renderInWindow(tile.size)};
}

std::vector<RenderedTile> renderAll() {
    std::vector<RenderedTile> tiles;
    std::set<std::string> shown;
    const registry::ClassTable& table = registry::ClassTable::instance();
    for (const DemoTile& tile : demoTiles()) {
        if (table.find(tile.progId) == nullptr) continue;
        tiles.push_back(renderTile(tile));
        shown.insert(table.find(tile.progId)->progId);
    }
    for (const registry::ClassInfo* info : table.classes())
        if (!shown.count(info->progId))
            tiles.push_back(renderTile({info->progId.c_str(), info->className.c_str(), {}, {}}));
    return tiles;
}

gfx::Bitmap composePanel(const std::vector<RenderedTile>& tiles) {
    using namespace gfx;
    int cellWidth = 96;
    int cellHeight = 0;
    for (const RenderedTile& t : tiles) {
        cellWidth = std::max(cellWidth, t.picture.width());
        cellHeight = std::max(cellHeight, t.picture.height());
    }
    cellHeight += kCaptionHeight;
    const int columns = std::max(1, std::min<int>(kColumns, static_cast<int>(tiles.size())));
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    const int width = 2 * kMargin + columns * cellWidth + (columns - 1) * kGap;
    const int height =
        2 * kMargin + kTitleHeight + rows * cellHeight + std::max(0, rows - 1) * kGap;

    Bitmap panel(width, std::max(height, 2 * kMargin + kTitleHeight));
    Surface surface(panel);
    surface.fillRect(panel.bounds(), createSolidBrush(sysColor(COLOR_BTNFACE)));
    surface.setBkMode(TRANSPARENT);
    surface.setTextColor(sysColor(COLOR_BTNTEXT));
    surface.selectFont(Font::create(FontDescription{"Arial", 12.0, 700}));
    surface.drawText("Korvex controls",
                     Rect{kMargin, kMargin, width - kMargin, kMargin + kTitleHeight},
                     DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    surface.selectFont(Font::create(FontDescription{}));

    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const int x = kMargin + col * (cellWidth + kGap);
        const int y = kMargin + kTitleHeight + row * (cellHeight + kGap);
        const Bitmap& picture = tiles[i].picture;
        Bitmap copy = picture;
        Surface source(copy);
        const int px = x + (cellWidth - picture.width()) / 2;
        const int py = y + (cellHeight - kCaptionHeight - picture.height()) / 2;
        surface.bitBlt(px, py, picture.width(), picture.height(), source, 0, 0, SRCCOPY);
        surface.drawText(tiles[i].caption,
                         Rect{x, y + cellHeight - kCaptionHeight, x + cellWidth, y + cellHeight},
                         DT_CENTER | DT_SINGLELINE | DT_BOTTOM);
    }
    return panel;
}

} // namespace

int runDemo(const Arguments& args) {
    std::string output = "demo.png";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
            output = args[++i];
        } else {
            std::fprintf(stderr, "korvex demo: unexpected argument \"%s\"\n", args[i].c_str());
            return 2;
        }
    }
    try {
        const gfx::Bitmap panel = composePanel(renderAll());
        if (!gfx::writePng(panel, output)) throw CommandError{"cannot write " + output};
        std::printf("wrote %s (%d x %d)\n", output.c_str(), panel.width(), panel.height());
        return 0;
    } catch (const CommandError& e) {
        std::fprintf(stderr, "korvex demo: %s\n", e.message.c_str());
        return 1;
    }
}

} // namespace korvex::cli
