#pragma once
// Declared automation types of members, parameters and results, as the type library names
// them. A TypeDesc knows its type-library spelling and the variant type an argument of it is
// converted to.

#include "core/automation/hresult.h"
#include "core/automation/variant.h"

#include <string>

namespace korvex::automation {

enum class BaseType : std::uint8_t {
    Void,
    Variant,      // VARIANT: passed as given
    Bstr,         // BSTR
    Short,        // short, VT_I2
    Long,         // long, VT_I4
    Float,        // float, VT_R4
    Double,       // double, VT_R8
    Bool,         // VARIANT_BOOL, VT_BOOL
    OleColor,     // OLE_COLOR, VT_UI4 (an argument may also be any number whose bits fit 32 bits)
    Font,         // IFontDisp*, VT_DISPATCH
    Dispatch,     // IDispatch*, VT_DISPATCH
    Handle,       // OLE_HANDLE, VT_I4
    SafeArray,    // SAFEARRAY(element), VT_ARRAY|element
    UnsignedChar, // unsigned char, VT_UI1
};

struct TypeDesc {
    BaseType base = BaseType::Void;
    bool byRef = false;          // a pointer parameter (float*): by-reference variant
    VarType element = VT_EMPTY;  // element type of a SafeArray
    const char* alias = nullptr; // type-library name instead of the base's (an enumeration)

    // "float", "float*", "SAFEARRAY(float)", "OLE_COLOR", "BORDER_STYLE".
    std::string idlName() const;
    // The variant type a value of this type carries (VT_VARIANT for VARIANT, VT_EMPTY for void;
    // not including VT_BYREF).
    VarType varType() const;
    friend bool operator==(const TypeDesc&, const TypeDesc&) = default;
};

// Table spellings: types::kFloat, types::byRef(types::kFloat), types::arrayOf(VT_R4).
namespace types {
inline constexpr TypeDesc kVoid{BaseType::Void};
inline constexpr TypeDesc kVariant{BaseType::Variant};
inline constexpr TypeDesc kBstr{BaseType::Bstr};
inline constexpr TypeDesc kShort{BaseType::Short};
inline constexpr TypeDesc kLong{BaseType::Long};
inline constexpr TypeDesc kFloat{BaseType::Float};
inline constexpr TypeDesc kDouble{BaseType::Double};
inline constexpr TypeDesc kBool{BaseType::Bool};
inline constexpr TypeDesc kOleColor{BaseType::OleColor};
inline constexpr TypeDesc kFont{BaseType::Font};
inline constexpr TypeDesc kDispatch{BaseType::Dispatch};
inline constexpr TypeDesc kHandle{BaseType::Handle};
inline constexpr TypeDesc kUnsignedChar{BaseType::UnsignedChar};
constexpr TypeDesc byRef(TypeDesc t) {
    t.byRef = true;
    return t;
}
constexpr TypeDesc arrayOf(VarType element) {
    return TypeDesc{BaseType::SafeArray, false, element, nullptr};
}
// An enumeration name for the type library; converted as `base`.
constexpr TypeDesc named(TypeDesc base, const char* alias) {
    base.alias = alias;
    return base;
}
} // namespace types

// Converts an argument to a declared type as invoke does:
// - a by-reference declared type needs a by-reference argument; the referenced variant is
//   converted in place and the result refers to it;
// - otherwise a by-reference argument is read through and the value converted;
// - VARIANT takes the value as given; IDispatch*/IFontDisp* also take VT_EMPTY and VT_NULL as a
//   null object; OLE_COLOR takes any number in -2^31 .. 2^32-1 and keeps its 32 bits.
HRESULT convertArgument(const Variant& arg, const TypeDesc& declared, Variant& out);

} // namespace korvex::automation
