/*
 * Keeps the property page classes in one process-wide list that static registration objects fill
 * and lookups scan by ProgID.
 */
#include "core/registry/page_class.h"

#include "core/automation/interface_info.h"

namespace korvex::registry {

PageClassTable& PageClassTable::instance() {
    // Built on first use, so registrations in other source files can reach it during static
    // initialisation, whatever order those files run in.
    static PageClassTable table;
    return table;
}

bool PageClassTable::add(PageClassInfo info) {
    if (!info.create || info.progId.empty() || find(info.progId) != nullptr) return false;
    classes_.push_back(std::move(info));
    return true;
}

// The pointer leads into the vector, so a later successful add may invalidate it.
const PageClassInfo* PageClassTable::find(std::string_view progId) const {
    for (const PageClassInfo& info : classes_)
        if (automation::equalsIgnoreCase(info.progId, progId)) return &info;
    return nullptr;
}

PageClassRegistration::PageClassRegistration(PageClassInfo info) {
    PageClassTable::instance().add(std::move(info));
}

std::string pageClassName(const PageClassInfo& info) {
    if (info.caption.empty()) return info.className;
    return info.caption + " (" + info.className + ")";
}

} // namespace korvex::registry
