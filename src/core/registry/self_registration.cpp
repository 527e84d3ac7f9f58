#include "core/registry/self_registration.h"

#include "core/automation/typelib.h"
#include "core/host/module_message_box.h"
#include "core/registry/class_ids.h"
#include "core/registry/type_library_registration.h"
#include "resources/string_table.h"

namespace korvex::registry {

using automation::HRESULT;

namespace {

// The application object has no name of its own; its boxes carry the module's.
constexpr const char* kMessageBoxCaption = "Korvex";

void showFailure(unsigned messageId) {
    host::MessageBoxRequest request;
    request.text = std::string(resources::loadString(messageId));
    request.caption = kMessageBoxCaption;
    request.flags = host::MB_OK | host::MB_ICONEXCLAMATION;
    request.helpContext = messageId;
    host::showModuleMessageBox(request);
}

HRESULT fail(unsigned messageId, HRESULT code) {
    showFailure(messageId);
    return code;
}

bool registerTypeLibrary(const RegistrationTarget& target) noexcept {
    try {
        const TypeLibraryEntry entry = moduleTypeLibrary(target.module);
        target.store.modify([&](host::SettingsTree& tree) { writeTypeLibrary(tree, entry); });
        return true;
    } catch (...) {
        return false;
    }
}

bool unregisterTypeLibrary(const RegistrationTarget& target) noexcept {
    try {
        target.store.modify([](host::SettingsTree& tree) {
            removeTypeLibrary(tree, kTypeLibraryId, automation::TypeLibrary::kMajorVersion,
                              automation::TypeLibrary::kMinorVersion, 0);
        });
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

HRESULT registerServer(const ClassObjects& classes, const RegistrationTarget& target) {
    if (!registerTypeLibrary(target))
        return fail(resources::kMsgTypeLibRegister, automation::SELFREG_E_TYPELIB);
    if (!classes.updateRegistryAll(true, target))
        return fail(resources::kMsgClassRegister, automation::SELFREG_E_CLASS);
    return automation::S_OK;
}

HRESULT unregisterServer(const ClassObjects& classes, const RegistrationTarget& target) {
    if (!unregisterTypeLibrary(target))
        return fail(resources::kMsgTypeLibUnregister, automation::SELFREG_E_TYPELIB);
    if (!classes.updateRegistryAll(false, target))
        return fail(resources::kMsgClassUnregister, automation::SELFREG_E_CLASS);
    return automation::S_OK;
}

} // namespace korvex::registry
