/*
 * Holds a control's stock state and keeps its window, site and event listeners in step with it.
 * The stock setters store a value and set the modified flag, and most also ask for a repaint; a
 * rejected BorderStyle goes through accept to report, which raises unless a derived class
 * overrides it. Attaching a window makes the control its message handler, after which onMessage
 * turns input into stock events and focus changes into a drawn rectangle. The site is used without
 * null checks, while window_ may be null and is tested before use.
 */
#include "core/control/control_base.h"

#include "core/automation/error.h"
#include "core/control/event_delivery.h"
#include "core/gfx/surface.h"
#include "core/host/site.h"
#include "core/window/window.h"
#include "resources/string_table.h"

#include <array>

namespace korvex::control {

using namespace automation;

// Keeps a reference to `info`, not a copy, so the descriptor must outlive the control. The extent
// is in pixels and the division drops any remainder: 480 twips at 15 per pixel give 32.
ControlBase::ControlBase(const ControlClass& info)
    : class_(info), site_(std::make_shared<host::Site>()) {
    site_->setMnemonicTarget(this);
    extent_ = {info.defaultWidthTwips / kTwipsPerPixel, info.defaultHeightTwips / kTwipsPerPixel};
    // A change made on the font object itself bypasses setFont, so this listener does the same
    // marking and repainting for it.
    font_.setChangeListener([this] {
        setModifiedFlag();
        invalidateControl();
    });
}

ControlBase::~ControlBase() {
    // Window and site may have been handed to another control since, so each link is cut only
    // while it still points here.
    if (window_ != nullptr && window_->handler() == this) window_->setHandler(nullptr);
    if (site_->mnemonicTarget() == this) site_->setMnemonicTarget(nullptr);
}

// Also serves to detach, with null. The handler is set before the border styles are applied, so
// messages caused by the frame change already reach this control; onWindowCreated runs last and
// finds the window fully connected.
void ControlBase::attachWindow(window::Window* window) {
    if (window_ != nullptr && window_->handler() == this) window_->setHandler(nullptr);
    window_ = window;
    site_->setControlWindow(window_ != nullptr ? window_->handle() : window::kNoWindow);
    if (window_ != nullptr) {
        window_->setHandler(this);
        applyBorderStyle();
        onWindowCreated();
    }
}

void ControlBase::invalidateControl() {
    ++invalidations_;
    if (window_ != nullptr)
        window_->invalidateRect(std::nullopt, true);
    else
        site_->invalidate();
}

void ControlBase::boundPropertyChanged(DispId dispid) {
    if (propertyChanged_) propertyChanged_(dispid);
}

void ControlBase::throwError(HRESULT code, unsigned messageId) {
    throw AutomationError(code, std::string(resources::loadString(messageId)), messageId);
}

void ControlBase::report(unsigned messageId, HRESULT raisedCode, HRESULT /*wiredCode*/) {
    throwError(raisedCode, messageId);
}

// A false result means report returned instead of raising, as an override may do, so the setter
// must leave without storing anything.
bool ControlBase::accept(bool valid, unsigned messageId, HRESULT raisedCode, HRESULT wiredCode) {
    if (valid) return true;
    report(messageId, raisedCode, wiredCode);
    return false;
}

// For command 0 the `code` argument is the string resource of the message, which is why it goes
// straight to report.
bool ControlBase::onObjectCommand(unsigned commandId, int code, Dispatch* /*source*/) {
    if (commandId != 0) return false;
    report(static_cast<unsigned>(code));
    return true;
}

// --- stock members ---

void ControlBase::setBackColor(OleColor color) {
    backColor_ = color;
    setModifiedFlag();
    invalidateControl();
}

void ControlBase::setForeColor(OleColor color) {
    foreColor_ = color;
    setModifiedFlag();
    invalidateControl();
}

void ControlBase::setCaption(const std::string& text) {
    caption_ = text;
    setModifiedFlag();
    invalidateControl();
}

Ref<Dispatch> ControlBase::font() const {
    return Ref<Dispatch>(font_.dispatch());
}

void ControlBase::setFont(Dispatch* fontObject) {
    font_.initialize(gfx::FontDescription{}, fontObject);
    setModifiedFlag();
    invalidateControl();
}

void ControlBase::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (window_ != nullptr) window_->enable(enabled);
    setModifiedFlag();
    invalidateControl();
}

void ControlBase::setBorderStyle(std::int32_t style) {
    // The range is checked on the 32-bit value, before the narrowing below. Otherwise 65536 would
    // become 0 and pass as a valid style.
    if (!accept(style >= 0 && style <= 4, resources::kMsgBorderStyle)) return;
    borderStyle_ = static_cast<std::int16_t>(style);
    applyBorderStyle();
    setModifiedFlag();
}

std::string ControlBase::borderStyleDisplayString() const {
    return std::string(resources::loadString(resources::kStrBorderStyleNone +
                                             static_cast<unsigned>(borderStyle_)));
}

std::vector<ControlBase::PredefinedValue> ControlBase::predefinedValues(DispId dispid) const {
    std::vector<PredefinedValue> values;
    if (dispid == DISPID_BORDERSTYLE && (class_.stock & kStockBorderStyle))
        for (std::int32_t v = 0; v <= 4; ++v)
            values.push_back({std::string(resources::loadString(resources::kStrBorderStyleNone +
                                                                static_cast<unsigned>(v))),
                              v});
    return values;
}

