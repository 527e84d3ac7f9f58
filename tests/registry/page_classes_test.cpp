// The property page classes as creatable classes: fixed identifiers, factories, registration
// as page classes, and a control's page list followed through the store to working pages.
#include "registry_fixture.h"

#include "core/registry/c_interfaces.h"
#include "core/registry/class_ids.h"
#include "core/registry/class_objects.h"
#include "core/registry/control_class_registry.h"
#include "core/registry/page_class_ids.h"
#include "core/registry/page_class_registry.h"
#include "core/registry/registry_keys.h"
#include "core/registry/self_registration.h"
#include "pages/page_objects.h"
#include "pages/page_table.h"
#include "resources/page_dialogs.h"
#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace korvex::testing {
namespace {

using namespace registry;
using automation::Ref;

// The C entry points take interface identifiers by address, so the macro values need objects that
// can be pointed to.
const korvex_guid kIidUnknown = KORVEX_IID_IUNKNOWN;
const korvex_guid kIidClassFactory = KORVEX_IID_ICLASSFACTORY;
const korvex_guid kIidDispatch = KORVEX_IID_IDISPATCH;
const korvex_guid kIidPropertyPage = KORVEX_IID_IPROPERTYPAGE;

// Converts a registry identifier to the C struct: the three integers are copied as values and the
// last eight bytes as a block, with no byte swapping.
korvex_guid binary(const Guid& id) {
    korvex_guid g{id.data1, id.data2, id.data3, {}};
    std::memcpy(g.data4, id.data4.data(), 8);
    return g;
}

using PageClassesTest = RegistryFixture;

// Goes from the page table to the fixed identifiers to the module's factories, so a page class
// added to one and not the others fails here.
TEST_F(PageClassesTest, EveryPageClassHasItsOwnIdentifierAndAFactoryThatMakesIt) {
    ASSERT_EQ(pages::pageClasses().size(), 28u);
    ASSERT_EQ(fixedPageClassIds().size(), pages::pageClasses().size());
    std::set<Guid> ids;
    // The set starts with the control identifiers, so a page that shares one with a control is
    // caught as well as two pages that share one.
    for (const FixedClassId& control : fixedClassIds())
        ids.insert(control.classId);
    for (const pages::PageClass& page : pages::pageClasses()) {
        SCOPED_TRACE(std::string(page.progId));
        const std::optional<Guid> id = fixedPageClassId(page.progId);
        ASSERT_TRUE(id);
        EXPECT_TRUE(ids.insert(*id).second) << "shared with another class";

        Ref<ClassFactory> factory = ClassObjects::module().find(*id);
        ASSERT_TRUE(factory);
        Ref<automation::RefCounted> object;
        ASSERT_EQ(factory->createObject(&object), automation::S_OK);
        // The factory hands back the common counted base. The cast yields an empty reference if
        // the object is not a page, which the next line checks.
        Ref<PageObject> made = automation::refCast<PageObject>(object);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->className(), page.className);
        EXPECT_EQ(made->caption(), resources::pageCaption(page.captionId));
        Ref<automation::Dispatch> notAControl;
        // createInstance asks for a dispatch object, which a page does not offer. The call must
        // fail and leave the out reference empty.
        EXPECT_EQ(factory->createInstance(&notAControl), automation::E_NOINTERFACE);
        EXPECT_FALSE(notAControl);
    }
    EXPECT_FALSE(fixedPageClassId("Korvex.CGraphPropPageBase")) << "a base, not creatable";
}

