#pragma once
// The description of a dispatch interface: its members in DISPID order with their kinds,
// parameters, types, flags, help strings and handlers. One InterfaceInfo serves invoke, name
// lookup and the type library (which prints both the _D dispatch interface and the _Dual
// interface from it).

#include "core/automation/type_desc.h"
#include "core/automation/variant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvex::automation {

class Dispatch;

using DispId = std::int32_t;

inline constexpr DispId DISPID_VALUE = 0;
inline constexpr DispId DISPID_UNKNOWN = -1;

enum class InvokeKind { Method, PropertyGet, PropertyPut };

enum class MemberKind {
    Property,    // get and put
    PropertyGet, // read-only
    PropertyPut, // write-only
    Method,
};

struct ParamInfo {
    std::string name{};
    TypeDesc type{};
    bool optional = false; // a missing optional argument arrives as VT_ERROR DISP_E_PARAMNOTFOUND
};

// Handlers receive the object and the arguments already converted to the declared types, in
// declared order (for a put: the index arguments, then the value). A by-reference parameter
// arrives as a by-reference variant to the caller's variable. A getter or method returns its
// result (ignored for void); a put handler's result is ignored.
using MemberHandler = std::function<Variant(Dispatch& self, std::span<Variant> args)>;

struct MemberInfo {
    DispId dispid = 0;
    std::string name;
    MemberKind kind = MemberKind::Method;
    std::vector<ParamInfo> params; // the index parameters of a property; a method's parameters
    TypeDesc type;                 // property type, or method result
    bool hidden = false;
    bool bindable = false;
    std::string help;
    std::string libraryName; // the type library's spelling when it differs ("ShowCtrl")
    MemberHandler getter;    // PropertyGet, Property; the method's handler
    MemberHandler putter;    // PropertyPut, Property

    bool readable() const {
        return kind == MemberKind::Property || kind == MemberKind::PropertyGet;
    }
    bool writable() const {
        return kind == MemberKind::Property || kind == MemberKind::PropertyPut;
    }
    bool isMethod() const { return kind == MemberKind::Method; }
    const std::string& typeLibraryName() const { return libraryName.empty() ? name : libraryName; }
};

class InterfaceInfo {
public:
    InterfaceInfo() = default;
    // Throws std::logic_error when two members share a DISPID or a name.
    InterfaceInfo(std::string name, std::string help, std::vector<MemberInfo> members);

    const std::string& name() const { return name_; }
    const std::string& help() const { return help_; }
    const std::vector<MemberInfo>& members() const { return members_; }

    const MemberInfo* find(DispId id) const;
    // Case-insensitive; also matches a member's type-library spelling.
    const MemberInfo* find(std::string_view name) const;

    // An interface with no members (for sinks that accept any DISPID).
    static const InterfaceInfo& none();

private:
    std::string name_;
    std::string help_;
    std::vector<MemberInfo> members_;
    std::unordered_map<DispId, std::size_t> byId_;
    std::unordered_map<std::string, std::size_t> byName_; // lower-case
};

// ASCII case-insensitive equality and lower-casing of member names.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string lowerCase(std::string_view s);

} // namespace korvex::automation
