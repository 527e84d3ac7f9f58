// The exported server entry points over the module's class objects and settings store.
#include "core/registry/korvex_server.h"

#include "core/automation/module_usage.h"
#include "core/registry/c_interfaces.h"
#include "core/registry/class_objects.h"
#include "core/registry/self_registration.h"

using namespace korvex;

// Hands the module's own class objects and registration target to registerServer and returns its
// code unchanged. The catch-all keeps exceptions from crossing the C boundary, where a caller
// cannot handle them.
extern "C" int32_t DllRegisterServer(void) {
    try {
        return registry::registerServer(registry::ClassObjects::module(),
                                        registry::moduleRegistrationTarget());
    } catch (...) {
        return automation::SELFREG_E_CLASS; // a message box handler failed
    }
}

extern "C" int32_t DllUnregisterServer(void) {
    try {
        return registry::unregisterServer(registry::ClassObjects::module(),
                                          registry::moduleRegistrationTarget());
    } catch (...) {
        return automation::SELFREG_E_CLASS;
    }
}

extern "C" int32_t DllGetClassObject(const korvex_guid* classId, const korvex_guid* interfaceId,
                                     void** object) {
    if (!object) return automation::E_POINTER;
    *object = nullptr;
    // The output is already null here, so each failure return from this point on leaves the caller
    // without a stale pointer.
    if (!classId || !interfaceId) return automation::E_POINTER;
    try {
        automation::Ref<registry::ClassFactory> factory =
            registry::ClassObjects::module().find(registry::guidOf(*classId));
        // The class is looked up before the interface is judged, so an unknown class gives this
        // code even when the interface is unsupported too.
        if (!factory) return automation::CLASS_E_CLASSNOTAVAILABLE;
        const registry::Guid wanted = registry::guidOf(*interfaceId);
        if (wanted != registry::guidOf(KORVEX_IID_IUNKNOWN) &&
            wanted != registry::guidOf(KORVEX_IID_ICLASSFACTORY))
            return automation::E_NOINTERFACE;
        *object = registry::classFactoryInterface(factory); // the caller's reference
        return automation::S_OK;
    } catch (...) {
        return automation::E_OUTOFMEMORY; // the module's factory list could not be made
    }
}

extern "C" int32_t DllCanUnloadNow(void) {
    // S_FALSE is a success code, so a caller has to compare the result with S_OK and not just test
    // for failure.
    return automation::ModuleUsage::idle() ? automation::S_OK : automation::S_FALSE;
}
