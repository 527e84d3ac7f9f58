#pragma once
// Where self-registration writes: the settings store, the module file the entries name as the
// server, and the component categories manager.

#include "core/host/settings_store.h"
#include "core/registry/component_categories.h"

#include <filesystem>

namespace korvex::registry {

struct RegistrationTarget {
    host::SettingsStore& store;
    std::filesystem::path module;
    CategoryManagerFactory categoryManagers;
};

// The process's target: the process-wide settings store, the module's file and the standard
// category manager over that store.
RegistrationTarget moduleRegistrationTarget();

} // namespace korvex::registry
