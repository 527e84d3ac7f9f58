#include "core/registry/class_factory.h"

#include "core/automation/module_usage.h"
#include "core/automation/typelib.h"
#include "core/control/control_base.h"
#include "core/registry/class_ids.h"
#include "core/registry/control_class_registry.h"
#include "resources/string_table.h"

#include <new>

namespace korvex::registry {

using automation::HRESULT;

HRESULT ClassFactory::lockServer(bool lock) noexcept {
    if (lock) {
        automation::ModuleUsage::lock();
        return automation::S_OK;
    }
    return automation::ModuleUsage::unlock() ? automation::S_OK : automation::E_UNEXPECTED;
}

ControlClassFactory::ControlClassFactory(const Guid& classId, ClassInfo info)
    : ClassFactory(classId), info_(std::move(info)) {}

automation::Ref<control::ControlBase> ControlClassFactory::createControl() const noexcept {
    try {
        return info_.create ? info_.create() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

HRESULT
ControlClassFactory::createInstance(automation::Ref<automation::Dispatch>* object) noexcept {
    if (!object) return automation::E_POINTER;
    *object = nullptr;
    try {
        if (!info_.create) return automation::E_FAIL;
        automation::Ref<control::ControlBase> control = info_.create();
        if (!control) return automation::E_OUTOFMEMORY;
        *object = std::move(control);
        return automation::S_OK;
    } catch (const std::bad_alloc&) {
        return automation::E_OUTOFMEMORY;
    } catch (...) {
        return automation::E_FAIL;
    }
}

bool ControlClassFactory::updateRegistry(bool registering,
                                         const RegistrationTarget& target) noexcept {
    try {
        return registering ? registerClass(target) : unregisterClass(target);
    } catch (...) {
        return false; // the store could not be read or written; the change was not made
    }
}

bool ControlClassFactory::registerClass(const RegistrationTarget& target) const {
    const std::optional<std::string_view> userTypeName =
        resources::findString(info_.userTypeNameId);
    if (!userTypeName) return false;

    ControlClassEntry entry;
    entry.classId = classId();
    entry.progId = info_.progId;
    entry.userTypeName = std::string(*userTypeName);
    entry.bitmapId = info_.bitmapId;
    entry.insertable = info_.insertable;
    entry.miscStatus = info_.miscStatus;
    entry.typeLibraryId = kTypeLibraryId;
    entry.typeLibraryMajor = automation::TypeLibrary::kMajorVersion;
    entry.typeLibraryMinor = automation::TypeLibrary::kMinorVersion;
    entry.module = target.module;
    target.store.modify([&](host::SettingsTree& tree) { writeControlClass(tree, entry); });

    // A category that cannot be created leaves the class outside it.
    if (createComponentCategory(target.categoryManagers, CATID_SafeForScripting, kCategoryLocale,
                                kSafeForScriptingDescription))
        registerClassInCategory(target.categoryManagers, classId(), CATID_SafeForScripting);
    if (createComponentCategory(target.categoryManagers, CATID_SafeForInitializing, kCategoryLocale,
                                kSafeForInitializingDescription))
        registerClassInCategory(target.categoryManagers, classId(), CATID_SafeForInitializing);
    return true;
}

bool ControlClassFactory::unregisterClass(const RegistrationTarget& target) const {
    target.store.modify(
        [&](host::SettingsTree& tree) { removeControlClass(tree, classId(), info_.progId); });
    return true;
}

} // namespace korvex::registry
