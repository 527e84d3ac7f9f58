/*
 * Creates objects for a host and records their classes in the settings store. createInstance calls
 * the virtual createObject, which both factories hand to makeObject, where exceptions from a
 * class's constructor become result codes. For registration, a factory fills an entry from its own
 * info_ and the target's module, then writes it with a single store.modify. A control class goes
 * on to the category managers once its entries are in the store; a page class stops there.
 */
#include "core/registry/class_factory.h"

#include "core/automation/module_usage.h"
#include "core/automation/typelib.h"
#include "core/control/control_base.h"
#include "core/registry/class_ids.h"
#include "core/registry/control_class_registry.h"
#include "core/registry/page_class_registry.h"
#include "resources/string_table.h"

#include <new>
#include <stdexcept>
#include <string>

namespace korvex::registry {

using automation::HRESULT;

HRESULT ClassFactory::lockServer(bool lock) noexcept {
    if (lock) {
        // Usage is kept for the module, not for this factory, so a lock taken through one factory
        // can be undone through another.
        automation::ModuleUsage::lock();
        return automation::S_OK;
    }
    return automation::ModuleUsage::unlock() ? automation::S_OK : automation::E_UNEXPECTED;
}

ControlClassFactory::ControlClassFactory(const Guid& classId, ClassInfo info)
    : ClassFactory(classId), info_(std::move(info)) {}

// Drops the cause of a failure: an empty constructor, a null object and an exception all come back
// as null. createObject is the call that returns a code.
automation::Ref<control::ControlBase> ControlClassFactory::createControl() const noexcept {
    try {
        return info_.create ? info_.create() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

HRESULT ClassFactory::createInstance(automation::Ref<automation::Dispatch>* object) noexcept {
    if (!object) return automation::E_POINTER;
    *object = nullptr;
    // Holds the reference while the type is tested. When the object is not a Dispatch, as with a
    // property page, this goes out of scope and releases it, and the caller gets null with
    // E_NOINTERFACE.
    automation::Ref<automation::RefCounted> made;
    const HRESULT hr = createObject(&made);
    if (automation::failed(hr)) return hr;
    *object = automation::refCast<automation::Dispatch>(made);
    return *object ? automation::S_OK : automation::E_NOINTERFACE;
}

namespace {

// Runs a class's constructor for createObject.
template <class Make>
HRESULT makeObject(automation::Ref<automation::RefCounted>* object, const Make& make) noexcept {
    if (!object) return automation::E_POINTER;
    *object = nullptr;
    try {
        automation::Ref<automation::RefCounted> made = make();
        // A constructor that returns null is reported like one that ran out of memory. Other
        // exceptions, including the logic_error the callers throw for an empty constructor, end as
        // E_FAIL below.
        if (!made) return automation::E_OUTOFMEMORY;
        *object = std::move(made);
        return automation::S_OK;
    } catch (const std::bad_alloc&) {
        return automation::E_OUTOFMEMORY;
    } catch (...) {
        return automation::E_FAIL;
    }
}

} // namespace

HRESULT
ControlClassFactory::createObject(automation::Ref<automation::RefCounted>* object) noexcept {
    return makeObject(object, [&] {
        if (!info_.create) throw std::logic_error("the class has no constructor");
        return automation::Ref<automation::RefCounted>(info_.create());
    });
}

RegistrationResult ControlClassFactory::updateRegistry(bool registering,
                                                       const RegistrationTarget& target) noexcept {
    return registering ? registerClass(target) : unregisterClass(target);
}

RegistrationResult ControlClassFactory::registerClass(const RegistrationTarget& target) const {
    RegistrationResult result = runRegistrationStep([&] {
        const std::optional<std::string_view> userTypeName =
            resources::findString(info_.userTypeNameId);
        // The throw leaves the step before modify is reached, so a class without a name in the
        // string table changes nothing in the store.
        if (!userTypeName)
            throw std::runtime_error("no user-type name (string " +
                                     std::to_string(info_.userTypeNameId) + ") for class " +
                                     info_.progId);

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
    });
    // A failed step ends here, so this call does not list a class in a category when its entries
    // were not written.
    if (!result) return result;

    // A category that cannot be created leaves the class outside it.
    if (createComponentCategory(target.categoryManagers, CATID_SafeForScripting, kCategoryLocale,
                                kSafeForScriptingDescription))
        registerClassInCategory(target.categoryManagers, classId(), CATID_SafeForScripting);
    // Does not depend on the category above: a failure there still lets the class join this one.
    if (createComponentCategory(target.categoryManagers, CATID_SafeForInitializing, kCategoryLocale,
                                kSafeForInitializingDescription))
        registerClassInCategory(target.categoryManagers, classId(), CATID_SafeForInitializing);
    return result;
}

// Needs only the class identifier and ProgID, not the string table, so a class can be removed even
// when its user-type name cannot be found.
RegistrationResult ControlClassFactory::unregisterClass(const RegistrationTarget& target) const {
    return runRegistrationStep([&] {
        target.store.modify(
            [&](host::SettingsTree& tree) { removeControlClass(tree, classId(), info_.progId); });
    });
}

} // namespace korvex::registry

namespace korvex::registry {

PageClassFactory::PageClassFactory(const Guid& classId, PageClassInfo info)
    : ClassFactory(classId), info_(std::move(info)) {}

automation::Ref<PageObject> PageClassFactory::createPage() const noexcept {
    try {
        return info_.create ? info_.create() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

HRESULT PageClassFactory::createObject(automation::Ref<automation::RefCounted>* object) noexcept {
    return makeObject(object, [&] {
        if (!info_.create) throw std::logic_error("the class has no constructor");
        return automation::Ref<automation::RefCounted>(info_.create());
    });
}

RegistrationResult PageClassFactory::updateRegistry(bool registering,
                                                    const RegistrationTarget& target) noexcept {
    return runRegistrationStep([&] {
        if (!registering) {
            target.store.modify(
                [&](host::SettingsTree& tree) { removePageClass(tree, classId(), info_.progId); });
            // Returns from the step only, not from updateRegistry, and keeps the removal from
            // running on into the write below.
            return;
        }
        const PageClassEntry entry{classId(), info_.progId, pageClassName(info_), target.module};
        target.store.modify([&](host::SettingsTree& tree) { writePageClass(tree, entry); });
    });
}

} // namespace korvex::registry
