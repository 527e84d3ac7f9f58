// The exported server entry points over the module's class objects and settings store.
#include "core/registry/korvex_server.h"

#include "core/automation/module_usage.h"
#include "core/registry/class_objects.h"
#include "core/registry/self_registration.h"

#include <cstring>

namespace korvex::registry {
namespace {

Guid fromBinary(const korvex_guid& id) {
    Guid guid;
    guid.data1 = id.data1;
    guid.data2 = id.data2;
    guid.data3 = id.data3;
    std::memcpy(guid.data4.data(), id.data4, sizeof id.data4);
    return guid;
}

bool sameGuid(const korvex_guid& a, const korvex_guid& b) {
    return fromBinary(a) == fromBinary(b);
}

constexpr korvex_guid kIidUnknown = KORVEX_IID_IUNKNOWN;
constexpr korvex_guid kIidClassFactory = KORVEX_IID_ICLASSFACTORY;

} // namespace
} // namespace korvex::registry

using namespace korvex;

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
    if (!classId || !interfaceId) return automation::E_POINTER;
    try {
        automation::Ref<registry::ClassFactory> factory =
            registry::ClassObjects::module().find(registry::fromBinary(*classId));
        if (!factory) return automation::CLASS_E_CLASSNOTAVAILABLE;
        if (!registry::sameGuid(*interfaceId, registry::kIidUnknown) &&
            !registry::sameGuid(*interfaceId, registry::kIidClassFactory))
            return automation::E_NOINTERFACE;
        *object = factory.detach(); // the caller's reference
        return automation::S_OK;
    } catch (...) {
        return automation::E_OUTOFMEMORY; // the module's factory list could not be made
    }
}

extern "C" int32_t DllCanUnloadNow(void) {
    return automation::ModuleUsage::idle() ? automation::S_OK : automation::S_FALSE;
}