// Registers the whole module, then reads each page back by ProgID and by identifier. The control
// reader and the page reader must each refuse the other's classes, even though both kinds are
// registered in the same store.
TEST_F(PageClassesTest, RegisteredAsPageClassesOutsideTheCategoriesAndRemovedAgain) {
    ASSERT_EQ(registerServer(ClassObjects::module(), target), automation::S_OK);
    const host::SettingsTree tree = store.load();
    for (const pages::PageClass& page : pages::pageClasses()) {
        SCOPED_TRACE(std::string(page.progId));
        const Guid id = *fixedPageClassId(page.progId);
        EXPECT_EQ(classIdFromProgId(tree, page.progId), id);
        const std::optional<PageClassEntry> entry = readPageClass(tree, id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->progId, page.progId);
        // The stored name joins the caption from the string table with the class name in
        // parentheses.
        EXPECT_EQ(entry->name, std::string(resources::pageCaption(page.captionId)) + " (" +
                                   std::string(page.className) + ")");
        EXPECT_EQ(entry->module, target.module);
        EXPECT_EQ(entry->threadingModel, "Apartment");
        EXPECT_FALSE(readControlClass(tree, id)) << "a page is not a control";
        EXPECT_FALSE(classImplementsCategory(tree, id, CATID_SafeForScripting));
    }
    EXPECT_FALSE(readPageClass(tree, *fixedClassId("KORVEX.LedCtrl"))) << "a control is no page";

    // Removal is checked from both ends: the ProgID must no longer resolve, and the class key
    // itself must be gone.
    ASSERT_EQ(unregisterServer(ClassObjects::module(), target), automation::S_OK);
    const host::SettingsTree after = store.load();
    for (const pages::PageClass& page : pages::pageClasses()) {
        EXPECT_FALSE(classIdFromProgId(after, page.progId)) << page.progId;
        EXPECT_FALSE(after.keyExists(classKey(*fixedPageClassId(page.progId)))) << page.progId;
    }
}

// What a host does: read a control's page list, find each page's class identifier in the store,
// create the page through DllGetClassObject and show it for the control.
TEST_F(PageClassesTest, ControlPageListsLeadThroughTheStoreToPagesThatEditTheControl) {
    // The Dll functions take no target, so the process-wide store is pointed at this test's file
    // first. followEnvironment below undoes that after unregistering, which still has to work on
    // the same file.
    host::SettingsStore::processDefault().setFile(store.file());
    ASSERT_EQ(DllRegisterServer(), automation::S_OK);
    const host::SettingsTree tree = store.load();
    for (const FixedClassId& control : fixedClassIds()) {
        SCOPED_TRACE(std::string(control.progId));
        const std::vector<std::string> pageList = pages::pageListForProgId(control.progId);
        if (pageList.empty()) continue; // a control this build's page table does not know yet
        const korvex_guid controlId = binary(control.classId);
        void* object = nullptr;
        // The out variable object is reused for factories, the control and the pages, so each
        // result is cast into its own pointer before the next call overwrites it.
        ASSERT_EQ(DllGetClassObject(&controlId, &kIidClassFactory, &object), automation::S_OK);
        auto* controlFactory = static_cast<korvex_class_factory*>(object);
        ASSERT_EQ(
            controlFactory->vtbl->CreateInstance(controlFactory, nullptr, &kIidDispatch, &object),
            automation::S_OK);
        auto* instance = static_cast<korvex_dispatch*>(object);

        for (const std::string& pageProgId : pageList) {
            SCOPED_TRACE(pageProgId);
            const std::optional<Guid> pageId = classIdFromProgId(tree, pageProgId);
            ASSERT_TRUE(pageId);
            const korvex_guid clsid = binary(*pageId);
            ASSERT_EQ(DllGetClassObject(&clsid, &kIidClassFactory, &object), automation::S_OK);
            auto* factory = static_cast<korvex_class_factory*>(object);
            // Before this call object still holds the factory pointer, so the null check after it
            // shows that a failed creation clears the out pointer.
            EXPECT_EQ(factory->vtbl->CreateInstance(factory, nullptr, &kIidDispatch, &object),
                      automation::E_NOINTERFACE);
            EXPECT_EQ(object, nullptr);
            // The same factory succeeds once it is asked for the page interface, so the refusal
            // above depended on the interface and not on the class.
            ASSERT_EQ(factory->vtbl->CreateInstance(factory, nullptr, &kIidPropertyPage, &object),
                      automation::S_OK);
            auto* page = static_cast<korvex_property_page*>(object);

            korvex_page_info info{};
            ASSERT_EQ(page->vtbl->GetPageInfo(page, &info), automation::S_OK);
            const pages::PageClass* pageClass = pages::findPageClass(pageProgId);
            ASSERT_NE(pageClass, nullptr);
            // The title is compared through a string copy. The buffer belongs to the caller, which
            // is why it is released with free below.
            EXPECT_EQ(std::string(info.title), resources::pageCaption(pageClass->captionId));
            EXPECT_GT(info.width, 0);
            EXPECT_GT(info.height, 0);
            std::free(info.title);

            // SetObjects takes a count and an array, and the address of the single pointer serves
            // as an array of one.
            EXPECT_EQ(page->vtbl->SetObjects(page, 1, &instance), automation::S_OK);
            EXPECT_EQ(page->vtbl->Activate(page), automation::S_OK);
            // S_FALSE means no pending edits. Activating a page must not mark it changed, and
            // Apply on an unchanged page still succeeds.
            EXPECT_EQ(page->vtbl->IsPageDirty(page), automation::S_FALSE);
            EXPECT_EQ(page->vtbl->Apply(page), automation::S_OK);
            // A count of 0 means this was the last reference to the page; the factory is released
            // next for the same reason.
            EXPECT_EQ(page->vtbl->Release(page), 0u);
            EXPECT_EQ(factory->vtbl->Release(factory), 0u);
        }
        // The control goes after its pages, so a reference that one of them failed to give back
        // would show here as a count above 0.
        EXPECT_EQ(instance->vtbl->Release(instance), 0u);
        EXPECT_EQ(controlFactory->vtbl->Release(controlFactory), 0u);
    }
    EXPECT_EQ(DllUnregisterServer(), automation::S_OK);
    host::SettingsStore::processDefault().followEnvironment();
    // Checked last, because any object or factory still held would keep the module from reporting
    // that it can be unloaded.
    EXPECT_EQ(DllCanUnloadNow(), automation::S_OK) << "every page and control was released";
}

