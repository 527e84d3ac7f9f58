/*
 * Manages the life of controls on a headless desktop, from class lookup to teardown. create takes
 * a control through a fixed order: site, stored or reset state, window, then the entry list.
 * release undoes this, cutting the event sinks first, then the window, then the site. remove and
 * close take entries off the list before releasing them, so whatever a release sets off no longer
 * finds them there.
 */
#include "container_session.h"

#include "core/automation/error.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/registry/class_table.h"
#include "core/window/window.h"

#include <algorithm>

namespace korvex::python {

using namespace automation;

namespace {
constexpr int kSpacing = 8;
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154U);
} // namespace

ContainerSession::ContainerSession(bool userMode, gfx::Size desktopSize, std::string ownerName)
    : ownerName_(std::move(ownerName)), desktop_(desktopSize), container_(&desktop_) {
    container_.setUserMode(userMode);
}

ContainerSession::~ContainerSession() {
    close();
}

// Fills the desktop in rows from left to right. On a desktop 800 wide, three controls of 300x100
// go to (0, 0), (308, 0) and (0, 108), since 616 + 300 passes the right edge.
gfx::Point ContainerSession::nextOrigin(gfx::Size size) {
    // The test for x > 0 keeps a control wider than the desktop at the start of the current row
    // instead of leaving an empty row above it.
    if (cursor_.x > 0 && cursor_.x + size.cx > desktop_.size().cx) {
        cursor_ = {0, cursor_.y + rowHeight_ + kSpacing};
        rowHeight_ = 0;
    }
    const gfx::Point origin = cursor_;
    cursor_.x += size.cx + kSpacing;
    rowHeight_ = std::max(rowHeight_, size.cy);
    return origin;
}

ContainerSession::Entry& ContainerSession::create(std::string_view progId, std::string displayName,
                                                  const StoredData& stored,
                                                  std::optional<gfx::Point> origin) {
    if (closed_) throw AutomationError(E_FAIL, "The container is closed");
    Ref<control::ControlBase> control = registry::ClassTable::instance().create(progId);
    if (!control)
        throw AutomationError(REGDB_E_CLASSNOTREG,
                              "Class not registered: \"" + std::string(progId) + "\"");
    // The number counts successful creates over all classes, not the controls now held, so
    // removing a control does not bring its number back.
    if (displayName.empty())
        displayName = control->controlClass().name + std::to_string(created_ + 1);
    std::shared_ptr<host::Site> site = container_.createSite(displayName);
    control->setSite(site);
    try {
        if (stored.stream) {
            persist::PropertyStream stream = persist::PropertyStream::fromBytes(*stored.stream);
            control->load(stream);
        } else if (stored.bagJson) {
            persist::PropertyBag bag = persist::PropertyBag::fromJson(*stored.bagJson);
            control->load(bag);
        } else {
            control->resetState(); // a new control starts from its reset values
        }
    } catch (...) {
        // No window or entry exists yet, so after cutting the site the control list, the layout
        // cursor and the name counter are as they were before the call.
        control->setSite(nullptr);
        throw;
    }

    // Read after the load, because stored data may change the size. A given origin leaves the
    // layout cursor where it was.
    const gfx::Size size = control->extent();
    const gfx::Point at = origin ? *origin : nextOrigin(size);
    window::Window& window = desktop_.createWindow(
        {.rect = {at.x, at.y, at.x + size.cx, at.y + size.cy}, .handler = nullptr});
    control->attachWindow(&window);
    ++created_;
    entries_.push_back({std::move(control), std::move(site), window.handle(), std::string(progId)});
    desktop_.pump();
    // The reference points into entries_, so it holds only until the list next changes.
    return entries_.back();
}

const ContainerSession::Entry* ContainerSession::find(const control::ControlBase& control) const {
    for (const Entry& e : entries_)
        if (e.control.get() == &control) return &e;
    return nullptr;
}

window::Window* ContainerSession::windowOf(const control::ControlBase& control) const {
    const Entry* e = find(control);
    return e ? desktop_.find(e->window) : nullptr;
}

// The sinks go first, so tearing down the window and the site cannot call their handlers. The
// control lets go of its window before that window is destroyed.
void ContainerSession::release(Entry& entry) {
    ConnectionPoint& point = entry.control->events();
    for (const ConnectionPoint::Connection& c : point.snapshot())
        point.disconnect(c.cookie);
    entry.control->attachWindow(nullptr);
    desktop_.destroyWindow(entry.window);
    entry.control->setSite(nullptr);
}

bool ContainerSession::remove(const control::ControlBase& control) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.control.get() == &control; });
    if (it == entries_.end()) return false;
    // The local entry keeps the control and its site referenced until release has finished.
    Entry entry = std::move(*it);
    entries_.erase(it);
    release(entry);
    return true;
}

void ContainerSession::close() {
    // Set before anything is released, so create refuses from here on. A second close, such as the
    // destructor's, finds no entries and does nothing more.
    closed_ = true;
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();
    for (Entry& e : entries)
        release(e);
}

void ContainerSession::setUserMode(bool userMode) {
    container_.setUserMode(userMode);
    for (Entry& e : entries_)
        e.control->invalidateControl();
    desktop_.pump();
}

} // namespace korvex::python
