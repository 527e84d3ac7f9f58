#pragma once
// A control created by ProgID in a headless container, with settings applied by name, ready
// to paint: what both `korvex render` and `korvex demo` do per control.

#include "commands.h"

#include "core/automation/dispatch.h"
#include "core/control/control_base.h"
#include "core/gfx/bitmap.h"
#include "core/host/headless_container.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex::cli {

using Setting = std::pair<std::string, std::string>; // dotted name, value text

// "0x80020006 Unknown name." style text of a failed call.
std::string describeFailure(const automation::InvokeResult& result);

class ControlSession {
public:
    // Throws CommandError for an unknown ProgID.
    ControlSession(std::string_view progId, bool designMode, std::string displayName = "Control1");

    control::ControlBase& control() { return *control_; }
    // Writes one setting through the dispatch interface (the value as a BSTR); throws
    // CommandError with the automation error.
    void apply(const Setting& setting);
    // Replaces every property with stored data: a property bag (JSON text) or the positional
    // stream's bytes. Throws CommandError naming `source` when the data cannot be loaded.
    void loadBag(std::string_view json, const std::string& source);
    void loadStream(std::string_view bytes, const std::string& source);
    // The control's properties in either store form.
    std::string saveBag();
    std::vector<std::uint8_t> saveStream();
    // The paint frame into a bitmap of `size` (the control's extent when empty).
    gfx::Bitmap render(gfx::Size size = {});
    // The control in a window of `size` on a desktop of its own, composited with the window's
    // frame (so that border styles show).
    gfx::Bitmap renderInWindow(gfx::Size size = {});

private:
    host::HeadlessContainer container_;
    std::shared_ptr<host::Site> site_;
    automation::Ref<control::ControlBase> control_;
};

} // namespace korvex::cli
