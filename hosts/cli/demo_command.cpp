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

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

namespace korvex::cli {
namespace {

struct DemoTile {
    const char* progId;
    const char* caption;
    std::vector<Setting> settings;
    gfx::Size size; // empty: the control's own size
    bool designMode = false;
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
        {"KORVEX.BarMeterCtrl", "Bar meter", {{"Pointer(0).Value", "4.2"}}, {}},
        {"KORVEX.BarMeterCtrl",
         "Horizontal, high alarm",
         {{"Caption", "Level"}, {"LowAlarm", "-6"}, {"HighAlarm", "6"},
          {"Pointer(0).Value", "7.5"}, {"Pointer(0).ShowValue", "1"}},
         {200, 80}},
        {"KORVEX.BarMeterCtrl",
         "Log scale, two bars",
         {{"LinearScale.MinValue", "1"}, {"LinearScale.MaxValue", "1000"},
          {"LinearScale.Log", "1"}, {"Pointer(0).Value", "300"}, {"Pointer(1).Visible", "1"},
          {"Pointer(1).Value", "20"}, {"Pointer(1).Color", "32768"}},
         {90, 180}},
        {"KORVEX.sliderCtrl", "Slider", {{"Pointer.Style", "2"}, {"Pointer.Value", "6"}}, {53, 164}},
        {"KORVEX.sliderCtrl",
         "Horizontal slider, fill",
         {{"Pointer.Style", "3"}, {"Pointer.Value", "4"}},
         {200, 60}},
        {"KORVEX.KnobCtrl", "Knob", {{"Pointer.Value", "3"}}, {97, 97}},
        {"KORVEX.KnobCtrl", "Red face", {{"FaceColor", "255"}, {"Pointer.Value", "7"}}, {97, 97}},
        {"KORVEX.AnalogMeterCtrl", "Analog meter", {{"Pointer(0).Value", "3.5"}}, {}},
        {"KORVEX.AnalogMeterCtrl",
         "Three-quarter dial",
         {{"CircularScale.MinAngle", "225"}, {"CircularScale.MaxAngle", "-45"},
          {"MajorTick.LabelUnit", "V"}, {"Pointer(0).Value", "-7"}},
         {160, 150}},
        {"KORVEX.AnalogMeterCtrl",
         "Captioned, two needles",
         {{"Caption", "Pressure"}, {"Pointer(0).Value", "2"}, {"Pointer(1).Visible", "1"},
          {"Pointer(1).Value", "8"}, {"Pointer(1).Color", "16711680"}},
         {160, 150}},
        {"KORVEX.GraphCtrl.1",
         "Graph, design-mode samples",
         {{"Caption", "Graph"}, {"YAxis(0).LinearScale.MaxValue", "-6"}, {"Plot(0).Visible", "1"},
          {"Plot(1).Visible", "1"}, {"Plot(1).Color", "32768"}, {"Plot(2).Visible", "1"},
          {"Plot(2).Color", "16711680"}},
         {211, 183},
         true},
        {"KORVEX.ScopeCtrl.1", "Scope", {{"Caption", "Scope"}}, {217, 147}},
        {"KORVEX.StripChartCtrl.1",
         "StripChart",
         {{"Caption", "StripChart"}, {"XAxis.ShowMajorGrid", "1"}},
         {217, 147}},
        {"KORVEX.GraphCtrl.1", "Graph, empty", {}, {211, 183}},
        {"KORVEX.FIRFilterCtrl", "FIR filter", {{"Type", "2"}}, {32, 32}},
        {"KVX.FFTCtrl.1", "FFT", {}, {32, 32}},
        {"KVX.StatisticsCtrl.1", "Statistics", {}, {32, 32}},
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
    ControlSession session(tile.progId, tile.designMode);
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
    const int columns = std::max(1, std::min<int>(kColumns, static_cast<int>(tiles.size())));
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    // Columns share one width; each row is as tall as its tallest picture.
    int cellWidth = 96;
    std::vector<int> rowHeight(static_cast<std::size_t>(rows), 0);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        cellWidth = std::max(cellWidth, tiles[i].picture.width());
        int& h = rowHeight[i / static_cast<std::size_t>(columns)];
        h = std::max(h, tiles[i].picture.height() + kCaptionHeight);
    }
    std::vector<int> rowTop(static_cast<std::size_t>(rows), kMargin + kTitleHeight);
    for (int r = 1; r < rows; ++r)
        rowTop[r] = rowTop[r - 1] + rowHeight[r - 1] + kGap;
    const int width = 2 * kMargin + columns * cellWidth + (columns - 1) * kGap;
    const int height = rows ? rowTop.back() + rowHeight.back() + kMargin : 2 * kMargin + kTitleHeight;

    Bitmap panel(width, height);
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
        const std::size_t row = i / static_cast<std::size_t>(columns);
        const int x = kMargin + col * (cellWidth + kGap);
        const int y = rowTop[row];
        const int cellHeight = rowHeight[row];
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

void addDemoCommand(CLI::App& app, int& status) {
    CLI::App* command = app.add_subcommand(
        "demo", "Draw a panel of every control in telling states into a PNG file.");
    auto output = std::make_shared<std::string>("demo.png");
    command->add_option("-o,--output", *output, "Picture to write (PNG)")
        ->type_name("FILE")
        ->capture_default_str();
    command->callback([&status, output] {
        status = runCommand("demo", [&] {
            const gfx::Bitmap panel = composePanel(renderAll());
            const std::vector<std::uint8_t> png = gfx::encodePng(panel);
            if (png.empty()) throw CommandError{"cannot encode the panel picture"};
            writeOutputFile(*output, png);
            std::printf("wrote %s (%d x %d)\n", output->c_str(), panel.width(), panel.height());
        });
    });
}

} // namespace korvex::cli
