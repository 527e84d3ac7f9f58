#pragma once
// Property exchange: one routine per object runs for load, save and reset.
//
//   void CLabel::exchange(PropertyExchange& px, const std::string& prefix) {
//       px.exchangeString(prefix + "Text", text_, "");
//       px.exchangeColor(prefix + "Color", color_, 0);
//       px.exchangeFont(prefix + "Font", font_, kDefaultFont);
//   }
//
// Save writes each field under its name; Reset sets each field to its default; Load reads each
// value, taking the default when the store lacks the name (the bag; a stream has every value in
// order). Bad stored data throws PersistError and may leave fields already read changed, so a
// control loads through loadAtomically(), which restores the object when the load fails:
//
//   persist::loadAtomically(store, [&](PropertyExchange& px) { doPropExchange(px); });

#include "core/automation/font.h"
#include "core/gfx/color.h"
#include "core/gfx/font_description.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_store.h"
#include "core/persist/stored_value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::persist {

class PropertyExchange {
public:
    enum class Mode { Load, Save, Reset };

    // Load and Save need a store; Reset uses none.
    PropertyExchange(Mode mode, PropertyStore* store);
    static PropertyExchange loading(PropertyStore& store) { return {Mode::Load, &store}; }
    static PropertyExchange saving(PropertyStore& store) { return {Mode::Save, &store}; }
    static PropertyExchange resetting() { return {Mode::Reset, nullptr}; }

    Mode mode() const { return mode_; }
    bool isLoading() const { return mode_ == Mode::Load; }
    bool isSaving() const { return mode_ == Mode::Save; }
    bool isResetting() const { return mode_ == Mode::Reset; }
    PropertyStore* store() const { return store_; }

    // Stored name of the version value.
    static constexpr const char* kVersionName = "_Version";

    // Save stores `current`; Reset sets version := current; Load reads the stored version
    // (current when the bag lacks it). The caller decides what an older version means.
    void exchangeVersion(std::uint32_t& version, std::uint32_t current);

    void exchangeBool(std::string_view name, bool& field, bool defaultValue);
    // A 32-bit boolean kept as 0 or 1: loads and resets to 0 or 1, saves non-zero as true.
    void exchangeBool(std::string_view name, std::int32_t& field, bool defaultValue);
    void exchangeShort(std::string_view name, std::int16_t& field, std::int16_t defaultValue);
    void exchangeLong(std::string_view name, std::int32_t& field, std::int32_t defaultValue);
    void exchangeFloat(std::string_view name, float& field, float defaultValue);
    void exchangeColor(std::string_view name, gfx::OleColor& field, gfx::OleColor defaultValue);
    void exchangeString(std::string_view name, std::string& field, const std::string& defaultValue);
    // Load and Reset re-initialise the holder (its font object keeps its identity).
    void exchangeFont(std::string_view name, automation::FontHolder& font,
                      const gfx::FontDescription& defaultValue);
    // Arrays: a loaded array longer than maxCount is refused.
    void exchangeFloatArray(std::string_view name, std::vector<float>& field,
                            const std::vector<float>& defaultValue,
                            std::size_t maxCount = StoreLimits::kMaxArrayCount);
    void exchangeBlob(std::string_view name, std::vector<std::uint8_t>& field,
                      const std::vector<std::uint8_t>& defaultValue,
                      std::size_t maxCount = StoreLimits::kMaxArrayCount);

private:
    template <class T>
    void exchangeValue(std::string_view name, ValueType type, T& field, const T& defaultValue);

    Mode mode_;
    PropertyStore* store_;
};

using ExchangeRoutine = std::function<void(PropertyExchange&)>;

// Saves the object (through routine) into a snapshot, runs routine as a load from store and
// checks that the store was consumed (finishLoad). When anything fails, loads the snapshot back
// through routine, so the object is as it was, and rethrows the error.
void loadAtomically(PropertyStore& store, const ExchangeRoutine& routine);

// Convenience wrappers running one routine in one mode.
void saveTo(PropertyStore& store, const ExchangeRoutine& routine);
void resetAll(const ExchangeRoutine& routine);

} // namespace korvex::persist
