#pragma once
// The C interfaces (korvex_com.h) of the module's objects: a class factory, an automation
// object and a property page, each seen from C as a struct whose first member points to a table
// of functions.
//
// An object has at most one C interface block at a time, found again while any C reference to
// it is held, so asking any interface of one object for IID_IUnknown gives one pointer. The
// block holds a reference to the C++ object; its own count is the C references, and the last C
// release frees the block and drops that reference.

#include "core/automation/dispatch.h"
#include "core/automation/ref.h"
#include "core/registry/class_factory.h"
#include "core/registry/korvex_com.h"
#include "core/registry/page_class.h"

namespace korvex::registry {

// Each returns the C interface of the object with one reference for the caller; null for a null
// object. Throws std::bad_alloc.
korvex_class_factory* classFactoryInterface(const automation::Ref<ClassFactory>& factory);
korvex_dispatch* dispatchInterface(const automation::Ref<automation::Dispatch>& object);
korvex_property_page* pageInterface(const automation::Ref<PageObject>& page);

// The objects behind C interfaces made here; null for null or for a pointer of other origin.
automation::Ref<ClassFactory> classFactoryOf(const korvex_class_factory* factory);
automation::Ref<automation::Dispatch> dispatchOf(const korvex_dispatch* object);
automation::Ref<PageObject> pageOf(const korvex_property_page* page);

// Interface identifiers as C gives them.
Guid guidOf(const korvex_guid& id);

} // namespace korvex::registry