std::string ControlBase::displayString(DispId dispid) const {
    if (dispid == DISPID_BORDERSTYLE) return borderStyleDisplayString();
    if (dispid == DISPID_FONT) return font_.displayString();
    return {};
}

std::int32_t ControlBase::hWnd() const {
    return window_ != nullptr ? static_cast<std::int32_t>(window_->handle()) : 0;
}

void ControlBase::doClick() {
    fireStock(DISPID_CLICK);
}

void ControlBase::refresh() {
    invalidateControl();
    if (window_ != nullptr) window_->updateWindow();
}

void ControlBase::fireStock(DispId dispid) {
    fireStockEvent(events_, dispid, {});
}

// --- focus ---

bool ControlBase::windowHasFocus() const {
    return window_ != nullptr && window_->hasFocus();
}

// DrawFocusRect inverts pixels, so a second call on the same rectangle erases the first. That is
// why gaining and losing the focus share this method, and why focusRect_ must not change between
// the two without a repaint.
void ControlBase::drawFocusOnWindow() {
    if (window_ == nullptr || focusRect_.empty()) return;
    gfx::Surface dc = window_->getDC(focusRect_);
    dc.drawFocusRect(focusRect_);
}

void ControlBase::onSetFocus() {
    drawFocusOnWindow();
}
void ControlBase::onKillFocus() {
    drawFocusOnWindow();
}

// --- window messages ---

void ControlBase::onPaint(gfx::Surface& surface, const gfx::Rect& /*invalid*/) {
    // Repaints the whole client area whatever part was invalid, since draw composes a complete
    // picture.
    if (window_ != nullptr) draw(surface, window_->clientRect());
}

namespace {

// Builds a mask, left 1, right 2, middle 4: left and middle held together give 5.
std::int16_t mouseButtons(unsigned keyState) {
    return static_cast<std::int16_t>(((keyState & window::MK_LBUTTON) ? 1 : 0) |
                                     ((keyState & window::MK_RBUTTON) ? 2 : 0) |
                                     ((keyState & window::MK_MBUTTON) ? 4 : 0));
}

// Shift adds 1 and Control adds 2, so both held give 3.
std::int16_t shiftState(unsigned keyState) {
    return static_cast<std::int16_t>(((keyState & window::MK_SHIFT) ? 1 : 0) |
                                     ((keyState & window::MK_CONTROL) ? 2 : 0));
}

} // namespace

// Only the focus messages return true; the others return false even when they have fired an event.
bool ControlBase::onMessage(const window::Message& message) {
    using namespace window;
    auto mouseEvent = [&](DispId id, std::int16_t button) {
        const gfx::Point p = message.point();
        std::array<Variant, 4> args{Variant(button), Variant(shiftState(message.keyState())),
                                    Variant(static_cast<std::int32_t>(p.x)),
                                    Variant(static_cast<std::int32_t>(p.y))};
        fireStockEvent(events_, id, args);
    };
    switch (message.id) {
    // With window_ null, the destructor and a later attachWindow no longer touch the destroyed
    // window.
    case WM_DESTROY:
        // The window goes away (its desktop may be going too): forget it.
        window_ = nullptr;
        site_->setControlWindow(kNoWindow);
        return false;
    case WM_SETFOCUS:
        onSetFocus();
        return true;
    case WM_KILLFOCUS:
        onKillFocus();
        return true;
    case WM_LBUTTONDOWN:
        mouseEvent(DISPID_MOUSEDOWN, 1);
        return false;
    case WM_RBUTTONDOWN:
        mouseEvent(DISPID_MOUSEDOWN, 2);
        return false;
    case WM_LBUTTONUP:
        // Listeners see MouseUp before Click. The right button fires MouseUp alone.
        mouseEvent(DISPID_MOUSEUP, 1);
        fireStock(DISPID_CLICK);
        return false;
    case WM_RBUTTONUP:
        mouseEvent(DISPID_MOUSEUP, 2);
        return false;
    case WM_MOUSEMOVE:
        // A move has no single button of its own, so the first argument is the mask of all held
        // buttons, where the down and up events pass one button's value.
        mouseEvent(DISPID_MOUSEMOVE, mouseButtons(message.keyState()));
        return false;
    case WM_LBUTTONDBLCLK:
        fireStock(DISPID_DBLCLICK);
        return false;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        std::int16_t key = static_cast<std::int16_t>(message.virtualKey());
        // The event argument refers to this local, which therefore has to live until
        // fireStockEvent returns.
        Variant keyCode(key);
        std::array<Variant, 2> args{Variant::byRef(keyCode), Variant(std::int16_t{0})};
        fireStockEvent(events_, message.id == WM_KEYDOWN ? DISPID_KEYDOWN : DISPID_KEYUP, args);
        return false;
    }
    case WM_CHAR: {
        // The mask keeps the 16-bit value from going negative: 0x8041 arrives as 0x0041.
        Variant keyAscii(static_cast<std::int16_t>(message.wParam & 0x7fff));
        std::array<Variant, 1> args{Variant::byRef(keyAscii)};
        fireStockEvent(events_, DISPID_KEYPRESS, args);
        return false;
    }
    default:
        return false;
    }
}

} // namespace korvex::control
