#pragma once
// Where self-registration writes: the settings store, the module file the entries name as the
// server, and the component categories manager; and what a registration step reports back.

#include "core/host/settings_store.h"
#include "core/registry/component_categories.h"

#include <filesystem>
#include <functional>
#include <string>

namespace korvex::registry {

struct RegistrationTarget {
    host::SettingsStore& store;
    std::filesystem::path module;
    CategoryManagerFactory categoryManagers;
};

// The process's target: the process-wide settings store, the module's file and the standard
// category manager over that store.
RegistrationTarget moduleRegistrationTarget();

// The outcome of registering or unregistering: success, or why it failed in the store's own
// words ("cannot create a temporary file for settings file ...: Read-only file system").
struct RegistrationResult {
    bool ok = true;
    std::string cause;
    bool corruptStore = false; // the settings file is not a valid settings document

    explicit operator bool() const { return ok; }
    static RegistrationResult success() { return {}; }
    static RegistrationResult failure(std::string cause, bool corruptStore = false) {
        return {false, std::move(cause), corruptStore};
    }
};

// Runs one change of the store; whatever it throws becomes the failure's cause.
RegistrationResult runRegistrationStep(const std::function<void()>& step) noexcept;

} // namespace korvex::registry
