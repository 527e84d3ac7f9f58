#pragma once
// What a page asks of the frame that shows it: message boxes, help, and the standard colour
// and font dialogs. The headless frame answers them through the container and settable
// dialog answers.

#include "core/gfx/color.h"
#include "core/gfx/font.h"
#include "core/host/container_requests.h"

#include <optional>

namespace korvex::pages {

// The font dialog's state: the chosen font and the colour of its effects.
struct FontChoice {
    gfx::LogFont logFont;
    gfx::Color color = 0;
};

class PageSite {
public:
    virtual ~PageSite() = default;
    virtual int messageBox(const host::MessageBoxRequest& request) = 0;
    virtual bool showHelp(const host::HelpRequest& request) = 0;
    // The colour dialog (full open) initialised with `initial`; nothing when cancelled.
    virtual std::optional<gfx::Color> chooseColor(gfx::Color initial) = 0;
    // The font dialog (screen fonts, effects) initialised with `initial`; nothing when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
};

} // namespace korvex::pages
