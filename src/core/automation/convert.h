#pragma once
// Variant type conversion with the platform's change-type rules, no flags:
// - numbers convert among each other; a value outside the target's range fails with
//   DISP_E_OVERFLOW; a real converted to an integer rounds half to even (2.5 -> 2, 3.5 -> 4);
// - booleans are -1 (true) and 0 (false) as numbers; any non-zero number is true;
// - strings convert to numbers when they hold one in the locale-neutral form ("12.5",
//   "-3e2", "&H1F" hexadecimal), blanks before and after allowed; "True" and "False" (any case)
//   convert to booleans and to -1/0; anything else fails with DISP_E_TYPEMISMATCH;
// - numbers convert to strings ("12.5", "1E+20"; reals with 7 significant digits for VT_R4,
//   15 for VT_R8); booleans to "-1" and "0";
// - VT_EMPTY converts to 0, false and ""; VT_NULL and VT_ERROR only to themselves (and VT_EMPTY);
// - an object converts through its default member (DISPID 0); only an object converts to
//   VT_DISPATCH; an array only to its own type;
// - a by-reference source is read through; converting to VT_VARIANT copies the value.

#include "core/automation/hresult.h"
#include "core/automation/variant.h"

#include <optional>

namespace korvex::automation {

// Result-with-HRESULT form: on success result holds the converted value; on failure result is
// left unchanged and the failure code returned.
HRESULT changeType(Variant& result, const Variant& source, VarType target);

// Convenience: the converted value, or nullopt when the conversion fails.
std::optional<Variant> changeType(const Variant& source, VarType target);

// Typed conveniences over changeType.
std::optional<bool> toBool(const Variant& v);
std::optional<std::int16_t> toShort(const Variant& v);
std::optional<std::int32_t> toLong(const Variant& v);
std::optional<float> toFloat(const Variant& v);
std::optional<double> toDouble(const Variant& v);
std::optional<std::string> toText(const Variant& v);

} // namespace korvex::automation
