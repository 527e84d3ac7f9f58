/*
 * Builds the list of factories and answers lookups and registration from it. fromClassTable turns
 * each class that has a fixed identifier into a factory holding its own copy of the class's info.
 * add keeps identifiers unique by asking find first.
 */
#include "core/registry/class_objects.h"

#include "core/registry/class_ids.h"
#include "core/registry/page_class_ids.h"

namespace korvex::registry {

ClassObjects ClassObjects::fromClassTable(const ClassTable& table, const PageClassTable& pages) {
    ClassObjects objects;
    for (const ClassInfo* info : table.classes())
        if (const std::optional<Guid> classId = fixedClassId(info->progId))
            objects.add(automation::makeRef<ControlClassFactory>(*classId, *info));
    for (const PageClassInfo& info : pages.classes())
        if (const std::optional<Guid> classId = fixedPageClassId(info.progId))
            objects.add(automation::makeRef<PageClassFactory>(*classId, info));
    return objects;
}

ClassObjects& ClassObjects::module() {
    // Built once, on the first call: a class added to either table later gets no factory here.
    static ClassObjects objects =
        fromClassTable(ClassTable::instance(), PageClassTable::instance());
    return objects;
}

bool ClassObjects::add(automation::Ref<ClassFactory> factory) {
    if (!factory || find(factory->classId())) return false;
    factories_.push_back(std::move(factory));
    return true;
}

automation::Ref<ClassFactory> ClassObjects::find(const Guid& classId) const {
    for (const automation::Ref<ClassFactory>& factory : factories_)
        if (factory->classId() == classId) return factory;
    return nullptr;
}

RegistrationResult ClassObjects::updateRegistryAll(bool registering,
                                                   const RegistrationTarget& target) const {
    // There is no rollback: if the third factory fails, the first two keep what they changed and
    // the rest are not asked.
    for (const automation::Ref<ClassFactory>& factory : factories_)
        if (RegistrationResult result = factory->updateRegistry(registering, target); !result)
            return result;
    return RegistrationResult::success();
}

} // namespace korvex::registry
