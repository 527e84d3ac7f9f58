/*
 * Keeps two process-wide atomic counters, one of live objects and one of server locks, which idle
 * reads together to see whether both are zero.
 */
#include "core/automation/module_usage.h"

#include <atomic>

namespace korvex::automation {

namespace {

std::atomic<std::int64_t> liveObjects{0};
std::atomic<std::int64_t> serverLocks{0};

} // namespace

std::int64_t ModuleUsage::objectCount() noexcept {
    return liveObjects.load();
}

std::int64_t ModuleUsage::lockCount() noexcept {
    return serverLocks.load();
}

bool ModuleUsage::idle() noexcept {
    return liveObjects.load() == 0 && serverLocks.load() == 0;
}

void ModuleUsage::lock() noexcept {
    ++serverLocks;
}

bool ModuleUsage::unlock() noexcept {
    std::int64_t held = serverLocks.load();
    // A failed exchange reloads held, so the test for a positive count runs again before each
    // retry. Two threads releasing the last lock therefore get one true and one false, and the
    // count stays at zero.
    while (held > 0)
        if (serverLocks.compare_exchange_weak(held, held - 1)) return true;
    return false;
}

void ModuleUsage::objectCreated() noexcept {
    ++liveObjects;
}

void ModuleUsage::objectDestroyed() noexcept {
    --liveObjects;
}

} // namespace korvex::automation
