/*
 * Stores component categories and their member classes in the settings tree, and reads them back.
 * createComponentCategory and registerClassInCategory each ask the factory for a manager, use it
 * for one call and reduce its result code to a bool. StoreCategoryManager makes its changes
 * through changeStore, which turns exceptions from the store into result codes. The query
 * functions take a tree directly and build the same keys as the writers.
 */
#include "core/registry/component_categories.h"

#include "core/registry/registry_keys.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace korvex::registry {

using automation::E_FAIL;
using automation::E_OUTOFMEMORY;
using automation::HRESULT;
using automation::S_OK;

namespace {

// Runs one change of the store; its failure becomes a result code.
template <class Edit> HRESULT changeStore(host::SettingsStore& store, Edit&& edit) noexcept {
    // bad_alloc is caught first because it also derives from std::exception. An edit must not
    // throw anything outside std::exception, since the function is noexcept.
    try {
        store.modify(edit);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

// Length in bytes of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    // Tested from the highest range down: 0xE2 is below 0xF0 but not below 0xE0, so it gives 3. A
    // continuation byte such as 0x80 counts as a sequence of its own.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

} // namespace

std::string categoryDescriptionText(std::string_view description) {
    std::size_t end = 0;
    // count goes by characters and end by bytes, so in valid UTF-8 the cut falls between
    // characters: a two-byte letter adds 1 to count and 2 to end.
    for (std::size_t count = 0; end < description.size() && count < kMaxCategoryDescriptionLength;
         ++count)
        end += sequenceLength(static_cast<unsigned char>(description[end]));
    // A sequence cut short by the end of the text can carry end past it: a lone 0xE2 after one
    // ASCII letter gives 1 + 3 = 4 for 2 bytes, clamped to 2.
    return std::string(description.substr(0, std::min(end, description.size())));
}

HRESULT StoreCategoryManager::registerCategory(const Guid& categoryId, std::uint32_t locale,
                                               std::string_view description) noexcept {
    return changeStore(store_, [&](host::SettingsTree& tree) {
        tree.setValue(categoryKey(categoryId), localeKeyName(locale),
                      categoryDescriptionText(description));
    });
}

HRESULT StoreCategoryManager::registerClassImplementing(const Guid& classId,
                                                        const Guid& categoryId) noexcept {
    return changeStore(store_, [&](host::SettingsTree& tree) {
        // The key's existence is the whole record; classImplementsCategory tests for nothing else.
        tree.createKey(subkey(implementedCategoriesKey(classId), categoryId.toString()));
    });
}

CategoryManagerFactory storeCategoryManagerFactory(host::SettingsStore& store) {
    // Holds the store by reference, so the store must outlive the returned factory.
    return [&store] { return std::make_unique<StoreCategoryManager>(store); };
}

bool createComponentCategory(const CategoryManagerFactory& managers, const Guid& categoryId,
                             std::uint32_t locale, std::string_view description) {
    std::unique_ptr<CategoryRegister> manager = managers ? managers() : nullptr;
    return manager &&
           automation::succeeded(manager->registerCategory(categoryId, locale, description));
}

bool registerClassInCategory(const CategoryManagerFactory& managers, const Guid& classId,
                             const Guid& categoryId) {
    std::unique_ptr<CategoryRegister> manager = managers ? managers() : nullptr;
    return manager &&
           automation::succeeded(manager->registerClassImplementing(classId, categoryId));
}

std::optional<std::string> categoryDescription(const host::SettingsTree& tree,
                                               const Guid& categoryId, std::uint32_t locale) {
    const host::SettingValue* value = tree.value(categoryKey(categoryId), localeKeyName(locale));
    // A value that is not a string is treated like a missing one.
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

bool classImplementsCategory(const host::SettingsTree& tree, const Guid& classId,
                             const Guid& categoryId) {
    return tree.keyExists(subkey(implementedCategoriesKey(classId), categoryId.toString()));
}

std::vector<Guid> classesImplementingCategory(const host::SettingsTree& tree,
                                              const Guid& categoryId) {
    std::vector<Guid> classes;
    for (const std::string& name : tree.subkeys(subkey(kClassesRoot, "CLSID"))) {
        const std::optional<Guid> classId = Guid::parse(name);
        // Subkeys whose names do not parse as identifiers are skipped.
        if (classId && classImplementsCategory(tree, *classId, categoryId))
            classes.push_back(*classId);
    }
    return classes;
}

} // namespace korvex::registry
