#pragma once
// The page classes with their programmatic names and captions, and the page list of each
// control (which pages its property frame shows, in order).

#include "pages/object_access.h"
#include "pages/property_page.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::pages {

struct PageClass {
    std::string_view progId;    // "Korvex.CPropPageGeneral"
    std::string_view className; // "CPropPageGeneral"
    unsigned captionId;
    // Null for a page class this build does not provide.
    std::unique_ptr<PropertyPage> (*create)();
};

// Every page class, in the order of the module's page table.
std::span<const PageClass> pageClasses();
// By programmatic name or class name, without regard to case; null when unknown.
const PageClass* findPageClass(std::string_view name);
// A new page of that class; null when unknown or not provided.
std::unique_ptr<PropertyPage> createPage(std::string_view name);

// The programmatic names of the pages a control of that kind shows.
std::vector<std::string> pageListFor(ControlKind kind);
// The page list of a control, by its class's ProgID ("KORVEX.LedCtrl"); empty when unknown.
std::vector<std::string> pageListForProgId(std::string_view controlProgId);

} // namespace korvex::pages
