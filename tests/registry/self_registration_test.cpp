// Registering the module's classes in a store of their own: the type library's entry, each
// control class's entries, the safety categories, and the failures of each step.
#include "registry_fixture.h"

#include "core/automation/typelib.h"
#include "core/host/settings_file.h"
#include "core/registry/class_ids.h"
#include "core/registry/class_objects.h"
#include "core/registry/control_class_registry.h"
#include "core/registry/registry_keys.h"
#include "core/registry/self_registration.h"
#include "core/registry/type_library_registration.h"
#include "discrete/led.h"
#include "resources/string_table.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using namespace registry;
using automation::Ref;

// The classes of the module linked into this program (the Led is among them).
const ClassObjects& moduleClasses() {
    // Keeps the Led's class registration linked in.
    [[maybe_unused]] static auto* keep = &discrete::CLedCtrl::registerTypes;
    return ClassObjects::module();
}

const ClassInfo& ledInfo() {
    const ClassInfo* info = ClassTable::instance().find("KORVEX.LedCtrl");
    EXPECT_NE(info, nullptr);
    return *info;
}

// A class of the Led's constructor under other registration data.
Ref<ClassFactory> factoryFor(const char* progId, const Guid& id, unsigned userType, bool insertable,
                             std::uint32_t miscStatus) {
    // Works on a copy, so the module's own table entry for the Led keeps its data. The copy still
    // makes a Led, whatever ProgID and identifier it is registered under.
    ClassInfo info = ledInfo();
    info.progId = progId;
    info.userTypeNameId = userType;
    info.insertable = insertable;
    info.miscStatus = miscStatus;
    return automation::makeRef<ControlClassFactory>(id, std::move(info));
}

// The module's factories are of two kinds with separate class data. The pointer cast gives null
// for a page factory, and the reference cast then throws if the factory is neither kind.
std::string progIdOf(const ClassFactory& factory) {
    if (const auto* control = dynamic_cast<const ControlClassFactory*>(&factory))
        return control->classInfo().progId;
    return dynamic_cast<const PageClassFactory&>(factory).classInfo().progId;
}

// Identifiers for the made-up classes. They differ only in the last group, so mixing up two
// classes shows in the results.
const Guid kTestClassA = Guid::fromString("{11111111-2222-3333-4444-555555555555}");
const Guid kTestClassB = Guid::fromString("{11111111-2222-3333-4444-666666666666}");
const Guid kTestClassC = Guid::fromString("{11111111-2222-3333-4444-777777777777}");

using SelfRegistrationTest = RegistryFixture;