// Drives one page through its C interface while the C++ references to the same objects stay open,
// so the effect of Apply can be read straight from the Led.
TEST_F(PageClassesTest, APageEditsTheObjectsItIsGivenAndRefusesForeignOnes) {
    Ref<ClassFactory> ledFactory = ClassObjects::module().find(*fixedClassId("KORVEX.LedCtrl"));
    Ref<automation::Dispatch> led;
    ASSERT_EQ(ledFactory->createInstance(&led), automation::S_OK);
    Ref<ClassFactory> factory =
        ClassObjects::module().find(*fixedPageClassId("Korvex.CPropPageGeneral"));
    Ref<automation::RefCounted> object;
    ASSERT_EQ(factory->createObject(&object), automation::S_OK);
    Ref<pages::PropertyPageObject> general = automation::refCast<pages::PropertyPageObject>(object);
    ASSERT_TRUE(general);

    korvex_property_page* page = pageInterface(general);
    korvex_dispatch* control = dispatchInterface(led);
    // The function table is all null pointers, so the module has to recognise the foreign object
    // without calling through it.
    const korvex_dispatch_vtbl otherTable{};
    korvex_dispatch other{&otherTable}; // shaped like a dispatch, not made by the module
    korvex_dispatch* foreign = &other;
    korvex_dispatch* both[] = {control, foreign};
    // One foreign entry refuses the whole list, although the control before it is acceptable. The
    // next call passes that control alone and succeeds.
    EXPECT_EQ(page->vtbl->SetObjects(page, 2, both), automation::E_INVALIDARG);
    ASSERT_EQ(page->vtbl->SetObjects(page, 1, &control), automation::S_OK);
    ASSERT_EQ(page->vtbl->Activate(page), automation::S_OK);
    ASSERT_TRUE(general->page().hasField(resources::kIdCaption));
    // Entering text marks the page changed but does not finish the edit; Apply is the step after
    // which the Led's caption is checked.
    ASSERT_TRUE(general->page().enterText(resources::kIdCaption, "Pump"));
    EXPECT_EQ(page->vtbl->IsPageDirty(page), automation::S_OK);
    EXPECT_EQ(page->vtbl->Apply(page), automation::S_OK);
    EXPECT_EQ(led->get("Caption").bstr(), "Pump");

    void* same = nullptr;
    // Asking for the unknown interface gives the same pointer back and adds a reference, which has
    // to be released separately.
    ASSERT_EQ(page->vtbl->QueryInterface(page, &kIidUnknown, &same), automation::S_OK);
    EXPECT_EQ(same, page);
    // same still holds the page pointer here, so the null check after it shows that a refused
    // query clears the out pointer.
    EXPECT_EQ(page->vtbl->QueryInterface(page, &kIidDispatch, &same), automation::E_NOINTERFACE);
    EXPECT_EQ(same, nullptr);
    // Two references are given back, one from pageInterface and one from QueryInterface, so the
    // counts run 1, then 0. general and object still refer to the page at that point, so the
    // returned count leaves them out.
    EXPECT_EQ(page->vtbl->Release(page), 1u);
    EXPECT_EQ(page->vtbl->Release(page), 0u);
    EXPECT_EQ(control->vtbl->Release(control), 0u);
}

