/*
 * Keeps the list of control classes that ClassRegistration objects fill during static
 * initialisation and that lookups, creation and type registration read.
 */
#include "core/registry/class_table.h"

#include "core/automation/interface_info.h"
#include "core/control/control_base.h"

#include <algorithm>

namespace korvex::registry {

ClassTable& ClassTable::instance() {
    // A local static is constructed on first use, so registrations in other source files can run
    // in any order.
    static ClassTable table;
    return table;
}

bool ClassTable::add(ClassInfo info) {
    if (!info.create || info.progId.empty() || find(info.progId) != nullptr) return false;
    classes_.push_back(std::move(info));
    return true;
}

const ClassInfo* ClassTable::find(std::string_view progId) const {
    for (const ClassInfo& info : classes_)
        if (automation::equalsIgnoreCase(info.progId, progId)) return &info;
    return nullptr;
}

automation::Ref<control::ControlBase> ClassTable::create(std::string_view progId) const {
    const ClassInfo* info = find(progId);
    return info ? info->create() : automation::Ref<control::ControlBase>();
}

std::vector<const ClassInfo*> ClassTable::classes() const {
    std::vector<const ClassInfo*> list;
    // The pointers lead into classes_, so a later add can invalidate them when the vector grows.
    for (const ClassInfo& info : classes_)
        list.push_back(&info);
    // Stable, so classes with equal order stay as added: orders 2, 1, 2 give 1, then the two 2s in
    // turn.
    std::stable_sort(list.begin(), list.end(),
                     [](const ClassInfo* a, const ClassInfo* b) { return a->order < b->order; });
    return list;
}

void ClassTable::registerTypes(automation::TypeLibrary& library) const {
    for (const ClassInfo* info : classes())
        if (info->registerTypes) info->registerTypes(library);
}

ClassRegistration::ClassRegistration(ClassInfo info) {
    ClassTable::instance().add(std::move(info));
}

} // namespace korvex::registry