TEST_F(SelfRegistrationTest, RegisteredLedIsCreatableByProgIdAndSafeInBothCategories) {
    // If registration fails, the text of the first message box is printed with the failure, since
    // the result code names the step but not the cause.
    ASSERT_EQ(registerServer(moduleClasses(), target), automation::S_OK)
        << (messageBoxes.empty() ? std::string() : messageBoxes[0].text);
    EXPECT_TRUE(messageBoxes.empty());
    const host::SettingsTree tree = store.load();

    // The ProgID is looked up in lower case on purpose: resolving it must not depend on the case
    // it was registered in.
    const std::optional<Guid> ledId = classIdFromProgId(tree, "korvex.ledctrl");
    ASSERT_TRUE(ledId);
    EXPECT_EQ(*ledId, fixedClassId("KORVEX.LedCtrl"));
    // Follows the path of a host: ProgID to identifier through the store, identifier to factory,
    // factory to object. The cast then proves that the object is really the Led.
    Ref<ClassFactory> factory = moduleClasses().find(*ledId);
    ASSERT_TRUE(factory);
    Ref<automation::Dispatch> object;
    ASSERT_EQ(factory->createInstance(&object), automation::S_OK);
    EXPECT_NE(dynamic_cast<discrete::CLedCtrl*>(object.get()), nullptr);

    const std::optional<ControlClassEntry> led = readControlClass(tree, *ledId);
    ASSERT_TRUE(led);
    EXPECT_EQ(led->progId, "KORVEX.LedCtrl");
    EXPECT_EQ(led->userTypeName, "Korvex\u00ae Led Control (Quanmet Inc.)");
    EXPECT_EQ(led->bitmapId, 1u);
    EXPECT_TRUE(led->insertable);
    EXPECT_EQ(led->miscStatus, 0x00020191u);
    EXPECT_EQ(led->threadingModel, "Apartment");
    EXPECT_EQ(led->module, target.module);
    EXPECT_EQ(led->typeLibraryId, kTypeLibraryId);
    EXPECT_EQ(std::pair(led->typeLibraryMajor, led->typeLibraryMinor), std::pair(4, 0));

    // Finding the Led shows that it is listed. The size check adds that the list is exactly as
    // long as the control table, although page classes were registered in the same call.
    for (const Guid& category : {CATID_SafeForScripting, CATID_SafeForInitializing}) {
        const std::vector<Guid> classes = classesImplementingCategory(tree, category);
        EXPECT_NE(std::find(classes.begin(), classes.end(), *ledId), classes.end());
        EXPECT_EQ(classes.size(), ClassTable::instance().classes().size())
            << "every control class, and no page class";
    }
    EXPECT_EQ(categoryDescription(tree, CATID_SafeForScripting, 1033),
              "Controls that are safely scriptable");
    EXPECT_EQ(categoryDescription(tree, CATID_SafeForInitializing, 1033),
              "Controls safely initializable from persistent data");
    // The key is spelled out here instead of being built by a helper, so a change in the stored
    // layout is noticed.
    EXPECT_TRUE(tree.keyExists("HKEY_CLASSES_ROOT\\Component Categories\\"
                               "{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));

    const std::optional<TypeLibraryEntry> library = readTypeLibrary(tree, kTypeLibraryId, 4, 0);
    ASSERT_TRUE(library);
    // Compares the whole entry with the one the module describes for itself, so a field lost on
    // the way through the store fails here.
    EXPECT_EQ(*library, moduleTypeLibrary(target.module));
    EXPECT_EQ(library->help, "Quanmet Korvex\u00ae ActiveX Controls");
    EXPECT_EQ(library->locale, 1033u);
}

// Compares entire trees, so a second registration may not add, drop or change a single value.
TEST_F(SelfRegistrationTest, RegisteringTwiceLeavesTheSameEntries) {
    ASSERT_EQ(registerServer(moduleClasses(), target), automation::S_OK);
    const host::SettingsTree first = store.load();
    ASSERT_EQ(registerServer(moduleClasses(), target), automation::S_OK);
    EXPECT_EQ(store.load(), first);
}

// The classes, their ProgIDs and the library key go, while both categories keep their descriptions
// and the scripting category is left with an empty class list.
TEST_F(SelfRegistrationTest, UnregisterRemovesClassesProgIdsAndLibraryButKeepsCategories) {
    ASSERT_EQ(registerServer(moduleClasses(), target), automation::S_OK);
    ASSERT_EQ(unregisterServer(moduleClasses(), target), automation::S_OK);
    EXPECT_TRUE(messageBoxes.empty());
    const host::SettingsTree tree = store.load();
    // factories() covers controls and pages alike, which is why the ProgID is fetched through
    // progIdOf.
    for (const Ref<ClassFactory>& factory : moduleClasses().factories()) {
        const std::string progId = progIdOf(*factory);
        EXPECT_FALSE(classIdFromProgId(tree, progId)) << progId;
        EXPECT_FALSE(tree.keyExists(classKey(factory->classId()))) << progId;
    }
    EXPECT_FALSE(tree.keyExists(typeLibraryKey(kTypeLibraryId)));
    EXPECT_TRUE(categoryDescription(tree, CATID_SafeForScripting, 1033));
    EXPECT_TRUE(categoryDescription(tree, CATID_SafeForInitializing, 1033));
    EXPECT_TRUE(classesImplementingCategory(tree, CATID_SafeForScripting).empty());

    // Nothing left to remove is no failure.
    EXPECT_EQ(unregisterServer(moduleClasses(), target), automation::S_OK);
    EXPECT_TRUE(messageBoxes.empty());
}

TEST_F(SelfRegistrationTest, UnregisterKeepsOtherVersionsOfTheLibraryAndOtherClasses) {
    // Both foreign entries are in place before registering, so registering and unregistering each
    // get a chance to disturb them.
    store.writeValue(typeLibraryVersionKey(kTypeLibraryId, 3, 0), "", std::string("older"));
    store.writeValue("HKEY_CLASSES_ROOT\\Other.Ctrl\\CLSID", "", kTestClassC.toString());
    ASSERT_EQ(registerServer(moduleClasses(), target), automation::S_OK);
    ASSERT_EQ(unregisterServer(moduleClasses(), target), automation::S_OK);
    const host::SettingsTree tree = store.load();
    // Removal works on version 4.0 alone. The library key stays because 3.0 is still below it,
    // whereas in the test before this one no other version was left and the whole key went.
    EXPECT_FALSE(tree.keyExists(typeLibraryVersionKey(kTypeLibraryId, 4, 0)));
    EXPECT_TRUE(tree.keyExists(typeLibraryVersionKey(kTypeLibraryId, 3, 0)));
    EXPECT_EQ(classIdFromProgId(tree, "Other.Ctrl"), kTestClassC);
}

// The insertable mark is stored in two places, with the class and under its ProgID, and the two
// must agree.
TEST_F(SelfRegistrationTest, InsertableFlagAndMiscStatusReachClassAndProgId) {
    struct Case {
        const char* progId;
        Guid id;
        bool insertable;
        std::uint32_t misc;
    };
    // The FFT's data (not insertable, invisible at run time) and the FIRFilter's (insertable,
    // invisible at run time, only an icon).
    const Case cases[] = {{"KVX.FFTCtrl.1", kTestClassA, false, kMiscStatusInvisibleAtRuntime},
                          {"KORVEX.FIRFilterCtrl", kTestClassB, true, kMiscStatusIconic}};
    ClassObjects classes;
    // Both classes use user-type string 223, which is why the same FFT name is expected for each
    // of them below.
    for (const Case& c : cases)
        classes.add(factoryFor(c.progId, c.id, 223, c.insertable, c.misc));
    ASSERT_EQ(registerServer(classes, target), automation::S_OK);
    const host::SettingsTree tree = store.load();
    // The bits are written out as numbers so that the library's status constants are checked
    // against them and not against themselves.
    constexpr std::uint32_t kInvisibleAtRuntime = 0x400, kOnlyIconic = 0x2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        const std::optional<ControlClassEntry> entry = readControlClass(tree, c.id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->insertable, c.insertable);
        EXPECT_EQ(tree.keyExists(subkey(progIdKey(c.progId), "Insertable")), c.insertable);
        EXPECT_EQ(entry->miscStatus, c.misc);
        EXPECT_TRUE(entry->miscStatus & kInvisibleAtRuntime);
        // For the FFT class bit 0x2 must be clear; for the FIRFilter class it must be set along
        // with 0x400.
        EXPECT_EQ((entry->miscStatus & kOnlyIconic) != 0, c.misc == kMiscStatusIconic);
        EXPECT_EQ(entry->userTypeName, "Korvex\u00ae FFT Control (Quanmet Inc.)");
    }

    // Registered again as not insertable, the class loses its marks.
    ClassObjects again;
    // Same identifier and ProgID as before, with insertable now false. A registration that merely
    // added values would leave the old mark behind.
    again.add(factoryFor("KORVEX.FIRFilterCtrl", kTestClassB, 223, false, kMiscStatusIconic));
    ASSERT_EQ(registerServer(again, target), automation::S_OK);
    EXPECT_FALSE(readControlClass(store.load(), kTestClassB)->insertable);
    EXPECT_FALSE(store.keyExists(subkey(progIdKey("KORVEX.FIRFilterCtrl"), "Insertable")));
    // Losing the insertable mark has no effect on the safety categories.
    EXPECT_TRUE(classImplementsCategory(store.load(), kTestClassB, CATID_SafeForScripting));
}

// Both directions must stop at the type library when the store cannot be read, and neither may
// replace the damaged file with a new one.
TEST_F(SelfRegistrationTest, DamagedStoreFailsTheTypeLibraryStepAndIsLeftAlone) {
    corruptStore();
    const std::string before = storeText();
    struct Case {
        bool registering;
        unsigned message;
    };
    // Registering reports string 118 and unregistering 119; the same number is expected as the
    // help context.
    for (const Case c : {Case{true, 118}, Case{false, 119}}) {
        SCOPED_TRACE(c.message);
        messageBoxes.clear();
        const automation::HRESULT hr = c.registering ? registerServer(moduleClasses(), target)
                                                     : unregisterServer(moduleClasses(), target);
        EXPECT_EQ(hr, automation::SELFREG_E_TYPELIB);
        ASSERT_EQ(messageBoxes.size(), 1u);
        // The message (with its guess at a corrupt file, which is right here), then where.
        const std::string& text = messageBoxes[0].text;
        EXPECT_TRUE(text.starts_with(std::string(resources::loadString(c.message)) + "\n")) << text;
        EXPECT_NE(text.find("line 1, column"), std::string::npos) << text;
        EXPECT_EQ(messageBoxes[0].helpContext, c.message);
        // The low four bits of the flags select the buttons, so the mask leaves out the icon and
        // other options.
        EXPECT_EQ(messageBoxes[0].flags & 0xFu, host::MB_OK);
        EXPECT_EQ(storeText(), before);
    }
}

TEST_F(SelfRegistrationTest, ClassRegistrationStopsAtTheFirstFailingClass) {
    ClassObjects classes;
    classes.add(factoryFor("Test.First", kTestClassA, 1, true, kMiscStatusControl));
    // There is no string 9999, so this class fails after Test.First has been written and before
    // Test.Third is tried.
    classes.add(factoryFor("Test.NoUserType", kTestClassB, 9999, true, kMiscStatusControl));
    classes.add(factoryFor("Test.Third", kTestClassC, 1, true, kMiscStatusControl));
    // One failing class raises one box. It names the class and the missing string below the
    // general message.
    EXPECT_EQ(registerServer(classes, target), automation::SELFREG_E_CLASS);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, "Failed to register Korvex component classes.\n"
                                    "no user-type name (string 9999) for class Test.NoUserType");
    EXPECT_EQ(messageBoxes[0].helpContext, 120u);

    const host::SettingsTree tree = store.load();
    // Nothing is rolled back: the library and the first class, including its category, stay
    // registered.
    EXPECT_TRUE(readTypeLibrary(tree, kTypeLibraryId, 4, 0));
    EXPECT_TRUE(readControlClass(tree, kTestClassA));
    EXPECT_TRUE(classImplementsCategory(tree, kTestClassA, CATID_SafeForScripting));
    // The class that failed and the one after it look the same in the store: neither has a key or
    // a category listing.
    for (const Guid& notRegistered : {kTestClassB, kTestClassC}) {
        EXPECT_FALSE(tree.keyExists(classKey(notRegistered)));
        EXPECT_FALSE(classImplementsCategory(tree, notRegistered, CATID_SafeForInitializing));
    }
    // The missing ProgID key shows that the user-type name is found before anything is written for
    // a class.
    EXPECT_FALSE(tree.keyExists(progIdKey("Test.NoUserType")));
}

