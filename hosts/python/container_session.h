#pragma once
// The headless container behind korvex.Container: a desktop, the container with its ambient
// properties, and the controls it holds, each on its site with a window of its own. A session
// belongs to the thread that made it: its controls are used from that thread only.

#include "core/automation/ref.h"
#include "core/control/control_base.h"
#include "core/host/headless_container.h"
#include "core/window/desktop.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace korvex::python {

class ContainerSession {
public:
    struct Entry {
        automation::Ref<control::ControlBase> control;
        std::shared_ptr<host::Site> site;
        window::WindowHandle window = window::kNoWindow;
        std::string progId;
    };
    // Where stored data for a new control comes from (at most one of the two).
    struct StoredData {
        std::optional<std::vector<std::uint8_t>> stream;
        std::optional<std::string> bagJson;
    };

    // `ownerName` names the calling thread, which the session belongs to, for messages.
    ContainerSession(bool userMode, gfx::Size desktopSize, std::string ownerName);
    ~ContainerSession(); // close()
    ContainerSession(const ContainerSession&) = delete;
    ContainerSession& operator=(const ContainerSession&) = delete;

    host::HeadlessContainer& container() { return container_; }
    window::Desktop& desktop() { return desktop_; }
    bool closed() const { return closed_; }
    bool onOwnerThread() const { return std::this_thread::get_id() == owner_; }
    const std::string& ownerName() const { return ownerName_; }

    // A new control of the class, loaded from `stored` when given, placed at `origin` (next to
    // the previous control when absent). Throws AutomationError for an unknown class and
    // PersistError for refused stored data; nothing is added then.
    Entry& create(std::string_view progId, std::string displayName, const StoredData& stored,
                  std::optional<gfx::Point> origin);
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(const control::ControlBase& control) const;
    window::Window* windowOf(const control::ControlBase& control) const;

    // Takes the control out: its sinks are disconnected, its window destroyed, its site cut.
    bool remove(const control::ControlBase& control);
    // Removes every control. The container accepts no more controls afterwards.
    void close();

    void setUserMode(bool userMode);
    // Delivers posted messages and paints the invalid windows.
    void pump() { desktop_.pump(); }

private:
    void release(Entry& entry);
    gfx::Point nextOrigin(gfx::Size size);

    std::thread::id owner_ = std::this_thread::get_id();
    std::string ownerName_;
    window::Desktop desktop_;
    host::HeadlessContainer container_;
    std::vector<Entry> entries_;
    gfx::Point cursor_{0, 0};
    int rowHeight_ = 0;
    bool closed_ = false;
    int created_ = 0;
};

} // namespace korvex::python
