#pragma once
// The registry entries of a property page class: its class identifier with the page's name,
// ProgID and in-process server, and the ProgID's key naming the class identifier (so
// classIdFromProgId finds a page as it finds a control).

#include "core/host/settings_tree.h"
#include "core/registry/control_class_registry.h"
#include "core/registry/guid.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::registry {

struct PageClassEntry {
    Guid classId;
    std::string progId;
    std::string name; // the default value of the class identifier's key
    std::filesystem::path module;
    std::string threadingModel = std::string(kApartmentThreading);

    friend bool operator==(const PageClassEntry&, const PageClassEntry&) = default;
};

// Writes the page class's keys over an earlier registration of the same class and ProgID.
// Throws std::invalid_argument for a ProgID that cannot name a key.
void writePageClass(host::SettingsTree& tree, const PageClassEntry& entry);
// Removes the class identifier's and the ProgID's keys; true when either existed.
bool removePageClass(host::SettingsTree& tree, const Guid& classId, std::string_view progId);
// The registration as writePageClass wrote it; nothing when the class is not registered or is
// registered as a control.
std::optional<PageClassEntry> readPageClass(const host::SettingsTree& tree, const Guid& classId);

} // namespace korvex::registry
