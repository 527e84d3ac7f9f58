#pragma once
// What keeps the module loaded: its live automation objects and the server locks its hosts
// take (a class factory's lockServer). A host may unload the module only when both counts are
// zero. The counters are atomic, since a host may ask from any thread whether the module is
// idle.

#include <cstdint>

namespace korvex::automation {

class ModuleUsage {
public:
    static std::int64_t objectCount() noexcept;
    static std::int64_t lockCount() noexcept;
    // No live object and no lock.
    static bool idle() noexcept;

    static void lock() noexcept;
    // False (and nothing changed) when no lock is held.
    static bool unlock() noexcept;

    static void objectCreated() noexcept;
    static void objectDestroyed() noexcept;
};

// Counts its holder as a live object of the module for the holder's lifetime.
class ModuleObjectReference {
public:
    ModuleObjectReference() noexcept { ModuleUsage::objectCreated(); }
    ModuleObjectReference(const ModuleObjectReference&) noexcept : ModuleObjectReference() {}
    ModuleObjectReference& operator=(const ModuleObjectReference&) noexcept { return *this; }
    ~ModuleObjectReference() { ModuleUsage::objectDestroyed(); }
};

} // namespace korvex::automation
