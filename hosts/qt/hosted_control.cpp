/*
 * Joins one control to a desktop, a window that covers it, a site and an event sink, and takes
 * them apart again. One constructor creates the control and loads its state, the other adopts an
 * existing control with its site; both end in attach(). From then on get(), put(), invoke() and
 * resize() lead into the control, while its events come back through the sink to the handler. The
 * container points at this desktop and window until the destructor clears both.
 */
#include "qt/hosted_control.h"

#include "core/automation/error.h"
#include "core/automation/events.h"
#include "core/control/property_path.h"
#include "core/host/site.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/registry/class_table.h"
#include "core/window/window.h"
#include "qt/qt_container.h"

#include <algorithm>

namespace korvex::qt {

using namespace automation;

namespace {
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154U);
}

HostedControl::HostedControl(std::string_view progId, const StoredData& stored,
                             std::shared_ptr<QtContainer> container)
    : progId_(progId), desktop_({0, 0}), container_(std::move(container)) {
    control_ = registry::ClassTable::instance().create(progId);
    if (!control_)
        throw AutomationError(REGDB_E_CLASSNOTREG,
                              "Class not registered: \"" + std::string(progId) + "\"");
    site_ = std::make_shared<host::Site>(container_.get());
    // Set before any state is loaded, so the control already has its host while load() or
    // resetState() runs.
    control_->setSite(site_);
    try {
        // The stream wins if both forms are given.
        if (stored.stream) {
            control_->load(persist::PropertyStream::fromBytes(*stored.stream));
        } else if (stored.bagJson) {
            control_->load(persist::PropertyBag::fromJson(*stored.bagJson));
        } else {
            control_->resetState(); // a new control starts from its reset values
        }
    } catch (...) {
        // A constructor that throws does not get its destructor run, so the site has to be taken
        // off here.
        control_->setSite(nullptr);
        throw;
    }
    attach();
}

HostedControl::HostedControl(Ref<control::ControlBase> control, std::string_view progId,
                             std::shared_ptr<QtContainer> container)
    : progId_(progId), desktop_({0, 0}), container_(std::move(container)),
      control_(std::move(control)) {
    // The control must already have a site, owned by a shared_ptr, or shared_from_this() throws.
    // Its state is left as it is: nothing is loaded or reset.
    site_ = control_->site().shared_from_this();
    attach();
}

// The desktop gets its size before the window is made to cover it. An extent of 0 by 40 gives a 1
// by 40 window, while initialExtent_ keeps the unclamped size. Events are connected last, so those
// fired while the window is being attached are neither counted nor passed on.
void HostedControl::attach() {
    container_->setDesktop(&desktop_);
    initialExtent_ = control_->extent();
    const gfx::Size size{std::max(1, initialExtent_.cx), std::max(1, initialExtent_.cy)};
    desktop_.resize(size);
    window::Window& window = desktop_.createWindow({.rect = {0, 0, size.cx, size.cy}});
    window_ = window.handle();
    container_->setControlWindow(window_);
    control_->attachWindow(&window);

    sinkCookie_ = control_->events().connect(
        makeRef<CallbackSink>([this](DispId id, std::span<Variant> args) {
            if (id > 0) ++customEvents_; // stock events (mouse, keys, clicks) are negative
            if (!onEvent_) return;
            // An id without event information still reaches the handler under a made-up name: 7
            // becomes "Event7".
            const EventInfo* event = control_->eventInfo().find(id);
            onEvent_(event != nullptr ? event->name : "Event" + std::to_string(id), args);
        }));
}

// The sink holds a plain pointer to this session and the control may live longer, so it is
// disconnected first. The control then lets go of its window before the window is destroyed.
HostedControl::~HostedControl() {
    control_->events().disconnect(sinkCookie_);
    control_->attachWindow(nullptr);
    desktop_.destroyWindow(window_);
    container_->setDesktop(nullptr);
    container_->setControlWindow(window::kNoWindow);
    // The control may outlive the session (a dialog still holds it): it keeps a site that no
    // longer reaches this container's desktop.
    site_->detach();
}

window::Window* HostedControl::window() const {
    return desktop_.find(window_);
}

InvokeResult HostedControl::get(std::string_view name) {
    return control::getPropertyPath(*control_, name);
}

InvokeResult HostedControl::put(std::string_view name, Variant value) {
    return control::putPropertyPath(*control_, name, std::move(value));
}

InvokeResult HostedControl::invoke(std::string_view name, std::span<Variant> args) {
    // A dotted path names the object of the method: "XAxis.AutoScale".
    const std::size_t dot = name.rfind('.');
    // The split is at the last dot, so "A.B.C" calls C on the object at "A.B"; without a dot the
    // method is the control's own.
    if (dot == std::string_view::npos)
        return control_->invoke(MemberRef(name), InvokeKind::Method, args);
    InvokeResult owner = control::getPropertyPath(*control_, name.substr(0, dot));
    // A failed lookup is returned unchanged, keeping its error; a path that leads to something
    // other than an object is a type mismatch.
    if (!owner.ok()) return owner;
    if (owner.value.vt() != VT_DISPATCH || !owner.value.dispatch())
        return InvokeResult::failure(DISP_E_TYPEMISMATCH);
    return owner.value.dispatch()->invoke(MemberRef(name.substr(dot + 1)), InvokeKind::Method,
                                          args);
}

// The bytes are in the form that StoredData::stream takes back.
std::vector<std::uint8_t> HostedControl::saveStream() {
    persist::PropertyStream stream;
    control_->save(stream);
    return stream.bytes();
}

std::string HostedControl::saveBag() {
    persist::PropertyBag bag;
    control_->save(bag);
    return bag.toJson(2);
}

// A size of 0 by -5 becomes 1 by 1. The control's extent is set even when the window is not found.
void HostedControl::resize(gfx::Size size) {
    size = {std::max(1, size.cx), std::max(1, size.cy)};
    desktop_.resize(size);
    if (window::Window* w = window()) w->moveWindow({0, 0, size.cx, size.cy});
    control_->setExtent(size);
}

} // namespace korvex::qt
