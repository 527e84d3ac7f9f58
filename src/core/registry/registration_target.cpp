/*
 * Gathers what self-registration writes to, and turns the exceptions of a registration step into a
 * result the caller can test.
 */
#include "core/registry/registration_target.h"

#include "core/registry/module_file.h"

#include <new>
#include <stdexcept>

namespace korvex::registry {

RegistrationTarget moduleRegistrationTarget() {
    host::SettingsStore& store = host::SettingsStore::processDefault();
    // The category managers work on the same store as the target, so both see one set of entries.
    return {store, moduleFilePath(), storeCategoryManagerFactory(store)};
}

// Only a settings error with the Corrupt fault sets corruptStore. An empty step also ends as a
// failure, through the exception its call throws.
RegistrationResult runRegistrationStep(const std::function<void()>& step) noexcept {
    try {
        step();
        return RegistrationResult::success();
    } catch (const host::SettingsError& error) {
        return RegistrationResult::failure(error.what(),
                                           error.fault() == host::SettingsFault::Corrupt);
    } catch (const std::bad_alloc&) {
        return RegistrationResult::failure("out of memory");
    } catch (const std::exception& error) {
        return RegistrationResult::failure(error.what());
    } catch (...) {
        return RegistrationResult::failure("an unexpected error");
    }
}

} // namespace korvex::registry
