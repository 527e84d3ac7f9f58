#pragma once
// What a control asks of its container's dialogs and help: the requests passed to the hooks,
// and their constants.

#include "core/automation/dispatch.h"
#include "core/automation/ref.h"
#include "core/gfx/geometry.h"
#include "core/window/window_styles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::host {

using LocaleId = std::uint32_t;
inline constexpr LocaleId kDefaultLocale = 1033; // en-US, the locale without a container

// OleCreatePropertyFrame: a modal frame showing `pages` for `objects`.
struct PropertyFrameRequest {
    window::WindowHandle owner = window::kNoWindow;
    gfx::Point position{0, 0};
    std::string caption;
    std::vector<automation::Ref<automation::Dispatch>> objects;
    std::vector<std::string> pages; // the page classes, by ProgID or class identifier
    LocaleId locale = kDefaultLocale;
};

// A control's About dialog: its dialog resource, toolbox bitmap and lines of text.
struct AboutBoxRequest {
    int dialogId = 0;
    int bitmapId = 0;
    std::vector<std::string> lines;
};

enum HelpCommand : unsigned { HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_FINDER = 0x000B };

struct HelpRequest {
    std::string helpFile;
    unsigned command = HELP_CONTEXT;
    std::uint32_t context = 0;
};

enum MessageBoxFlags : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
};

enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned flags = MB_OK;
    std::uint32_t helpContext = 0;
};

} // namespace korvex::host
