/*
 * Combines a processor check, made once and cached, with an atomic override flag. useVectorPaths
 * reads the flag on each call, so forcing the portable paths affects later choices, not kernels
 * already running.
 */
#include "analysis/cpu_dispatch.h"

#include <atomic>

namespace korvex::analysis {
namespace {

bool processorHasAvx2Fma() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return supported;
}

std::atomic<bool> portableForced{false};

} // namespace

bool useVectorPaths() {
    return processorHasAvx2Fma() && !portableForced.load(std::memory_order_relaxed);
}

void forcePortablePaths(bool force) { portableForced.store(force, std::memory_order_relaxed); }

} // namespace korvex::analysis
