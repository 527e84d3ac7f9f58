#pragma once
// One control as a GUI host holds it: a desktop of the widget's size with the control's
// window covering it, a container for the control's site (the Qt dialogs, message boxes and
// help), the control itself, and its events turned into names and plain values.
//
// It is shared (std::shared_ptr) so that a widget destroyed while one of its own input events
// is being handled (a slot deleting it, a modal dialog) leaves the session alive until the
// handling returns. No Qt widget type appears here; the container's hooks reach Qt through
// qt_container.h.

#include "core/automation/ref.h"
#include "core/automation/variant.h"
#include "core/control/control_base.h"
#include "core/gfx/geometry.h"
#include "core/window/desktop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::qt {

class QtContainer;

class HostedControl {
public:
    // Where a control starts: its reset values, or stored data (at most one of the two).
    struct StoredData {
        std::optional<std::vector<std::uint8_t>> stream;
        std::optional<std::string> bagJson;
    };
    using EventHandler =
        std::function<void(const std::string& name, std::span<automation::Variant> args)>;

    // Throws AutomationError for an unknown class (0x80040154) and PersistError for refused
    // stored data.
    HostedControl(std::string_view progId, const StoredData& stored,
                  std::shared_ptr<QtContainer> container);
    // A control that exists already (a panel's), whose site belongs to `container`.
    HostedControl(automation::Ref<control::ControlBase> control, std::string_view progId,
                  std::shared_ptr<QtContainer> container);
    ~HostedControl(); // the window goes, the site is cut, the sinks are disconnected
    HostedControl(const HostedControl&) = delete;
    HostedControl& operator=(const HostedControl&) = delete;

    control::ControlBase& control() const { return *control_; }
    const automation::Ref<control::ControlBase>& controlRef() const { return control_; }
    const std::string& progId() const { return progId_; }
    window::Desktop& desktop() { return desktop_; }
    window::Window* window() const;
    QtContainer& container() const { return *container_; }
    const std::shared_ptr<QtContainer>& containerRef() const { return container_; }
    // The size the control asked for when it was made (its default or stored extent).
    gfx::Size initialExtent() const { return initialExtent_; }

    void setEventHandler(EventHandler handler) { onEvent_ = std::move(handler); }

    // Late-bound access; `name` may be a dotted path ("Pointer.Value", "YAxis(0).Caption").
    automation::InvokeResult get(std::string_view name);
    automation::InvokeResult put(std::string_view name, automation::Variant value);
    automation::InvokeResult invoke(std::string_view name, std::span<automation::Variant> args);

    // The stored forms of the control's state.
    std::vector<std::uint8_t> saveStream();
    std::string saveBag();
    // How many of the control's own events (not the stock mouse, key and click events) it
    // has fired: input that made it fire one changed it.
    std::uint64_t customEventCount() const { return customEvents_; }

    // The control's window and extent follow the host's size.
    void resize(gfx::Size size);
    // Posted messages delivered and invalid windows painted.
    void pump() { desktop_.pump(); }

private:
    // The window on the desktop, the container's answers and the event sink.
    void attach();

    std::string progId_;
    window::Desktop desktop_;
    std::shared_ptr<QtContainer> container_;
    std::shared_ptr<host::Site> site_;
    automation::Ref<control::ControlBase> control_;
    window::WindowHandle window_ = window::kNoWindow;
    gfx::Size initialExtent_;
    std::uint32_t sinkCookie_ = 0;
    EventHandler onEvent_;
    std::uint64_t customEvents_ = 0;
};

} // namespace korvex::qt
