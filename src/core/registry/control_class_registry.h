#pragma once
// The registry entries of a control class: what registering a control class writes under its
// class identifier and its ProgID, how unregistering removes them, and how a host reads them
// back (CLSIDFromProgID and the class's registration data).

#include "core/host/settings_store.h"
#include "core/registry/guid.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::registry {

inline constexpr std::string_view kApartmentThreading = "Apartment";

struct ControlClassEntry {
    Guid classId;
    std::string progId;
    std::string userTypeName;
    unsigned bitmapId = 0;
    bool insertable = true;
    std::uint32_t miscStatus = 0;
    Guid typeLibraryId;
    int typeLibraryMajor = 4;
    int typeLibraryMinor = 0;
    std::filesystem::path module; // the server file (in-process, apartment threading)
    std::string threadingModel = std::string(kApartmentThreading);

    friend bool operator==(const ControlClassEntry&, const ControlClassEntry&) = default;
};

// Writes the class's keys over an earlier registration of the same class identifier and ProgID
// (other entries below them, such as its categories, stay).
// Throws std::invalid_argument for a ProgID that cannot name a key.
void writeControlClass(host::SettingsTree& tree, const ControlClassEntry& entry);
// Removes the class identifier's key and the ProgID's key with everything below them; true when
// either existed.
bool removeControlClass(host::SettingsTree& tree, const Guid& classId, std::string_view progId);

// The class identifier registered for a ProgID (CLSIDFromProgID).
std::optional<Guid> classIdFromProgId(const host::SettingsTree& tree, std::string_view progId);
// The registration of a class identifier as writeControlClass wrote it; nothing when the class
// is not registered as a control or its entries are damaged.
std::optional<ControlClassEntry> readControlClass(const host::SettingsTree& tree,
                                                  const Guid& classId);

} // namespace korvex::registry
