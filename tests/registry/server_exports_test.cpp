// The four exported entry points, called in this program and through the shared library.
#include "registry_fixture.h"

#include "core/automation/module_usage.h"
#include "core/registry/c_interfaces.h"
#include "core/registry/class_factory.h"
#include "core/registry/class_ids.h"
#include "core/registry/control_class_registry.h"
#include "core/registry/korvex_com.h"
#include "core/registry/korvex_server.h"
#include "discrete/led.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace korvex::testing {
namespace {

using namespace registry;
using automation::Ref;

// The integer fields are copied by value and the last eight bytes verbatim, so no byte order
// changes on the way. The entry points take pointers to these structures, which is why callers
// keep the result in a named variable first.
korvex_guid binary(const Guid& id) {
    korvex_guid g{id.data1, id.data2, id.data3, {}};
    std::memcpy(g.data4, id.data4.data(), 8);
    return g;
}

const korvex_guid kIidClassFactory = KORVEX_IID_ICLASSFACTORY;
const korvex_guid kIidUnknown = KORVEX_IID_IUNKNOWN;
const korvex_guid kIidDispatch = KORVEX_IID_IDISPATCH;

// The entry points use the process-wide store; point it at this test's file meanwhile.
class ServerExportsTest : public RegistryFixture {
protected:
    // The base class is complete before this body runs, so store.file() can already be used here.
    ServerExportsTest() { host::SettingsStore::processDefault().setFile(store.file()); }
    // The process-wide store outlives the test. This body runs before the base class is destroyed,
    // so the redirection ends while the test's own store still exists.
    ~ServerExportsTest() override { host::SettingsStore::processDefault().followEnvironment(); }
};

// The C interface of the factory DllGetClassObject hands out for a ProgID registered in the
// store, released when it goes.
struct ClassObject {
    // Either null or one reference that this object must release. The move constructor suppresses
    // copying, so two wrappers cannot release the same reference.
    korvex_class_factory* factory = nullptr;
    ClassObject() = default;
    // Takes over the caller's reference without adding one.
    explicit ClassObject(korvex_class_factory* f) : factory(f) {}
    // The source is left null, so its destructor skips Release.
    ClassObject(ClassObject&& o) noexcept : factory(std::exchange(o.factory, nullptr)) {}
    ~ClassObject() {
        if (factory) factory->vtbl->Release(factory);
    }
    explicit operator bool() const { return factory != nullptr; }
    korvex_class_factory* operator->() const { return factory; }
};

// Looks the ProgID up in a fresh load of the store, then asks this program's DllGetClassObject for
// the identifier found. An empty result can mean that the ProgID is unknown or that the entry
// point refused the request; callers cannot tell which.
ClassObject classObjectOf(const host::SettingsStore& store, const char* progId,
                          const korvex_guid& iid = kIidClassFactory) {
    const std::optional<Guid> id = classIdFromProgId(store.load(), progId);
    if (!id) return {};
    const korvex_guid clsid = binary(*id);
    void* object = nullptr;
    if (DllGetClassObject(&clsid, &iid, &object) != automation::S_OK) return {};
    return ClassObject(static_cast<korvex_class_factory*>(object));
}

TEST_F(ServerExportsTest, RegisteredProgIdLeadsToAFactoryThatMakesALed) {
    // Nothing calls through this pointer. It gives the test program a reference to the LED
    // control's own code.
    [[maybe_unused]] static auto* keep = &discrete::CLedCtrl::registerTypes;
    ASSERT_EQ(DllRegisterServer(), automation::S_OK);
    // Both interface identifiers must lead to a pointer that works as a class factory. Each pass
    // gives up its references at the end, so a reference leaked by the first pass would push the
    // exact count of 3 higher in the second.
    for (const korvex_guid& iid : {kIidClassFactory, kIidUnknown}) {
        ClassObject factory = classObjectOf(store, "KORVEX.LedCtrl", iid);
        ASSERT_TRUE(factory);
        Ref<ClassFactory> cpp = classFactoryOf(factory.factory);
        ASSERT_TRUE(cpp);
        EXPECT_EQ(cpp->refCount(), 3u) << "the module's, the C interface's and ours";
        void* object = nullptr;
        ASSERT_EQ(factory->vtbl->CreateInstance(factory.factory, nullptr, &kIidDispatch, &object),
                  automation::S_OK);
        auto* led = static_cast<korvex_dispatch*>(object);
        // The reference returned by dispatchOf is a temporary that ends with this statement. Kept
        // in a named variable, it would stop the next Release from returning 0.
        EXPECT_NE(dynamic_cast<discrete::CLedCtrl*>(dispatchOf(led).get()), nullptr);
        EXPECT_EQ(led->vtbl->Release(led), 0u);
        // The last argument is the address for the result. Without one the call has to report
        // E_POINTER, as a new object could not be handed back.
        EXPECT_EQ(factory->vtbl->CreateInstance(factory.factory, nullptr, &kIidDispatch, nullptr),
                  automation::E_POINTER);
    }
    // The entry is read back from the file to check what registration recorded. The module path
    // must be absolute, or its meaning would depend on the working directory of whoever reads it.
    const std::optional<ControlClassEntry> entry =
        readControlClass(store.load(), *fixedClassId("KORVEX.LedCtrl"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->module.is_absolute());
    EXPECT_TRUE(std::filesystem::exists(entry->module)) << entry->module;

    // The store is loaded again after this call, so the lookup below sees the file as
    // unregistration left it.
    ASSERT_EQ(DllUnregisterServer(), automation::S_OK);
    EXPECT_FALSE(classObjectOf(store, "KORVEX.LedCtrl"));
}

TEST_F(ServerExportsTest, ClassObjectRequestsThatCannotBeServedFail) {
    const korvex_guid led = binary(*fixedClassId("KORVEX.LedCtrl"));
    const korvex_guid unknown = binary(Guid::fromString("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    const korvex_guid dispatchIid =
        binary(Guid::fromString("{00020400-0000-0000-C000-000000000046}"));
    // The variable holds its own address simply to be non-null. Only then does finding null after
    // a failed call prove that the call cleared the result.
    void* object = &object;
    EXPECT_EQ(DllGetClassObject(&led, &kIidClassFactory, nullptr), automation::E_POINTER);
    EXPECT_EQ(DllGetClassObject(nullptr, &kIidClassFactory, &object), automation::E_POINTER);
    EXPECT_EQ(object, nullptr);
    // The previous call left null here, so the marker is set again before each further check.
    object = &object;
    EXPECT_EQ(DllGetClassObject(&unknown, &kIidClassFactory, &object),
              automation::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    object = &object;
    // The class is known but does not offer this interface, which must be told apart from an
    // unknown class by a different code.
    EXPECT_EQ(DllGetClassObject(&led, &dispatchIid, &object), automation::E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ServerExportsTest, ModuleCanUnloadOnlyWithoutLiveObjectsAndLocks) {
    // The counts belong to the whole process, so an object left alive by an earlier test would
    // spoil every check below. The assertion stops the test at once in that case.
    ASSERT_EQ(DllCanUnloadNow(), automation::S_OK)
        << automation::ModuleUsage::objectCount() << " objects alive before the test";
    const korvex_guid led = binary(*fixedClassId("KORVEX.LedCtrl"));
    void* object = nullptr;
    ASSERT_EQ(DllGetClassObject(&led, &kIidClassFactory, &object), automation::S_OK);
    // The wrapper now owns the factory reference, which frees the variable to receive the control
    // below.
    ClassObject factory(static_cast<korvex_class_factory*>(object));
    EXPECT_EQ(DllCanUnloadNow(), automation::S_OK) << "a class object alone does not count";

    ASSERT_EQ(factory->vtbl->CreateInstance(factory.factory, nullptr, &kIidDispatch, &object),
              automation::S_OK);
    // The Ref holds a reference of its own. Releasing the C pointer next leaves it as the sole
    // holder, so that control.reset() further down really ends the control.
    Ref<automation::Dispatch> control = dispatchOf(static_cast<korvex_dispatch*>(object));
    static_cast<korvex_dispatch*>(object)->vtbl->Release(static_cast<korvex_dispatch*>(object));
    EXPECT_EQ(DllCanUnloadNow(), automation::S_FALSE);
    // A script may keep a sub-object after letting the control go: its code is the module's.
    Ref<automation::Dispatch> label = control->get("OnLabel").dispatch();
    ASSERT_TRUE(label);
    control.reset();
    EXPECT_EQ(DllCanUnloadNow(), automation::S_FALSE);
    label.reset();
    EXPECT_EQ(DllCanUnloadNow(), automation::S_OK);

    auto lockServer = [&](int lock) { return factory->vtbl->LockServer(factory.factory, lock); };
    // Locks nest: two locks bring the count to 2, the first unlock leaves 1 and the module must
    // stay, and the second reaches 0 and lets it go.
    EXPECT_EQ(lockServer(1), automation::S_OK);
    EXPECT_EQ(lockServer(1), automation::S_OK);
    EXPECT_EQ(DllCanUnloadNow(), automation::S_FALSE);
    EXPECT_EQ(lockServer(0), automation::S_OK);
    EXPECT_EQ(DllCanUnloadNow(), automation::S_FALSE);
    EXPECT_EQ(lockServer(0), automation::S_OK);
    EXPECT_EQ(DllCanUnloadNow(), automation::S_OK);
    // One unlock too many is refused, and the count stays at 0 instead of falling to -1, which
    // would cancel out a later lock.
    EXPECT_EQ(lockServer(0), automation::E_UNEXPECTED);
    EXPECT_EQ(automation::ModuleUsage::lockCount(), 0);
}

// The shared library's own entry points, its own class objects and its own counts.
TEST_F(ServerExportsTest, SharedLibraryRegistersItselfAsTheServer) {
    const char* previous = std::getenv("KORVEX_SETTINGS");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards the old
    // pointer serves only to tell whether the variable was set.
    const std::string restore = previous ? previous : "";
    // The fixture redirected this program's store; the library is pointed at the same file through
    // the environment. The variable is set before loading so that it is in place whenever the
    // library reads it.
    ASSERT_EQ(::setenv("KORVEX_SETTINGS", store.file().c_str(), 1), 0);
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
    // keeps the library's names out of other lookups. The program has functions with the same
    // names, so the library's are fetched through its handle.
    void* library = dlopen(KORVEX_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = int32_t (*)();
    auto registerServer = reinterpret_cast<Entry>(dlsym(library, "DllRegisterServer"));
    auto unregisterServer = reinterpret_cast<Entry>(dlsym(library, "DllUnregisterServer"));
    auto canUnload = reinterpret_cast<Entry>(dlsym(library, "DllCanUnloadNow"));
    // dlsym returns an untyped address. Taking the type from this program's declaration keeps the
    // cast in step with the real signature.
    auto getClassObject =
        reinterpret_cast<decltype(&DllGetClassObject)>(dlsym(library, "DllGetClassObject"));
    ASSERT_TRUE(registerServer && unregisterServer && canUnload && getClassObject);

    EXPECT_EQ(registerServer(), automation::S_OK);
    const Guid ledId = *fixedClassId("KORVEX.LedCtrl");
    const std::optional<ControlClassEntry> entry = readControlClass(store.load(), ledId);
    ASSERT_TRUE(entry);
    // The recorded path has symbolic links resolved, so the expected path is made canonical too.
    EXPECT_EQ(entry->module, std::filesystem::canonical(KORVEX_SHARED_LIBRARY));

    const korvex_guid led = binary(ledId);
    void* object = nullptr;
    ASSERT_EQ(getClassObject(&led, &kIidClassFactory, &object), automation::S_OK);
    auto* factory = static_cast<korvex_class_factory*>(object);
    EXPECT_FALSE(classFactoryOf(factory)) << "the library's objects are its own";
    EXPECT_EQ(factory->vtbl->LockServer(factory, 1), automation::S_OK);
    EXPECT_EQ(canUnload(), automation::S_FALSE);
    EXPECT_EQ(DllCanUnloadNow(), automation::S_OK) << "the library counts its own locks";
    EXPECT_EQ(factory->vtbl->LockServer(factory, 0), automation::S_OK);
    EXPECT_EQ(canUnload(), automation::S_OK);
    // The factory's function table lies in the library, so the last reference has to go before
    // dlclose.
    EXPECT_EQ(factory->vtbl->Release(factory), 0u);

    EXPECT_EQ(unregisterServer(), automation::S_OK);
    EXPECT_FALSE(classIdFromProgId(store.load(), "KORVEX.LedCtrl"));
    dlclose(library);
    // A variable that was absent is removed again, since an empty value is not the same as none.
    if (previous)
        ::setenv("KORVEX_SETTINGS", restore.c_str(), 1);
    else
        ::unsetenv("KORVEX_SETTINGS");
}

// The class identifiers korvex_com.h gives C hosts are the module's own.
TEST(ClassIdMacros, NameTheFixedClassIdentifiers) {
    const std::pair<const char*, korvex_guid> macros[] = {
        {"KORVEX.LedCtrl", KORVEX_CLSID_LED},
        {"KORVEX.ThreeDframeCtrl", KORVEX_CLSID_THREEDFRAME},
        {"KORVEX.ToggleSwitchCtrl", KORVEX_CLSID_TOGGLESWITCH},
        {"KORVEX.KnobCtrl", KORVEX_CLSID_KNOB},
        {"KORVEX.AnalogMeterCtrl", KORVEX_CLSID_ANALOGMETER},
        {"KORVEX.BarMeterCtrl", KORVEX_CLSID_BARMETER},
        {"KORVEX.sliderCtrl", KORVEX_CLSID_SLIDER},
        {"KORVEX.DVMCtrl", KORVEX_CLSID_DVM},
        {"KORVEX.GraphCtrl.1", KORVEX_CLSID_GRAPH},
        {"KORVEX.ScopeCtrl.1", KORVEX_CLSID_SCOPE},
        {"KORVEX.StripChartCtrl.1", KORVEX_CLSID_STRIPCHART},
        {"KORVEX.FIRFilterCtrl", KORVEX_CLSID_FIRFILTER},
        {"KVX.FFTCtrl.1", KORVEX_CLSID_FFT},
        {"KVX.StatisticsCtrl.1", KORVEX_CLSID_STATISTICS},
        {"KORVEX.SignalGeneratorCtrl", KORVEX_CLSID_SIGNALGENERATOR},
        {"KORVEX.ConstantCtrl", KORVEX_CLSID_CONSTANT},
        {"KORVEX.ScaleOffsetCtrl", KORVEX_CLSID_SCALEOFFSET},
        {"KORVEX.CompareCtrl", KORVEX_CLSID_COMPARE},
        {"KORVEX.SelectCtrl", KORVEX_CLSID_SELECT},
        {"KORVEX.FormulaCtrl", KORVEX_CLSID_FORMULA},
        {"KORVEX.MovingAverageCtrl", KORVEX_CLSID_MOVINGAVERAGE},
        {"KORVEX.LoggerCtrl", KORVEX_CLSID_LOGGER},
        {"KORVEX.MqttSubscriberCtrl", KORVEX_CLSID_MQTTSUBSCRIBER},
        {"KORVEX.MqttPublisherCtrl", KORVEX_CLSID_MQTTPUBLISHER},
        {"KORVEX.ModbusPollerCtrl", KORVEX_CLSID_MODBUSPOLLER},
        {"KORVEX.ModbusWriterCtrl", KORVEX_CLSID_MODBUSWRITER},
        {"KORVEX.ScpiInstrumentCtrl", KORVEX_CLSID_SCPIINSTRUMENT},
    };
    // The loop below visits only the rows of this table, so the size check is what catches a class
    // added without a row.
    EXPECT_EQ(std::size(macros), fixedClassIds().size()) << "a class without its macro";
    // fixedClassId returns an optional, and an empty one compares unequal. A misspelled ProgID
    // therefore fails the check instead of being dereferenced.
    for (const auto& [progId, id] : macros)
        EXPECT_EQ(guidOf(id), fixedClassId(progId)) << progId;
}

} // namespace
} // namespace korvex::testing
