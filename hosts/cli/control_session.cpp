/*
 * Creates a control by ProgID, places it on a site in a headless container, and lets a command
 * set, load, save and paint it. The constructor leaves the control sited and reset, so the other
 * methods can use it without checks. Failures of creation, settings and loading come out as
 * CommandError, with text ready to print.
 */
#include "control_session.h"

#include "core/control/offscreen_render.h"
#include "core/control/property_path.h"
#include "core/control/system_messages.h"
#include "core/gfx/system_colors.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/registry/class_table.h"
#include "core/window/desktop.h"
#include "core/window/window.h"

#include <cstdio>

namespace korvex::cli {

using namespace automation;

std::string describeFailure(const InvokeResult& result) {
    char code[16];
    // "0x", eight digits and the final null take 11 of the 16 bytes.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result.hr));
    std::string text = code;
    text += ' ';
    text += result.description.empty() ? std::string(control::systemMessageTextOrUnknown(result.hr))
                                       : result.description;
    return text;
}

ControlSession::ControlSession(std::string_view progId, bool designMode, std::string displayName) {
    control_ = registry::ClassTable::instance().create(progId);
    if (!control_)
        throw CommandError{"unknown class \"" + std::string(progId) +
                           "\": 0x80040154 Class not registered. (`korvex classes` lists them)"};
    // The mode is set before the site is made, and the site is attached before resetState, so the
    // reset runs on a control that already has its surroundings.
    container_.setUserMode(!designMode);
    site_ = container_.createSite(std::move(displayName));
    control_->setSite(site_);
    control_->resetState(); // a new control starts from its reset values
}

void ControlSession::apply(const Setting& setting) {
    // The value goes in as text whatever the property's type.
    InvokeResult result =
        control::putPropertyPath(*control_, setting.first, Variant(setting.second));
    if (!result.ok())
        throw CommandError{setting.first + "=" + setting.second + ": " + describeFailure(result)};
}

void ControlSession::loadBag(std::string_view json, const std::string& source) {
    try {
        // Parsing and loading share the try block, so malformed JSON and data the control rejects
        // both name `source`.
        persist::PropertyBag bag = persist::PropertyBag::fromJson(json);
        control_->load(bag);
    } catch (const std::exception& e) {
        throw CommandError{"cannot load " + source + ": " + e.what()};
    }
}

void ControlSession::loadStream(std::string_view bytes, const std::string& source) {
    try {
        persist::PropertyStream stream = persist::PropertyStream::fromBytes(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        control_->load(stream);
    } catch (const std::exception& e) {
        throw CommandError{"cannot load " + source + ": " + e.what()};
    }
}

std::string ControlSession::saveBag() {
    persist::PropertyBag bag;
    control_->save(bag);
    return bag.toJson(2) + "\n";
}

std::vector<std::uint8_t> ControlSession::saveStream() {
    persist::PropertyStream stream;
    control_->save(stream);
    return stream.bytes();
}

gfx::Bitmap ControlSession::render(gfx::Size size) {
    // One side that is zero or negative replaces the whole size: {300, 0} gives the control's
    // extent, not a width of 300.
    if (size.cx <= 0 || size.cy <= 0) size = control_->extent();
    return control::renderControl(*control_, size);
}

} // namespace korvex::cli

namespace korvex::cli {

gfx::Bitmap ControlSession::renderInWindow(gfx::Size size) {
    if (size.cx <= 0 || size.cy <= 0) size = control_->extent();
    window::Desktop desktop(size);
    desktop.setBackground(gfx::sysColor(gfx::COLOR_BTNFACE));
    window::WindowCreation creation;
    creation.rect = {0, 0, size.cx, size.cy};
    window::Window& win = desktop.createWindow(creation);
    control_->attachWindow(&win);
    // The window is marked invalid first, so that paintInvalidWindows has it to paint before
    // composite collects the picture.
    win.invalidateRect();
    desktop.paintInvalidWindows();
    gfx::Bitmap picture = desktop.composite();
    // The desktop is local while the control lives on in the session, so the control must let go
    // of the window before the desktop is destroyed.
    control_->attachWindow(nullptr);
    return picture;
}

} // namespace korvex::cli
