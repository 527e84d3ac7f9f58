/*
 * Implements a tagged value whose tag, vt_, and payload, value_, have to change together.
 * Constructors and factories set the pair; the typed accessors check the tag before taking the
 * payload out, so asking for the wrong type throws and nothing is converted. Some tags share a
 * payload type: VT_I4, VT_INT and VT_ERROR all hold a 32-bit signed integer, and the tag alone
 * tells them apart. Accessors, assignment, comparison and debug text go through deref() first, so
 * a by-reference value behaves like its target.
 */
#include "core/automation/variant.h"

#include "core/automation/dispatch.h"
#include "core/automation/error.h"
#include "core/automation/safearray.h"

#include <cstdio>

namespace korvex::automation {

namespace {

// Expects a tag without the array and by-reference flags. A null result means the type has no name
// here, and varTypeName() then falls back to the number.
const char* scalarTypeName(VarType t) {
    switch (t) {
    case VT_EMPTY:
        return "VT_EMPTY";
    case VT_NULL:
        return "VT_NULL";
    case VT_I2:
        return "VT_I2";
    case VT_I4:
        return "VT_I4";
    case VT_R4:
        return "VT_R4";
    case VT_R8:
        return "VT_R8";
    case VT_BSTR:
        return "VT_BSTR";
    case VT_DISPATCH:
        return "VT_DISPATCH";
    case VT_ERROR:
        return "VT_ERROR";
    case VT_BOOL:
        return "VT_BOOL";
    case VT_VARIANT:
        return "VT_VARIANT";
    case VT_I1:
        return "VT_I1";
    case VT_UI1:
        return "VT_UI1";
    case VT_UI2:
        return "VT_UI2";
    case VT_UI4:
        return "VT_UI4";
    case VT_INT:
        return "VT_INT";
    case VT_UINT:
        return "VT_UINT";
    default:
        return nullptr;
    }
}

[[noreturn]] void throwMismatch(VarType have, VarType expected) {
    throw AutomationError(DISP_E_TYPEMISMATCH, "Type mismatch: " + varTypeName(have) + " where " +
                                                   varTypeName(expected) + " was expected");
}

} // namespace

// Flags come first, then the base type: 0x2005 gives "VT_ARRAY|VT_R8". An unlisted base type is
// printed as its number, so 7 gives "VT_7".
std::string varTypeName(VarType t) {
    std::string s;
    if (t & VT_BYREF) s += "VT_BYREF|";
    if (t & VT_ARRAY) s += "VT_ARRAY|";
    const VarType b = baseType(t);
    if (const char* n = scalarTypeName(b))
        s += n;
    else
        s += "VT_" + std::to_string(static_cast<unsigned>(b));
    return s;
}

Variant::Variant(bool b) noexcept : vt_(VT_BOOL), value_(b ? VARIANT_TRUE : VARIANT_FALSE) {}
Variant::Variant(std::int8_t v) noexcept : vt_(VT_I1), value_(v) {}
Variant::Variant(std::uint8_t v) noexcept : vt_(VT_UI1), value_(v) {}
Variant::Variant(std::int16_t v) noexcept : vt_(VT_I2), value_(v) {}
Variant::Variant(std::uint16_t v) noexcept : vt_(VT_UI2), value_(v) {}
Variant::Variant(std::int32_t v) noexcept : vt_(VT_I4), value_(v) {}
Variant::Variant(std::uint32_t v) noexcept : vt_(VT_UI4), value_(v) {}
Variant::Variant(float v) noexcept : vt_(VT_R4), value_(v) {}
Variant::Variant(double v) noexcept : vt_(VT_R8), value_(v) {}
Variant::Variant(std::string s) : vt_(VT_BSTR), value_(std::move(s)) {}
// A null pointer is stored as an empty string, because constructing std::string from null is
// undefined.
Variant::Variant(const char* s) : vt_(VT_BSTR), value_(std::string(s ? s : "")) {}
Variant::Variant(std::string_view s) : vt_(VT_BSTR), value_(std::string(s)) {}
Variant::Variant(Ref<Dispatch> d) noexcept : vt_(VT_DISPATCH), value_(std::move(d)) {}
// vt_ is declared before value_, so the element type is read before the array is moved away.
// Swapping the two members would read it from a moved-from array.
Variant::Variant(SafeArray a)
    : vt_(VT_ARRAY | a.elementType()), value_(ArrayBox{std::make_shared<SafeArray>(std::move(a))}) {
}
Variant::Variant() noexcept = default;
Variant::Variant(const Variant&) = default;
// The move leaves the source's tag as it was while its payload is moved out, so give a moved-from
// variant a new value before reading it.
Variant::Variant(Variant&&) noexcept = default;
Variant& Variant::operator=(const Variant&) = default;
Variant& Variant::operator=(Variant&&) noexcept = default;
Variant::~Variant() = default;

Variant Variant::null() noexcept {
    Variant v;
    v.vt_ = VT_NULL;
    return v;
}

// Built as VT_I4 and then retagged, which works because both tags use the same 32-bit payload that
// scode() reads back.
Variant Variant::error(HRESULT scode) noexcept {
    Variant v(std::int32_t{scode});
    v.vt_ = VT_ERROR;
    return v;
}

Variant Variant::integer(std::int32_t i) noexcept {
    Variant v(i);
    v.vt_ = VT_INT;
    return v;
}

Variant Variant::uinteger(std::uint32_t i) noexcept {
    Variant v(i);
    v.vt_ = VT_UINT;
    return v;
}

// The comparison selects the bool constructor, so a raw 1 is stored as -1, like any other non-zero
// value.
Variant Variant::boolean(std::int32_t raw) noexcept {
    return Variant(raw != 0);
}

// Points at target.deref(), not at target itself: a reference made from another reference goes
// straight to the final variant, and the single step in deref() is enough.
Variant Variant::byRef(Variant& target) noexcept {
    Variant v;
    v.vt_ = VT_BYREF | VT_VARIANT;
    v.value_ = &target.deref();
    return v;
}

Variant& Variant::deref() noexcept {
    if (auto* p = std::get_if<Variant*>(&value_)) return **p;
    return *this;
}

const Variant& Variant::deref() const noexcept {
    if (auto* p = std::get_if<Variant*>(&value_)) return **p;
    return *this;
}

// The tag check comes before std::get so that a mismatch surfaces as AutomationError and not as
// std::bad_variant_access. The match is exact: i4() on a VT_I2 value throws, although the number
// would fit.
template <class T> const T& Variant::as(VarType expected) const {
    const Variant& v = deref();
    if (v.vt_ != expected) throwMismatch(v.vt_, expected);
    return std::get<T>(v.value_);
}

// Hands out the payload inside the variant, or inside the target of a by-reference one, so writes
// change the value but cannot change its type.
template <class T> T& Variant::asMutable(VarType expected) {
    Variant& v = deref();
    if (v.vt_ != expected) throwMismatch(v.vt_, expected);
    return std::get<T>(v.value_);
}

bool Variant::boolean() const {
    return as<std::int16_t>(VT_BOOL) != 0;
}
std::int16_t Variant::boolRaw() const {
    return as<std::int16_t>(VT_BOOL);
}
std::int8_t Variant::i1() const {
    return as<std::int8_t>(VT_I1);
}
std::uint8_t Variant::ui1() const {
    return as<std::uint8_t>(VT_UI1);
}
std::int16_t Variant::i2() const {
    return as<std::int16_t>(VT_I2);
}
std::uint16_t Variant::ui2() const {
    return as<std::uint16_t>(VT_UI2);
}
std::int32_t Variant::i4() const {
    return as<std::int32_t>(VT_I4);
}
std::uint32_t Variant::ui4() const {
    return as<std::uint32_t>(VT_UI4);
}
std::int32_t Variant::intValue() const {
    return as<std::int32_t>(VT_INT);
}
std::uint32_t Variant::uintValue() const {
    return as<std::uint32_t>(VT_UINT);
}
float Variant::r4() const {
    return as<float>(VT_R4);
}
double Variant::r8() const {
    return as<double>(VT_R8);
}
HRESULT Variant::scode() const {
    return as<std::int32_t>(VT_ERROR);
}
const std::string& Variant::bstr() const {
    return as<std::string>(VT_BSTR);
}
const Ref<Dispatch>& Variant::dispatch() const {
    return as<Ref<Dispatch>>(VT_DISPATCH);
}

// Accepts an array of any element type; the VT_VARIANT in the mismatch call only completes the
// name shown in the message. The result may still be shared with copies of this variant.
const SafeArray& Variant::array() const {
    const Variant& v = deref();
    if (!(v.vt_ & VT_ARRAY)) throwMismatch(v.vt_, VT_ARRAY | VT_VARIANT);
    return *std::get<ArrayBox>(v.value_).p;
}

std::int16_t& Variant::i2() {
    return asMutable<std::int16_t>(VT_I2);
}
std::int32_t& Variant::i4() {
    return asMutable<std::int32_t>(VT_I4);
}
float& Variant::r4() {
    return asMutable<float>(VT_R4);
}
double& Variant::r8() {
    return asMutable<double>(VT_R8);
}
std::string& Variant::bstr() {
    return asMutable<std::string>(VT_BSTR);
}

// Overload resolution picks this version for a non-const variant even when the caller only reads,
// so a shared array is copied then too. Don't keep the returned reference across a copy of the
// variant: the copy shares the array again, and writes through the old reference would show in
// both.
SafeArray& Variant::array() {
    Variant& v = deref();
    if (!(v.vt_ & VT_ARRAY)) throwMismatch(v.vt_, VT_ARRAY | VT_VARIANT);
    auto& box = std::get<ArrayBox>(v.value_);
    if (box.p.use_count() > 1) box.p = std::make_shared<SafeArray>(*box.p);
    return *box.p;
}

// A by-reference variant keeps pointing where it did and only its target changes. The value is
// copied into a temporary before the target is overwritten, so passing a reference to the target
// itself works.
void Variant::assign(Variant v) {
    Variant& target = deref();
    // A by-reference value is stored as its target's value, never as a reference chain.
    target = Variant(v.deref());
}

// Tags must match first, so VT_I4 5 and VT_INT 5 differ. Two VT_EMPTY values are equal, while a
// floating-point NaN is unequal even to itself.
bool operator==(const Variant& a, const Variant& b) {
    const Variant& x = a.deref();
    const Variant& y = b.deref();
    if (x.vt_ != y.vt_) return false;
    // ArrayBox's own comparison looks at pointers only, so arrays are compared here by content.
    // Equal tags ensure that the other side holds an array as well.
    if (auto* p = std::get_if<Variant::ArrayBox>(&x.value_))
        return *p->p == *std::get<Variant::ArrayBox>(y.value_).p;
    return x.value_ == y.value_;
}

// The text after the type name follows the payload type, so a true boolean reads "VT_BOOL -1".
// VT_EMPTY and VT_NULL carry no payload and give the name alone.
std::string Variant::debugString() const {
    const Variant& v = deref();
    std::string s = varTypeName(v.vt_);
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            char buf[64];
            if constexpr (std::is_same_v<T, std::string>) {
                s += " \"" + x + "\"";
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                // Nine significant digits tell any two floats apart, but a double may be
                // shortened.
                std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(x));
                s += buf;
            } else if constexpr (std::is_integral_v<T>) {
                s.append(" ").append(std::to_string(static_cast<long long>(x)));
            } else if constexpr (std::is_same_v<T, Ref<Dispatch>>) {
                s += x ? " object" : " null";
            } else if constexpr (std::is_same_v<T, ArrayBox>) {
                s.append(" [").append(std::to_string(x.p->elementCount())).append("]");
            }
        },
        v.value_);
    return s;
}

} // namespace korvex::automation
