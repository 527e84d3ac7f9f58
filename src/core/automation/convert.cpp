/*
 * Converts a variant to a requested type. Both changeType forms and the helpers after them go
 * through convert, which copies matching types, hands text to toText and takes the remaining
 * targets through Number, so that each integer target needs only rounding and its own range check.
 * When another type is wanted from an object, its default value is read instead, with a depth
 * count passed down the calls to end long chains.
 */
#include "core/automation/convert.h"

#include "core/automation/dispatch.h"
#include "core/automation/safearray.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace korvex::automation {

namespace {

// A number read from a source variant: integral or real.
struct Number {
    // Selects the value that counts: d when true, i when false.
    bool real = false;
    std::int64_t i = 0;
    double d = 0.0;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Locale-neutral decimal number: [+-] digits [. digits] [e [+-] digits].
bool looksDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass and "." fails.
    // The grammar also keeps out words such as "inf" and "nan", which from_chars would accept.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

// Tries the words True and False, then &H hexadecimal, then a decimal, on the trimmed text; out is
// written only on success.
HRESULT parseNumber(std::string_view text, Number& out) {
    std::string_view s = trim(text);
    if (s.empty()) return DISP_E_TYPEMISMATCH;
    if (equalsIgnoreCase(s, "True")) {
        out = {false, -1, 0.0};
        return S_OK;
    }
    if (equalsIgnoreCase(s, "False")) {
        out = {false, 0, 0.0};
        return S_OK;
    }
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
        std::uint64_t v = 0;
        const std::string_view hex = s.substr(2);
        // The length is tested before the digits, so an overlong text is an overflow even if it
        // holds a character that is not hexadecimal.
        if (hex.size() > 8) return DISP_E_OVERFLOW;
        auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        // from_chars stops without an error at the first character it cannot use, so the end must
        // be checked too: "&H1G" is a mismatch, not 1.
        if (ec != std::errc() || p != hex.data() + hex.size()) return DISP_E_TYPEMISMATCH;
        out = {false, static_cast<std::int64_t>(v), 0.0};
        return S_OK;
    }
    if (!looksDecimal(s)) return DISP_E_TYPEMISMATCH;
    // from_chars takes a leading minus but not a plus.
    if (s.front() == '+') s.remove_prefix(1);
    double d = 0.0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // One error code covers both directions, so the exponent's sign has to tell them apart:
    // "1e400" is an overflow, "1e-400" becomes 0.
    if (ec == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large overflows.
        bool large = false;
        for (std::size_t k = 0; k < s.size(); ++k)
            if ((s[k] == 'e' || s[k] == 'E') && k + 1 < s.size() && s[k + 1] != '-') large = true;
        if (large || s.find_first_of("eE") == std::string_view::npos) return DISP_E_OVERFLOW;
        d = 0.0;
    } else if (ec != std::errc() || p != s.data() + s.size()) {
        return DISP_E_TYPEMISMATCH;
    }
    out = {true, 0, d};
    return S_OK;
}

HRESULT numberOf(const Variant& source, Number& out, int depth);

// Reads the default property without arguments; a failed call is reported as a type mismatch,
// whatever its own error was. The depth limit stops objects whose default is again an object, even
// in a cycle: starting from 0, five are opened and the sixth is refused.
HRESULT defaultValueOf(const Variant& source, Variant& value, int depth) {
    const Ref<Dispatch>& d = source.dispatch();
    if (!d || depth > 4) return DISP_E_TYPEMISMATCH;
    InvokeResult r = d->invoke(DISPID_VALUE, InvokeKind::PropertyGet, {});
    if (failed(r.hr)) return DISP_E_TYPEMISMATCH;
    value = std::move(r.value);
    return S_OK;
}

// Empty counts as the integer 0, while null, error and array sources end in the default case as
// mismatches. An object is read through its default value, one level deeper.
HRESULT numberOf(const Variant& src, Number& out, int depth) {
    const Variant& v = src.deref();
    switch (v.vt()) {
    case VT_EMPTY:
        out = {};
        return S_OK;
    case VT_BOOL:
        out = {false, v.boolRaw(), 0.0};
        return S_OK;
    case VT_I1:
        out = {false, v.i1(), 0.0};
        return S_OK;
    case VT_UI1:
        out = {false, v.ui1(), 0.0};
        return S_OK;
    case VT_I2:
        out = {false, v.i2(), 0.0};
        return S_OK;
    case VT_UI2:
        out = {false, v.ui2(), 0.0};
        return S_OK;
    case VT_I4:
        out = {false, v.i4(), 0.0};
        return S_OK;
    case VT_UI4:
        out = {false, v.ui4(), 0.0};
        return S_OK;
    case VT_INT:
        out = {false, v.intValue(), 0.0};
        return S_OK;
    case VT_UINT:
        out = {false, v.uintValue(), 0.0};
        return S_OK;
    case VT_R4:
        out = {true, 0, v.r4()};
        return S_OK;
    case VT_R8:
        out = {true, 0, v.r8()};
        return S_OK;
    case VT_BSTR:
        return parseNumber(v.bstr(), out);
    case VT_DISPATCH: {
        Variant value;
        const HRESULT hr = defaultValueOf(v, value, depth);
        return failed(hr) ? hr : numberOf(value, out, depth + 1);
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Round half to even; false for NaN and values outside int64.
bool roundToInteger(double d, std::int64_t& out) {
    // The bounds lie just inside the int64 range (about 9.223e18), since casting a double beyond
    // it is undefined.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return false;
    const double fl = std::floor(d);
    const double diff = d - fl;
    double r = fl;
    // 2.5 has the even floor 2 and stays there; 3.5 goes from 3 to 4; -2.5 has the odd floor -3
    // and goes up to -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(fl, 2.0) != 0.0)) r = fl + 1.0;
    out = static_cast<std::int64_t>(r);
    return true;
}

// Rounds before checking the range: for a uint8, 255.4 gives 255, but 255.5 rounds to 256 and
// overflows. The limits of T must fit int64; the maximum of a uint64 would turn into -1 here.
template <class T> HRESULT toIntegral(const Number& n, T& out) {
    std::int64_t i = n.i;
    if (n.real && !roundToInteger(n.d, i)) return DISP_E_OVERFLOW;
    if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return DISP_E_OVERFLOW;
    out = static_cast<T>(i);
    return S_OK;
}

double realOf(const Number& n) {
    return n.real ? n.d : static_cast<double>(n.i);
}

// Callers ask for 7 digits for a float and 15 for a double, few enough that 0.1 prints as "0.1".
// %G drops trailing zeros and changes to an exponent when that reaches the precision: 1e15 at 15
// digits is "1E+15".
std::string formatReal(double d, int digits) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", digits, d);
    return buf;
}

HRESULT toText(const Variant& src, std::string& out, int depth) {
    const Variant& v = src.deref();
    switch (v.vt()) {
    case VT_EMPTY:
        out.clear();
        return S_OK;
    case VT_BSTR:
        out = v.bstr();
        return S_OK;
    case VT_R4:
        out = formatReal(v.r4(), 7);
        return S_OK;
    case VT_R8:
        out = formatReal(v.r8(), 15);
        return S_OK;
    case VT_DISPATCH: {
        Variant value;
        const HRESULT hr = defaultValueOf(v, value, depth);
        return failed(hr) ? hr : toText(value, out, depth + 1);
    }
    default: {
        Number n;
        const HRESULT hr = numberOf(v, n, depth);
        if (failed(hr)) return hr;
        // Printing only the integer is enough: strings and reals, the sources that can set n.real,
        // have their own cases above. A boolean therefore comes out as a number, not a word.
        out = std::to_string(n.i);
        return S_OK;
    }
    }
}

// The order of the tests matters: copies to VT_VARIANT or to the source's own type come before
// null, error and array sources are refused, so those can still be copied. out is written only on
// success.
HRESULT convert(const Variant& src, VarType target, Variant& out, int depth) {
    const Variant& v = src.deref();
    if (target & VT_BYREF) return DISP_E_BADVARTYPE;
    if (target == VT_EMPTY) {
        out = Variant();
        return S_OK;
    }
    if (target == VT_VARIANT) {
        out = v;
        return S_OK;
    }
    if (target & VT_ARRAY) {
        // Arrays are copied whole or refused; elements are not converted.
        if (v.vt() != target) return DISP_E_TYPEMISMATCH;
        out = v;
        return S_OK;
    }
    if (v.vt() == target) {
        out = v;
        return S_OK;
    }
    if (v.vt() == VT_NULL || v.vt() == VT_ERROR || (v.vt() & VT_ARRAY)) return DISP_E_TYPEMISMATCH;

    switch (target) {
    case VT_NULL:
        if (v.vt() != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        out = Variant::null();
        return S_OK;
    case VT_ERROR:
    case VT_DISPATCH:
        return DISP_E_TYPEMISMATCH;
    case VT_BSTR: {
        std::string s;
        const HRESULT hr = toText(v, s, depth);
        if (failed(hr)) return hr;
        out = Variant(std::move(s));
        return S_OK;
    }
    default:
        break;
    }

    Number n;
    HRESULT hr = numberOf(v, n, depth);
    if (failed(hr)) return hr;
    switch (target) {
    case VT_BOOL:
        // Compared with zero without rounding, so 0.4 is true although it would become 0 as an
        // integer.
        out = Variant(n.real ? n.d != 0.0 : n.i != 0);
        return S_OK;
    case VT_R4: {
        const double d = realOf(n);
        // Infinity and NaN pass through; only a finite value too large for a float is refused.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        out = Variant(static_cast<float>(d));
        return S_OK;
    }
    case VT_R8:
        out = Variant(realOf(n));
        return S_OK;
    case VT_I1: {
        std::int8_t x;
        hr = toIntegral(n, x);
        // x has no value unless toIntegral succeeded, so it is read only then; the integer cases
        // below do the same.
        if (succeeded(hr)) out = Variant(x);
        return hr;
    }
    case VT_UI1: {
        std::uint8_t x;
        hr = toIntegral(n, x);
        if (succeeded(hr)) out = Variant(x);
        return hr;
    }
    case VT_I2: {
        std::int16_t x;
        hr = toIntegral(n, x);
        if (succeeded(hr)) out = Variant(x);
        return hr;
    }
    case VT_UI2: {
        std::uint16_t x;
        hr = toIntegral(n, x);
        if (succeeded(hr)) out = Variant(x);
        return hr;
    }
    case VT_I4: {
        std::int32_t x;
        hr = toIntegral(n, x);
        if (succeeded(hr)) out = Variant(x);
        return hr;
    }
    case VT_UI4: {
        std::uint32_t x;
        hr = toIntegral(n, x);
        if (succeeded(hr)) out = Variant(x);
        return hr;
    }
    case VT_INT: {
        std::int32_t x;
        hr = toIntegral(n, x);
        // The int32 constructor already serves VT_I4, so a separate factory keeps the two types
        // distinct.
        if (succeeded(hr)) out = Variant::integer(x);
        return hr;
    }
    case VT_UINT: {
        std::uint32_t x;
        hr = toIntegral(n, x);
        if (succeeded(hr)) out = Variant::uinteger(x);
        return hr;
    }
    default:
        // Reached only after the source was read as a number, so an unreadable source reports its
        // own error first.
        return DISP_E_BADVARTYPE;
    }
}

} // namespace

// Converts into a local first, so result keeps its old value on failure and may be the same
// variant as source.
HRESULT changeType(Variant& result, const Variant& source, VarType target) {
    Variant out;
    const HRESULT hr = convert(source, target, out, 0);
    if (succeeded(hr)) result = std::move(out);
    return hr;
}

std::optional<Variant> changeType(const Variant& source, VarType target) {
    Variant out;
    if (failed(convert(source, target, out, 0))) return std::nullopt;
    return out;
}

// These helpers drop the error code: nullopt means mismatch and overflow alike. An empty variant
// is no failure; it gives false here, 0 in the numeric helpers and an empty string in toText.
std::optional<bool> toBool(const Variant& v) {
    auto r = changeType(v, VT_BOOL);
    return r ? std::optional<bool>(r->boolean()) : std::nullopt;
}
// Rounds as toIntegral does: 2.5 gives 2, and 40000 gives nullopt.
std::optional<std::int16_t> toShort(const Variant& v) {
    auto r = changeType(v, VT_I2);
    return r ? std::optional<std::int16_t>(r->i2()) : std::nullopt;
}
std::optional<std::int32_t> toLong(const Variant& v) {
    auto r = changeType(v, VT_I4);
    return r ? std::optional<std::int32_t>(r->i4()) : std::nullopt;
}
std::optional<float> toFloat(const Variant& v) {
    auto r = changeType(v, VT_R4);
    return r ? std::optional<float>(r->r4()) : std::nullopt;
}
std::optional<double> toDouble(const Variant& v) {
    auto r = changeType(v, VT_R8);
    return r ? std::optional<double>(r->r8()) : std::nullopt;
}
std::optional<std::string> toText(const Variant& v) {
    auto r = changeType(v, VT_BSTR);
    return r ? std::optional<std::string>(r->bstr()) : std::nullopt;
}

} // namespace korvex::automation
