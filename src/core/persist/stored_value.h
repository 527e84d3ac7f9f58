#pragma once
// One stored property value and the limits every store enforces.

#include "core/gfx/color.h"
#include "core/gfx/font_description.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvex::persist {

enum class ValueType : std::uint8_t {
    Version = 1, // std::uint32_t
    Bool,        // bool
    Short,       // std::int16_t
    Long,        // std::int32_t
    Float,       // float
    Color,       // gfx::OleColor (std::uint32_t)
    String,      // std::string (UTF-8)
    Font,        // gfx::FontDescription
    FloatArray,  // std::vector<float>
    Blob,        // std::vector<std::uint8_t>
};

std::string_view valueTypeName(ValueType t); // "float", "string" ...

struct StoredValue {
    using Data = std::variant<bool, std::int16_t, std::int32_t, std::uint32_t, float, std::string,
                              gfx::FontDescription, std::vector<float>, std::vector<std::uint8_t>>;
    ValueType type = ValueType::Long;
    Data data = std::int32_t{0};

    static StoredValue version(std::uint32_t v) { return {ValueType::Version, v}; }
    static StoredValue boolean(bool v) { return {ValueType::Bool, v}; }
    static StoredValue shortValue(std::int16_t v) { return {ValueType::Short, v}; }
    static StoredValue longValue(std::int32_t v) { return {ValueType::Long, v}; }
    static StoredValue floatValue(float v) { return {ValueType::Float, v}; }
    static StoredValue color(gfx::OleColor v) { return {ValueType::Color, std::uint32_t{v}}; }
    static StoredValue string(std::string v) { return {ValueType::String, std::move(v)}; }
    static StoredValue font(gfx::FontDescription v) { return {ValueType::Font, std::move(v)}; }
    static StoredValue floatArray(std::vector<float> v) {
        return {ValueType::FloatArray, std::move(v)};
    }
    static StoredValue blob(std::vector<std::uint8_t> v) { return {ValueType::Blob, std::move(v)}; }

    friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// Limits of stored data; a store refuses anything beyond them with PersistError.
struct StoreLimits {
    static constexpr std::size_t kMaxNameBytes = 256;         // a property name
    static constexpr std::size_t kMaxStringBytes = 1u << 20;  // a string value
    static constexpr std::size_t kMaxFontNameBytes = 255;     // a font face name
    static constexpr std::size_t kMaxArrayCount = 1u << 24;   // elements of an array or blob
    static constexpr std::size_t kMaxValues = 1u << 16;       // values in one store
    static constexpr std::size_t kMaxStoreBytes = 256u << 20; // an encoded store
    static constexpr std::size_t kMaxJsonDepth = 16;          // nesting of a JSON document
};

// Well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view s);

// Checks a font read from a store: name 1..kMaxFontNameBytes, size positive and finite,
// weight 0..1000. Throws PersistError naming `property`.
void checkStoredFont(const gfx::FontDescription& font, std::string_view property);

} // namespace korvex::persist
