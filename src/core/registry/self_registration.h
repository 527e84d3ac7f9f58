#pragma once
// Self-registration of the module: the type library's entry, then every class factory's class.
// A failing step shows one module message box (with its text's resource number as help
// context) and returns the self-registration error code; later steps are not run. The box
// names the cause after the message: the settings store's own words, with the message's guess
// at a corrupt registry file left out when the cause is another (a read-only or full disk).

#include "core/automation/hresult.h"
#include "core/registry/class_objects.h"
#include "core/registry/registration_target.h"

namespace korvex::registry {

// S_OK; SELFREG_E_TYPELIB (message 118) when the type library cannot be registered;
// SELFREG_E_CLASS (message 120) when a class cannot.
automation::HRESULT registerServer(const ClassObjects& classes, const RegistrationTarget& target);
// S_OK; SELFREG_E_TYPELIB (message 119) when the type library's entry cannot be removed;
// SELFREG_E_CLASS (message 121) when a class's cannot. Entries that are already gone are no
// failure.
automation::HRESULT unregisterServer(const ClassObjects& classes, const RegistrationTarget& target);

} // namespace korvex::registry
