/*
 * Turns declared automation types into type-library text and converts call arguments to them. The
 * spelling and the variant type are two independent switches over the same base, so a new base
 * type needs a case in both. An argument enters through convertArgument, which settles the
 * by-reference question and leaves the value to convertValue; that handles colours and objects
 * itself and passes the rest to changeType with the type's variant type. Failures come back as an
 * HRESULT.
 */
#include "core/automation/type_desc.h"

#include "core/automation/convert.h"
#include "core/automation/dispatch.h"

#include <cmath>

namespace korvex::automation {

namespace {

// Spells the element inside SAFEARRAY(...). An element type without a case, including the default
// VT_EMPTY, is spelled VARIANT.
const char* elementIdlName(VarType t) {
    switch (t) {
    case VT_I1:
        return "char";
    case VT_UI1:
        return "unsigned char";
    case VT_I2:
        return "short";
    case VT_UI2:
        return "unsigned short";
    case VT_I4:
        return "long";
    case VT_UI4:
        return "unsigned long";
    case VT_INT:
        return "int";
    case VT_UINT:
        return "unsigned int";
    case VT_R4:
        return "float";
    case VT_R8:
        return "double";
    case VT_BOOL:
        return "VARIANT_BOOL";
    case VT_BSTR:
        return "BSTR";
    case VT_VARIANT:
        return "VARIANT";
    case VT_DISPATCH:
        return "IDispatch*";
    case VT_ERROR:
        return "SCODE";
    default:
        return "VARIANT";
    }
}

// OLE_COLOR takes the 32 bits of any number in -2^31 .. 2^32-1.
HRESULT convertColor(const Variant& arg, Variant& out) {
    const Variant& v = arg.deref();
    // Already 32 unsigned bits, so no range test is needed.
    if (v.vt() == VT_UI4) {
        out = v;
        return S_OK;
    }
    if (v.vt() == VT_UINT) {
        out = Variant(v.uintValue());
        return S_OK;
    }
    Variant wide;
    // The double only serves to pick the range: it holds every 32-bit integer exactly, signed or
    // unsigned. The conversions below start again from v.
    HRESULT hr = changeType(wide, v, VT_R8);
    if (failed(hr)) return hr;
    const double d = wide.r8();
    // NaN fails every comparison, so without this test it would fall through to the VT_UI4
    // conversion.
    if (!std::isfinite(d)) return DISP_E_OVERFLOW;
    Variant asI4;
    // Values that fit a signed long go through VT_I4 so that negative ones keep their bit pattern:
    // -1 becomes 0xFFFFFFFF. From 2147483648 up only VT_UI4 can hold the number.
    if (d >= -2147483648.0 && d < 2147483648.0) {
        hr = changeType(asI4, v, VT_I4);
        if (failed(hr)) return hr;
        out = Variant(static_cast<std::uint32_t>(asI4.i4()));
        return S_OK;
    }
    hr = changeType(out, v, VT_UI4);
    return hr;
}

} // namespace

std::string TypeDesc::idlName() const {
    std::string s;
    // The alias replaces only the base spelling; the pointer star is still appended below, so a
    // by-reference BORDER_STYLE reads "BORDER_STYLE*".
    if (alias) {
        s = alias;
    } else {
        switch (base) {
        case BaseType::Void:
            s = "void";
            break;
        case BaseType::Variant:
            s = "VARIANT";
            break;
        case BaseType::Bstr:
            s = "BSTR";
            break;
        case BaseType::Short:
            s = "short";
            break;
        case BaseType::Long:
            s = "long";
            break;
        case BaseType::Float:
            s = "float";
            break;
        case BaseType::Double:
            s = "double";
            break;
        case BaseType::Bool:
            s = "VARIANT_BOOL";
            break;
        case BaseType::OleColor:
            s = "OLE_COLOR";
            break;
        case BaseType::Font:
            s = "IFontDisp*";
            break;
        case BaseType::Dispatch:
            s = "IDispatch*";
            break;
        case BaseType::Handle:
            s = "OLE_HANDLE";
            break;
        case BaseType::UnsignedChar:
            s = "unsigned char";
            break;
        case BaseType::SafeArray:
            s = std::string("SAFEARRAY(") + elementIdlName(element) + ")";
            break;
        }
    }
    if (byRef) s += "*";
    return s;
}

// Ignores alias and byRef, so an enumeration made with types::named converts exactly as its base
// type does.
VarType TypeDesc::varType() const {
    switch (base) {
    case BaseType::Void:
        return VT_EMPTY;
    case BaseType::Variant:
        return VT_VARIANT;
    case BaseType::Bstr:
        return VT_BSTR;
    case BaseType::Short:
        return VT_I2;
    case BaseType::Long:
        return VT_I4;
    case BaseType::Float:
        return VT_R4;
    case BaseType::Double:
        return VT_R8;
    case BaseType::Bool:
        return VT_BOOL;
    case BaseType::OleColor:
        return VT_UI4;
    case BaseType::Font:
    case BaseType::Dispatch:
        return VT_DISPATCH;
    case BaseType::Handle:
        return VT_I4;
    case BaseType::UnsignedChar:
        return VT_UI1;
    case BaseType::SafeArray:
        // An array of VT_R4 gives VT_ARRAY | VT_R4, the type changeType is then asked for.
        return VT_ARRAY | element;
    }
    return VT_EMPTY;
}

namespace {

// Converts by value and ignores declared.byRef; convertArgument deals with references before
// calling it.
HRESULT convertValue(const Variant& arg, const TypeDesc& declared, Variant& out) {
    const Variant& v = arg.deref();
    switch (declared.base) {
    case BaseType::Void:
        out = Variant();
        return S_OK;
    case BaseType::Variant:
        out = v;
        return S_OK;
    case BaseType::OleColor:
        return convertColor(v, out);
    case BaseType::Font:
    case BaseType::Dispatch:
        if (v.vt() == VT_EMPTY || v.vt() == VT_NULL) {
            out = Variant(Ref<Dispatch>());
            return S_OK;
        }
        // Objects are never made from other values: anything but empty, null or an object is a
        // mismatch.
        if (v.vt() != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
        out = v;
        return S_OK;
    default:
        return changeType(out, v, declared.varType());
    }
}

} // namespace

HRESULT convertArgument(const Variant& arg, const TypeDesc& declared, Variant& out) {
    if (!declared.byRef) return convertValue(arg, declared, out);
    if (!arg.isByRef()) return DISP_E_TYPEMISMATCH;
    // Convert the caller's variable in place, then refer to it.
    Variant& target = const_cast<Variant&>(arg.deref());
    // convertValue gets a by-value copy of the declared type. A VARIANT target skips the
    // conversion, since any content is acceptable as it stands.
    TypeDesc valueType = declared;
    valueType.byRef = false;
    if (valueType.base != BaseType::Variant) {
        // Converting into a temporary leaves the caller's variable untouched when the conversion
        // fails.
        Variant converted;
        const HRESULT hr = convertValue(target, valueType, converted);
        if (failed(hr)) return hr;
        if (!(converted == target)) target = std::move(converted);
    }
    // The result refers to the caller's variable, which must therefore outlive out.
    out = Variant::byRef(target);
    return S_OK;
}

} // namespace korvex::automation
