#pragma once
// Component categories: named groups of classes (the two safety categories a host checks
// before it scripts or initialises a control). A category keeps one description per locale;
// a class lists the categories it implements.
//
// Registration goes through a category manager's register interface, created for each call
// and released after it, as the system's standard manager is used. The standard manager here
// keeps the categories in the settings store.

#include "core/automation/hresult.h"
#include "core/host/settings_store.h"
#include "core/registry/guid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::registry {

inline constexpr Guid CATID_SafeForScripting =
    Guid::fromString("{7DD95801-9882-11CF-9FA9-00AA006C42C4}");
inline constexpr Guid CATID_SafeForInitializing =
    Guid::fromString("{7DD95802-9882-11CF-9FA9-00AA006C42C4}");

// Longest category description, in characters (code points); longer ones are cut.
inline constexpr std::size_t kMaxCategoryDescriptionLength = 127;

// The category-register interface of a component categories manager.
class CategoryRegister {
public:
    virtual ~CategoryRegister() = default;
    // Creates the category, or sets its description for `locale` when it exists.
    virtual automation::HRESULT registerCategory(const Guid& categoryId, std::uint32_t locale,
                                                 std::string_view description) noexcept = 0;
    virtual automation::HRESULT registerClassImplementing(const Guid& classId,
                                                          const Guid& categoryId) noexcept = 0;
};

// Creates a manager; null when none can be created.
using CategoryManagerFactory = std::function<std::unique_ptr<CategoryRegister>()>;

// The standard manager over a settings store. A store that cannot be read or written gives
// E_FAIL and changes nothing.
class StoreCategoryManager final : public CategoryRegister {
public:
    explicit StoreCategoryManager(host::SettingsStore& store) : store_(store) {}
    automation::HRESULT registerCategory(const Guid& categoryId, std::uint32_t locale,
                                         std::string_view description) noexcept override;
    automation::HRESULT registerClassImplementing(const Guid& classId,
                                                  const Guid& categoryId) noexcept override;

private:
    host::SettingsStore& store_;
};

// A factory of StoreCategoryManager over `store`, which must outlive it.
CategoryManagerFactory storeCategoryManagerFactory(host::SettingsStore& store);

// `description` cut to kMaxCategoryDescriptionLength code points.
std::string categoryDescriptionText(std::string_view description);

// Creates the category through a manager of its own; false when no manager can be created or
// the manager fails.
bool createComponentCategory(const CategoryManagerFactory& managers, const Guid& categoryId,
                             std::uint32_t locale, std::string_view description);
// Lists the class in the category through a manager of its own; false on failure.
bool registerClassInCategory(const CategoryManagerFactory& managers, const Guid& classId,
                             const Guid& categoryId);

// Reading the categories back.
std::optional<std::string> categoryDescription(const host::SettingsTree& tree,
                                               const Guid& categoryId, std::uint32_t locale);
bool classImplementsCategory(const host::SettingsTree& tree, const Guid& classId,
                             const Guid& categoryId);
// The registered classes that implement the category, in the order of their keys.
std::vector<Guid> classesImplementingCategory(const host::SettingsTree& tree,
                                              const Guid& categoryId);

} // namespace korvex::registry
