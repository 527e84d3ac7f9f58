// korvex demo [-o FILE.png]: a panel of every control in the module, in telling states, each
// with a caption. A control joins the panel with one line in demoTiles(); a class without a
// line is shown once with its defaults.
#include "commands.h"
#include "control_session.h"
#include "demo_tiles.h"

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
