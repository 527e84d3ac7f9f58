/*
 * Supplies the checks and type names that stores use on property values: one function names a type
 * for messages, one tests text for well-formed UTF-8, and one rejects fonts with values out of
 * range.
 */
#include "core/persist/stored_value.h"

#include "core/persist/persist_error.h"

#include <cmath>

namespace korvex::persist {

std::string_view valueTypeName(ValueType t) {
    switch (t) {
    case ValueType::Version:
        return "version";
    case ValueType::Bool:
        return "boolean";
    case ValueType::Short:
        return "short";
    case ValueType::Long:
        return "long";
    case ValueType::Float:
        return "float";
    case ValueType::Color:
        return "colour";
    case ValueType::String:
        return "string";
    case ValueType::Font:
        return "font";
    case ValueType::FloatArray:
        return "float array";
    case ValueType::Blob:
        return "blob";
    }
    return "unknown";
}

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces; 9 marks a byte that
        // cannot start a sequence, such as a stray 0x80.
        std::size_t n = c < 0x80         ? 0
                        : (c >> 5) == 6  ? 1
                        : (c >> 4) == 14 ? 2
                        : (c >> 3) == 30 ? 3
                                         : 9;
        if (n == 9 || i + n >= s.size()) return false;
        // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        std::uint32_t cp = n == 0 ? c : c & (0x3f >> n);
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes require.
        if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

void checkStoredFont(const gfx::FontDescription& font, std::string_view property) {
    const std::string where = " in stored font '" + std::string(property) + "'";
    if (font.name.empty() || font.name.size() > StoreLimits::kMaxFontNameBytes)
        throw PersistError("bad face name" + where);
    // NaN would slip through both comparisons, so the isfinite test is needed. Sizes above 1638
    // are refused too.
    if (!std::isfinite(font.sizePoints) || font.sizePoints <= 0.0 || font.sizePoints > 1638.0)
        throw PersistError("bad size" + where);
    if (font.weight < 0 || font.weight > 1000) throw PersistError("bad weight" + where);
}

} // namespace korvex::persist
