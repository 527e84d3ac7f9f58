#include "core/registry/self_registration.h"

#include "core/automation/typelib.h"
#include "core/host/module_message_box.h"
#include "core/registry/class_ids.h"
#include "core/registry/type_library_registration.h"
#include "resources/string_table.h"

#include <string>
#include <string_view>

namespace korvex::registry {

using automation::HRESULT;

namespace {

// The application object has no name of its own; its boxes carry the module's.
constexpr const char* kMessageBoxCaption = "Korvex";
// How messages 118-121 end: a guess that is right only for a corrupt settings file.
constexpr std::string_view kCorruptGuess = " The registry file may be corrupted.";

// The message, then the cause. For a fault other than a corrupt file the message's guess at a
// corrupt file gives way to the real cause (a read-only file system, a full disk).
std::string failureText(unsigned messageId, const RegistrationResult& failure) {
    std::string text(resources::loadString(messageId));
    if (failure.cause.empty()) return text;
    if (!failure.corruptStore && text.ends_with(kCorruptGuess))
        text.resize(text.size() - kCorruptGuess.size());
    return text + "\n" + failure.cause;
}

HRESULT fail(unsigned messageId, HRESULT code, const RegistrationResult& failure) {
    host::MessageBoxRequest request;
    request.text = failureText(messageId, failure);
    request.caption = kMessageBoxCaption;
    request.flags = host::MB_OK | host::MB_ICONEXCLAMATION;
    request.helpContext = messageId;
    host::showModuleMessageBox(request);
    return code;
}

RegistrationResult registerTypeLibrary(const RegistrationTarget& target) noexcept {
    return runRegistrationStep([&] {
        const TypeLibraryEntry entry = moduleTypeLibrary(target.module);
        target.store.modify([&](host::SettingsTree& tree) { writeTypeLibrary(tree, entry); });
    });
}

RegistrationResult unregisterTypeLibrary(const RegistrationTarget& target) noexcept {
    return runRegistrationStep([&] {
        target.store.modify([](host::SettingsTree& tree) {
            removeTypeLibrary(tree, kTypeLibraryId, automation::TypeLibrary::kMajorVersion,
                              automation::TypeLibrary::kMinorVersion, 0);
        });
    });
}

} // namespace

HRESULT registerServer(const ClassObjects& classes, const RegistrationTarget& target) {
    if (RegistrationResult result = registerTypeLibrary(target); !result)
        return fail(resources::kMsgTypeLibRegister, automation::SELFREG_E_TYPELIB, result);
    if (RegistrationResult result = classes.updateRegistryAll(true, target); !result)
        return fail(resources::kMsgClassRegister, automation::SELFREG_E_CLASS, result);
    return automation::S_OK;
}

HRESULT unregisterServer(const ClassObjects& classes, const RegistrationTarget& target) {
    if (RegistrationResult result = unregisterTypeLibrary(target); !result)
        return fail(resources::kMsgTypeLibUnregister, automation::SELFREG_E_TYPELIB, result);
    if (RegistrationResult result = classes.updateRegistryAll(false, target); !result)
        return fail(resources::kMsgClassUnregister, automation::SELFREG_E_CLASS, result);
    return automation::S_OK;
}

} // namespace korvex::registry
