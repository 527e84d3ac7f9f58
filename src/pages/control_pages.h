#pragma once
// A control's property frame as ShowPropertyPages opens it (its caption and page list, for the
// selected controls), without the container's modal frame: for hosts that script the pages, and
// the picture of one page in its frame.

#include "core/control/control_base.h"
#include "core/gfx/bitmap.h"
#include "pages/property_frame.h"

#include <memory>
#include <optional>
#include <span>

namespace korvex::pages {

// The request ShowPropertyPages makes for `controls` (the first one's caption and page list).
host::PropertyFrameRequest
propertyFrameRequest(std::span<const automation::Ref<control::ControlBase>> controls);

// A frame on `controls` with their pages, the first one active. `container` (may be null)
// shows its message boxes and help.
std::unique_ptr<PropertyFrame>
openPropertyFrame(std::span<const automation::Ref<control::ControlBase>> controls,
                  host::Container* container, DialogAnswers answers = {});

// The control's frame with page `index` (0 = the first tab) active; nullopt when it has no such
// page.
std::optional<gfx::Bitmap> renderControlPage(control::ControlBase& control, std::size_t index,
                                             host::Container* container = nullptr);

} // namespace korvex::pages