TEST_F(SelfRegistrationTest, ClassThatCannotNameItsKeyFailsUnregistration) {
    ClassObjects classes;
    classes.add(factoryFor("Test.First", kTestClassA, 1, true, kMiscStatusControl));
    // The literal stands for two backslashes in a row. A backslash separates the keys in a store
    // path, so this ProgID cannot be used as one key name.
    classes.add(factoryFor("Bad\\\\ProgId", kTestClassB, 1, true, kMiscStatusControl));
    EXPECT_EQ(registerServer(classes, target), automation::SELFREG_E_CLASS);
    EXPECT_FALSE(store.keyExists(classKey(kTestClassB))) << "a failed class writes nothing";
    // Registration has already raised a box, which must be dropped for the count below to cover
    // unregistration alone.
    messageBoxes.clear();
    EXPECT_EQ(unregisterServer(classes, target), automation::SELFREG_E_CLASS);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].helpContext, 121u);
    // The result is a failure, yet what could be removed is gone: the first class and the type
    // library do not come back because of the second class.
    EXPECT_FALSE(store.keyExists(classKey(kTestClassA)));
    EXPECT_FALSE(store.keyExists(typeLibraryKey(kTypeLibraryId)));
}

// A full disk or a read-only file system is no corrupt registry file: the box says what it is.
TEST_F(SelfRegistrationTest, StoreFaultsAreReportedWithTheirRealCause) {
    struct Case {
        const char* name;
        bool registering;
        host::SettingsFileStep step;
        int error;
        int failingWrite; // which replacement of the file fails (1: the type library's)
        unsigned message;
        automation::HRESULT hr;
        const char* lead;
        const char* cause;
    };
    // The middle case lets the library's write through and fails the next one, so the fault lands
    // in the class step with message 120. The other two fail on the first write and report the
    // type library, 118 when registering and 119 when unregistering.
    const Case cases[] = {
        {"full disk", true, host::SettingsFileStep::Write, ENOSPC, 1, 118,
         automation::SELFREG_E_TYPELIB, "Korvex TypeLibrary could not be registered.\n",
         "No space left on device"},
        {"read-only file system", true, host::SettingsFileStep::CreateTemporary, EROFS, 2, 120,
         automation::SELFREG_E_CLASS, "Failed to register Korvex component classes.\n",
         "Read-only file system"},
        {"read-only file system", false, host::SettingsFileStep::CreateTemporary, EROFS, 1, 119,
         automation::SELFREG_E_TYPELIB, "Korvex TypeLibrary was not un-registered.\n",
         "Read-only file system"},
    };
    ClassObjects classes;
    classes.add(factoryFor("Test.First", kTestClassA, 1, true, kMiscStatusControl));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(store.file());
        // Unregistering needs entries to remove. They are written before the injector is set, so
        // these writes are neither counted nor failed.
        if (!c.registering) {
            ASSERT_EQ(registerServer(classes, target), automation::S_OK);
        }
        const std::string before = storeText();
        messageBoxes.clear();
        int writes = 0;
        // Each replacement of the file takes the lock once, so counting Lock steps numbers the
        // replacements. With failingWrite 2, the first CreateTemporary sees writes at 1 and gets
        // 0, meaning no fault; after the second Lock it gets EROFS.
        host::setSettingsFaultInjector([&](host::SettingsFileStep step) {
            if (step == host::SettingsFileStep::Lock) ++writes;
            return step == c.step && writes == c.failingWrite ? c.error : 0;
        });
        const automation::HRESULT hr =
            c.registering ? registerServer(classes, target) : unregisterServer(classes, target);
        // Removed before the checks, because the injector refers to locals of this iteration and
        // would also fail the setup of the next case.
        host::setSettingsFaultInjector({});
        EXPECT_EQ(hr, c.hr);
        ASSERT_EQ(messageBoxes.size(), 1u);
        const std::string& text = messageBoxes[0].text;
        EXPECT_TRUE(text.starts_with(c.lead)) << text;
        // The box must give the system's own words for the error and the path of the file. The
        // guess at a corrupted file, which fits a damaged store, must not appear for these causes.
        EXPECT_NE(text.find(c.cause), std::string::npos) << text;
        EXPECT_NE(text.find(store.file().string()), std::string::npos) << text;
        EXPECT_EQ(text.find("corrupted"), std::string::npos) << text;
        EXPECT_EQ(messageBoxes[0].helpContext, c.message);
        // A failed first replacement must leave the file's text exactly as it was. In the middle
        // case the library had already been written, so the text is expected to differ and is not
        // compared.
        if (c.failingWrite == 1) {
            EXPECT_EQ(storeText(), before);
        }
    }
}

} // namespace
} // namespace korvex::testing