// What a C host gets: a control made through the C factory starts from its reset values, and
// an axis-scale page the host leaves alone, or changes in one field, applies to every chart.
TEST_F(PageClassesTest, AChartMadeThroughCTakesItsAxisScalePage) {
    // Makes an object by identifier through the C factory and returns it with one reference that
    // the caller must release. The factory interface is released first, so the object has to
    // outlive it. A failed creation is recorded here, and the null check at each call then ends
    // the test.
    auto make = [&](const Guid& id, const korvex_guid& iid) {
        Ref<ClassFactory> factory = ClassObjects::module().find(id);
        korvex_class_factory* c = classFactoryInterface(factory);
        void* made = nullptr;
        EXPECT_EQ(c->vtbl->CreateInstance(c, nullptr, &iid, &made), automation::S_OK);
        c->vtbl->Release(c);
        return made;
    };
    for (const char* progId :
         {"KORVEX.GraphCtrl.1", "KORVEX.ScopeCtrl.1", "KORVEX.StripChartCtrl.1"}) {
        SCOPED_TRACE(progId);
        auto* control = static_cast<korvex_dispatch*>(make(*fixedClassId(progId), kIidDispatch));
        ASSERT_TRUE(control);
        // A C++ view of the same control, used to read back what the page applied through the C
        // interface.
        Ref<automation::Dispatch> chart = dispatchOf(control);
        // The graph control is left out of the XSpacing check; the scope and the strip chart must
        // start above zero.
        const bool sampled = std::string(progId) != "KORVEX.GraphCtrl.1";
        if (sampled) {
            EXPECT_GT(chart->get("XSpacing").r4(), 0.0f) << "its reset value";
        }
        auto* page = static_cast<korvex_property_page*>(
            make(*fixedPageClassId("Korvex.CAxisScalePropPage"), kIidPropertyPage));
        ASSERT_TRUE(page);
        ASSERT_EQ(page->vtbl->SetObjects(page, 1, &control), automation::S_OK);
        ASSERT_EQ(page->vtbl->Activate(page), automation::S_OK);
        // Loading the chart's values into the fields must not count as an edit, and applying them
        // unchanged must be accepted.
        EXPECT_EQ(page->vtbl->IsPageDirty(page), automation::S_FALSE);
        EXPECT_EQ(page->vtbl->Apply(page), automation::S_OK) << "untouched";

        // Fields are typed into through the C++ page behind the C pointer. The temporary reference
        // ends with this statement, but page still holds the object, so edited stays valid until
        // the Release below.
        pages::PropertyPage& edited =
            automation::refCast<pages::PropertyPageObject>(pageOf(page))->page();
        ASSERT_TRUE(edited.enterText(resources::kIdMax, "50"));
        EXPECT_EQ(page->vtbl->Apply(page), automation::S_OK) << "one field changed";
        Ref<automation::Dispatch> xAxis = chart->get("XAxis").dispatch();
        // The value is followed from the chart to its X axis and that axis's linear scale. 50 is
        // exact in a float, so plain equality works.
        EXPECT_EQ(xAxis->get("LinearScale").dispatch()->get("MaxValue").r4(), 50.0f);
        EXPECT_TRUE(messageBoxes.empty());
        EXPECT_EQ(page->vtbl->Release(page), 0u);
        EXPECT_EQ(control->vtbl->Release(control), 0u);
    }
}

} // namespace
} // namespace korvex::testing
