/*
 * Turns a selection of controls into a property frame and, on request, into a picture of one page.
 * The selection becomes a request, the request a frame, and the frame goes to the renderer once
 * the wanted page is active.
 */
#include "pages/control_pages.h"

#include "pages/page_renderer.h"
#include "resources/string_table.h"

namespace korvex::pages {

host::PropertyFrameRequest
propertyFrameRequest(std::span<const automation::Ref<control::ControlBase>> controls) {
    host::PropertyFrameRequest request;
    // With nothing selected the request stays at its defaults; the code below reads the front
    // element and needs at least one control.
    if (controls.empty()) return request;
    const control::ControlBase& first = *controls.front();
    request.caption = std::string(resources::loadString(first.controlClass().userTypeNameId));
    request.pages = first.propertyPages();
    for (const auto& control : controls)
        request.objects.emplace_back(control.get());
    return request;
}

std::unique_ptr<PropertyFrame>
openPropertyFrame(std::span<const automation::Ref<control::ControlBase>> controls,
                  host::Container* container, DialogAnswers answers) {
    return std::make_unique<PropertyFrame>(propertyFrameRequest(controls), container,
                                           std::move(answers));
}

std::optional<gfx::Bitmap> renderControlPage(control::ControlBase& control, std::size_t index,
                                             host::Container* container) {
    const automation::Ref<control::ControlBase> selected[] = {automation::Ref(&control)};
    const std::unique_ptr<PropertyFrame> frame = openPropertyFrame(selected, container);
    // Tested before activation: with 3 pages, index 2 is the last one accepted and 3 gives
    // nullopt.
    if (index >= frame->pageCount()) return std::nullopt;
    frame->activatePage(index);
    return renderFrame(*frame);
}

} // namespace korvex::pages
