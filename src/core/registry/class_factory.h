#pragma once
// Class factories: the class object a host obtains for a class identifier, which creates
// objects of the class, locks the module in memory on request and registers the class.
//
// ControlClassFactory serves a control class of the class table, PageClassFactory a property
// page class of the page class table. Registering it writes the
// control class's entries in one change of the store; when that succeeds it lists the class
// in the two safety categories. The categories do not change the result, and unregistering
// leaves them alone.

#include "core/automation/dispatch.h"
#include "core/automation/hresult.h"
#include "core/automation/ref.h"
#include "core/registry/class_table.h"
#include "core/registry/guid.h"
#include "core/registry/page_class.h"
#include "core/registry/registration_target.h"

namespace korvex::control {
class ControlBase;
}

namespace korvex::registry {

inline constexpr std::uint32_t kCategoryLocale = 1033;
inline constexpr std::string_view kSafeForScriptingDescription =
    "Controls that are safely scriptable";
inline constexpr std::string_view kSafeForInitializingDescription =
    "Controls safely initializable from persistent data";

class ClassFactory : public automation::RefCounted {
public:
    explicit ClassFactory(const Guid& classId) : classId_(classId) {}

    const Guid& classId() const { return classId_; }

    // A new object of the class in *object. E_POINTER for a null `object`, E_OUTOFMEMORY when
    // no object could be made, E_FAIL for any other failure of the class's constructor.
    virtual automation::HRESULT
    createObject(automation::Ref<automation::RefCounted>* object) noexcept = 0;
    // The same for a class whose objects are automation objects (the controls); E_NOINTERFACE
    // for another class (a property page).
    automation::HRESULT createInstance(automation::Ref<automation::Dispatch>* object) noexcept;
    // Locks (true) or unlocks the module; E_UNEXPECTED for an unlock without a lock.
    virtual automation::HRESULT lockServer(bool lock) noexcept;
    // Registers or unregisters the class; on failure, why.
    virtual RegistrationResult updateRegistry(bool registering,
                                              const RegistrationTarget& target) noexcept = 0;

private:
    Guid classId_;
};

class ControlClassFactory final : public ClassFactory {
public:
    ControlClassFactory(const Guid& classId, ClassInfo info);

    const ClassInfo& classInfo() const { return info_; }
    // A new control; null when its constructor fails.
    automation::Ref<control::ControlBase> createControl() const noexcept;

    automation::HRESULT
    createObject(automation::Ref<automation::RefCounted>* object) noexcept override;
    // Fails when the class's user-type name is not in the string table or the store cannot be
    // written; nothing of the class is then written.
    RegistrationResult updateRegistry(bool registering,
                                      const RegistrationTarget& target) noexcept override;

private:
    RegistrationResult registerClass(const RegistrationTarget& target) const;
    RegistrationResult unregisterClass(const RegistrationTarget& target) const;

    ClassInfo info_;
};

// Serves a property page class. Registering writes the page class's entries (no categories).
class PageClassFactory final : public ClassFactory {
public:
    PageClassFactory(const Guid& classId, PageClassInfo info);

    const PageClassInfo& classInfo() const { return info_; }
    // A new page; null when its constructor fails.
    automation::Ref<PageObject> createPage() const noexcept;

    automation::HRESULT
    createObject(automation::Ref<automation::RefCounted>* object) noexcept override;
    RegistrationResult updateRegistry(bool registering,
                                      const RegistrationTarget& target) noexcept override;

private:
    PageClassInfo info_;
};

} // namespace korvex::registry
