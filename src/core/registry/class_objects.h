#pragma once
// The module's class objects: one factory per creatable class (the controls, then the property
// pages), found by class identifier (what DllGetClassObject hands out) and asked in turn to
// register or unregister their class.

#include "core/automation/ref.h"
#include "core/registry/class_factory.h"
#include "core/registry/class_table.h"
#include "core/registry/guid.h"
#include "core/registry/page_class.h"

#include <vector>

namespace korvex::registry {

class ClassObjects {
public:
    // A factory for every class of `table` that has a fixed class identifier, in the table's
    // order, then one for every page class of `pages` that has one.
    static ClassObjects fromClassTable(const ClassTable& table,
                                       const PageClassTable& pages = PageClassTable());
    // The module's factories, made from the process-wide class tables on first use.
    static ClassObjects& module();

    // False (and nothing added) for a null factory or a class identifier already served.
    bool add(automation::Ref<ClassFactory> factory);
    // Null when no factory serves the class identifier.
    automation::Ref<ClassFactory> find(const Guid& classId) const;
    const std::vector<automation::Ref<ClassFactory>>& factories() const { return factories_; }

    // Every factory in turn; stops at the first that fails, with its cause.
    RegistrationResult updateRegistryAll(bool registering, const RegistrationTarget& target) const;

private:
    std::vector<automation::Ref<ClassFactory>> factories_;
};

} // namespace korvex::registry
