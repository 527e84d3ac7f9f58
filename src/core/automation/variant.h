#pragma once
// The automation value: a tagged value with the platform's variant types. Value semantics; a
// contained array is shared copy-on-write, so copying a variant that holds a large array is
// cheap and writing through array() detaches it.

#include "core/automation/hresult.h"
#include "core/automation/ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace korvex::automation {

class Dispatch;
class SafeArray;

enum VarType : std::uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0fff,
};

constexpr VarType operator|(VarType a, VarType b) {
    return static_cast<VarType>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
constexpr VarType baseType(VarType t) {
    return static_cast<VarType>(t & VT_TYPEMASK);
}

// Automation booleans.
inline constexpr std::int16_t VARIANT_TRUE = -1;
inline constexpr std::int16_t VARIANT_FALSE = 0;

// Name of a variant type for messages ("VT_R4", "VT_ARRAY|VT_R8", "VT_BYREF|VT_VARIANT").
std::string varTypeName(VarType t);

class Variant {
public:
    Variant() noexcept;       // VT_EMPTY
    Variant(bool b) noexcept; // VT_BOOL, -1 or 0
    Variant(std::int8_t v) noexcept;
    Variant(std::uint8_t v) noexcept;
    Variant(std::int16_t v) noexcept;
    Variant(std::uint16_t v) noexcept;
    Variant(std::int32_t v) noexcept;
    Variant(std::uint32_t v) noexcept;
    Variant(float v) noexcept;
    Variant(double v) noexcept;
    Variant(std::string s);
    Variant(const char* s);
    Variant(std::string_view s);
    Variant(Ref<Dispatch> d) noexcept; // VT_DISPATCH (may be null)
    template <class T, class = std::enable_if_t<std::is_base_of_v<Dispatch, T> &&
                                                !std::is_same_v<T, Dispatch>>>
    Variant(Ref<T> d) noexcept : Variant(Ref<Dispatch>(std::move(d))) {}
    Variant(SafeArray a);           // VT_ARRAY | element type
    Variant(std::int64_t) = delete; // say which width is meant

    Variant(const Variant&);
    Variant(Variant&&) noexcept;
    Variant& operator=(const Variant&);
    Variant& operator=(Variant&&) noexcept;
    ~Variant();

    static Variant null() noexcept;
    static Variant error(HRESULT scode) noexcept;      // VT_ERROR
    static Variant integer(std::int32_t v) noexcept;   // VT_INT
    static Variant uinteger(std::uint32_t v) noexcept; // VT_UINT
    // Automation boolean from its stored form: any non-zero value is true.
    static Variant boolean(std::int32_t v) noexcept;
    // VT_BYREF|VT_VARIANT: refers to target, which must outlive this variant. Reads and writes
    // through deref() reach the caller's variable.
    static Variant byRef(Variant& target) noexcept;

    VarType vt() const noexcept { return vt_; }
    bool isEmpty() const noexcept { return vt_ == VT_EMPTY; }
    bool isNull() const noexcept { return vt_ == VT_NULL; }
    bool isByRef() const noexcept { return (vt_ & VT_BYREF) != 0; }
    bool isArray() const noexcept { return (deref().vt_ & VT_ARRAY) != 0; }

    // The referenced variant of a by-reference variant; the variant itself otherwise.
    Variant& deref() noexcept;
    const Variant& deref() const noexcept;

    // Exact-type accessors; they look through a by-reference variant and throw
    // AutomationError(DISP_E_TYPEMISMATCH) when the type differs. Mutable overloads write the
    // stored value in place (so a sink can change a by-reference float).
    bool boolean() const;                  // VT_BOOL
    std::int16_t boolRaw() const;          // VT_BOOL as stored, -1 or 0
    std::int8_t i1() const;                // VT_I1
    std::uint8_t ui1() const;              // VT_UI1
    std::int16_t i2() const;               // VT_I2
    std::uint16_t ui2() const;             // VT_UI2
    std::int32_t i4() const;               // VT_I4
    std::uint32_t ui4() const;             // VT_UI4
    std::int32_t intValue() const;         // VT_INT
    std::uint32_t uintValue() const;       // VT_UINT
    float r4() const;                      // VT_R4
    double r8() const;                     // VT_R8
    HRESULT scode() const;                 // VT_ERROR
    const std::string& bstr() const;       // VT_BSTR
    const Ref<Dispatch>& dispatch() const; // VT_DISPATCH
    const SafeArray& array() const;        // VT_ARRAY|t
    std::int16_t& i2();
    std::int32_t& i4();
    float& r4();
    double& r8();
    std::string& bstr();
    SafeArray& array(); // detaches a shared array

    // Replaces the value (through a by-reference variant: the referenced one).
    void assign(Variant v);
    void clear() noexcept { *this = Variant(); }

    // Deep equality of type and value (by-reference variants compare their targets).
    friend bool operator==(const Variant& a, const Variant& b);

    // Short text for messages and tests: "VT_R4 12.5", "VT_BSTR \"abc\"".
    std::string debugString() const;

private:
    struct ArrayBox {
        std::shared_ptr<SafeArray> p;
        friend bool operator==(const ArrayBox& a, const ArrayBox& b) { return a.p == b.p; }
    };
    using Storage = std::variant<std::monostate, std::int8_t, std::uint8_t, std::int16_t,
                                 std::uint16_t, std::int32_t, std::uint32_t, float, double,
                                 std::string, Ref<Dispatch>, ArrayBox, Variant*>;
    template <class T> const T& as(VarType expected) const;
    template <class T> T& asMutable(VarType expected);

    VarType vt_ = VT_EMPTY;
    Storage value_;
};

} // namespace korvex::automation
