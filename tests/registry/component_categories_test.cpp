// The safety categories: descriptions, and a manager that cannot be created or fails, which
// leaves a class outside a category without failing its registration.
#include "registry_fixture.h"

#include "core/registry/class_ids.h"
#include "core/registry/class_objects.h"
#include "core/registry/component_categories.h"
#include "core/registry/control_class_registry.h"
#include "core/registry/self_registration.h"
#include "discrete/led.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using namespace registry;

// The store's manager, refusing to create one category.
class RefusingCategoryManager final : public CategoryRegister {
public:
    // The counter is bumped through the caller's reference and not kept, so it counts
    // constructions, while the refused identifier is copied into the object.
    RefusingCategoryManager(host::SettingsStore& store, const Guid& refused, int& created)
        : inner_(store), refused_(refused) {
        ++created;
    }
    automation::HRESULT registerCategory(const Guid& id, std::uint32_t locale,
                                         std::string_view text) noexcept override {
        // The refused category fails before the inner manager is reached, so no description for it
        // gets into the store.
        return id == refused_ ? automation::E_FAIL : inner_.registerCategory(id, locale, text);
    }
    automation::HRESULT registerClassImplementing(const Guid& classId,
                                                  const Guid& id) noexcept override {
        // Listing a class is passed on even for the refused category. If the class stays out of
        // that category, it is because registration skipped the listing once creation had failed,
        // not because this manager blocked it.
        return inner_.registerClassImplementing(classId, id);
    }

private:
    StoreCategoryManager inner_;
    Guid refused_;
};

using ComponentCategoriesTest = RegistryFixture;

// The limit is 127 characters, not bytes: shorter text comes back unchanged and 200 letters come
// back as 127.
TEST_F(ComponentCategoriesTest, DescriptionIsCutAtTheLimitWithoutSplittingACharacter) {
    EXPECT_EQ(categoryDescriptionText("Controls that are safely scriptable"),
              "Controls that are safely scriptable");
    const std::string ascii(200, 'a');
    EXPECT_EQ(categoryDescriptionText(ascii), std::string(127, 'a'));
    // 126 ASCII letters, then two-byte characters: the 127th character is kept whole.
    const std::string mixed = std::string(126, 'a') + "\u00e9\u00e9";
    // The input has 126 + 2 = 128 characters. Dropping the last one leaves 127 characters in 128
    // bytes, so a cut at 127 bytes would have split the first accented letter.
    EXPECT_EQ(categoryDescriptionText(mixed), std::string(126, 'a') + "\u00e9");

    StoreCategoryManager manager(store);
    // The manager cuts the text itself, and descriptions are kept per locale: the second call
    // leaves the 1033 text in place.
    ASSERT_EQ(manager.registerCategory(CATID_SafeForScripting, 1033, ascii), automation::S_OK);
    ASSERT_EQ(manager.registerCategory(CATID_SafeForScripting, 1031, "Sicher"), automation::S_OK);
    EXPECT_EQ(categoryDescription(store.load(), CATID_SafeForScripting, 1033),
              std::string(127, 'a'));
    EXPECT_EQ(categoryDescription(store.load(), CATID_SafeForScripting, 1031), "Sicher");
}

TEST_F(ComponentCategoriesTest, ManagerFailuresLeaveTheClassOutsideButRegistered) {
    [[maybe_unused]] static auto* keep = &discrete::CLedCtrl::registerTypes;
    const Guid ledId = *fixedClassId("KORVEX.LedCtrl");
    ClassObjects classes;
    // Registering the Led alone keeps the manager count below independent of how many classes are
    // linked in.
    classes.add(ClassObjects::module().find(ledId));

    struct Case {
        const char* name;
        std::optional<Guid> refused; // nothing: no manager can be created
        bool scripting;
        bool initializing;
    };
    const Case cases[] = {{"no manager", std::nullopt, false, false},
                          {"scripting refused", CATID_SafeForScripting, false, true},
                          {"initializing refused", CATID_SafeForInitializing, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh store, a category entry written by an earlier case would still be found
        // in the next one.
        std::filesystem::remove(store.file());
        int managersCreated = 0;
        // The factory captures this iteration's locals by reference, so it is replaced in every
        // pass before it is used.
        target.categoryManagers = [&]() -> std::unique_ptr<CategoryRegister> {
            if (!c.refused) return nullptr;
            return std::make_unique<RefusingCategoryManager>(store, *c.refused, managersCreated);
        };
        EXPECT_EQ(registerServer(classes, target), automation::S_OK);
        EXPECT_TRUE(messageBoxes.empty());
        const host::SettingsTree tree = store.load();
        EXPECT_TRUE(readControlClass(tree, ledId));
        EXPECT_EQ(classImplementsCategory(tree, ledId, CATID_SafeForScripting), c.scripting);
        EXPECT_EQ(classImplementsCategory(tree, ledId, CATID_SafeForInitializing), c.initializing);
        // A category that could not be created has no description either, so this follows the same
        // flag as the class's listing.
        EXPECT_EQ(categoryDescription(tree, CATID_SafeForScripting, 1033).has_value(), c.scripting);
        // One manager per call: two creations and one class listing that went ahead.
        if (c.refused) {
            EXPECT_EQ(managersCreated, 3);
        }
    }
}

} // namespace
} // namespace korvex::testing
