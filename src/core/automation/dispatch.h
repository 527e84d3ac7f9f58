#pragma once
// Automation objects: late-bound calls by DISPID or by name through a member table.
//
// invoke() never throws: a handler's AutomationError becomes the result's code, description
// and help context; std::bad_alloc becomes E_OUTOFMEMORY; any other exception
// DISP_E_EXCEPTION with its text. The throwing helpers get/put/call are the dual interface:
// they raise AutomationError with the same values.
//
// Arguments are given in declared order; a put passes the index arguments, then the value.
// invoke does not change the caller's arguments, except through by-reference ones.
// A class that overrides invoke(DispId, ...) adds `using Dispatch::invoke;` to keep the by-name
// overload visible.

#include "core/automation/error.h"
#include "core/automation/hresult.h"
#include "core/automation/interface_info.h"
#include "core/automation/module_usage.h"
#include "core/automation/ref.h"
#include "core/automation/variant.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace korvex::automation {

struct InvokeResult {
    HRESULT hr = S_OK;
    Variant value;
    std::string description;
    std::uint32_t helpContext = 0;

    bool ok() const { return succeeded(hr); }
    // Throws AutomationError(hr, description, helpContext) on failure.
    const Variant& valueOrThrow() const&;
    Variant valueOrThrow() &&;
    static InvokeResult failure(HRESULT hr, std::string description = {},
                                std::uint32_t helpContext = 0);
};

// A member named either by DISPID or by name.
class MemberRef {
public:
    MemberRef(DispId id) : ref_(id) {}
    MemberRef(std::string_view name) : ref_(name) {}
    MemberRef(const char* name) : ref_(std::string_view(name)) {}
    MemberRef(const std::string& name) : ref_(std::string_view(name)) {}
    const DispId* id() const { return std::get_if<DispId>(&ref_); }
    const std::string_view* name() const { return std::get_if<std::string_view>(&ref_); }
    std::string text() const; // "ColorOn" or "DISPID 12"

private:
    std::variant<DispId, std::string_view> ref_;
};

class Dispatch : public RefCounted {
public:
    virtual const InterfaceInfo& interfaceInfo() const = 0;

    // Default: looks the member up, checks the kind and the argument count, converts the
    // arguments to the declared types, calls the handler and converts the result to the declared
    // type. Errors: DISP_E_MEMBERNOTFOUND (no such DISPID, or the member has no such access),
    // DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL, DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW.
    // A Method call on a property reads it, and a PropertyGet on a method calls it, as scripting
    // hosts combine the two.
    virtual InvokeResult invoke(DispId id, InvokeKind kind, std::span<Variant> args) noexcept;

    // Case-insensitive.
    virtual std::optional<DispId> idOfName(std::string_view name) const;

    // By DISPID or by name; an unknown name gives DISP_E_UNKNOWNNAME.
    InvokeResult invoke(const MemberRef& member, InvokeKind kind, std::span<Variant> args) noexcept;

    // Throwing helpers. put's last argument is the value; the ones before it are the index.
    template <class... Args> Variant get(const MemberRef& member, Args&&... args) {
        std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(args))...};
        return invoke(member, InvokeKind::PropertyGet, list).valueOrThrow();
    }
    template <class... Args> void put(const MemberRef& member, Args&&... indexThenValue) {
        static_assert(sizeof...(Args) >= 1, "put needs a value");
        std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(indexThenValue))...};
        invoke(member, InvokeKind::PropertyPut, list).valueOrThrow();
    }
    template <class... Args> Variant call(const MemberRef& member, Args&&... args) {
        std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(args))...};
        return invoke(member, InvokeKind::Method, list).valueOrThrow();
    }

protected:
    // The table-driven invoke, for overrides that handle some DISPIDs themselves first.
    InvokeResult invokeMember(const MemberInfo& member, InvokeKind kind,
                              std::span<Variant> args) noexcept;

private:
    // Every automation object keeps the module loaded while it lives.
    ModuleObjectReference moduleObject_;
};

} // namespace korvex::automation
