#include "core/registry/registration_target.h"

#include "core/registry/module_file.h"

namespace korvex::registry {

RegistrationTarget moduleRegistrationTarget() {
    host::SettingsStore& store = host::SettingsStore::processDefault();
    return {store, moduleFilePath(), storeCategoryManagerFactory(store)};
}

} // namespace korvex::registry
