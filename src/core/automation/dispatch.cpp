/*
 * Carries a late-bound call from a name or DISPID to a handler in the object's member table. A
 * name is resolved to a DISPID, the DISPID to its table row, and the row then drives the argument
 * checks, the conversions and the handler call. Failures come back as an InvokeResult, which
 * valueOrThrow turns into an AutomationError for the throwing helpers.
 */
#include "core/automation/dispatch.h"

#include "core/automation/convert.h"

#include <new>
#include <vector>

namespace korvex::automation {

const Variant& InvokeResult::valueOrThrow() const& {
    if (failed(hr)) throw AutomationError(hr, description, helpContext);
    return value;
}

Variant InvokeResult::valueOrThrow() && {
    if (failed(hr)) throw AutomationError(hr, std::move(description), helpContext);
    return std::move(value);
}

InvokeResult InvokeResult::failure(HRESULT hr, std::string description, std::uint32_t helpContext) {
    InvokeResult r;
    r.hr = hr;
    r.description = std::move(description);
    r.helpContext = helpContext;
    return r;
}

// Tests the pointer, not the number, so DISPID 0 still prints as "DISPID 0".
std::string MemberRef::text() const {
    if (const DispId* d = id()) return "DISPID " + std::to_string(*d);
    return std::string(*name());
}

namespace {

// Gives one past the last parameter that is not optional, so an optional parameter ahead of a
// required one must still be passed: for optional, required, optional the result is 2.
std::size_t requiredCount(const std::vector<ParamInfo>& params) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].optional) n = i + 1;
    return n;
}

// index counts from 1; 0 leaves the number out, as in "Overflow in the value of Size" for a put.
// Any code but DISP_E_OVERFLOW reads as a type mismatch.
std::string argumentError(HRESULT hr, const MemberInfo& m, std::size_t index, const char* what) {
    std::string s = hr == DISP_E_OVERFLOW ? "Overflow" : "Type mismatch";
    s += " in ";
    s += what;
    if (index != 0) s.append(" ").append(std::to_string(index));
    s += " of " + m.name;
    return s;
}

} // namespace

InvokeResult Dispatch::invokeMember(const MemberInfo& m, InvokeKind kind,
                                    std::span<Variant> args) noexcept {
    try {
        const bool put = kind == InvokeKind::PropertyPut;
        const MemberHandler* handler = nullptr;
        if (put) {
            if (!m.writable())
                return InvokeResult::failure(DISP_E_MEMBERNOTFOUND, m.name + " cannot be written");
            handler = &m.putter;
        } else if (m.isMethod() || m.readable()) {
            handler = &m.getter;
        } else {
            return InvokeResult::failure(DISP_E_MEMBERNOTFOUND, m.name + " cannot be read");
        }
        if (!*handler) return InvokeResult::failure(E_NOTIMPL, m.name + " is not implemented");

        const std::size_t valueSlots = put ? 1 : 0;
        // The first test keeps the unsigned subtraction from wrapping when a put arrives with no
        // arguments.
        if (args.size() < valueSlots || args.size() - valueSlots > m.params.size() ||
            args.size() - valueSlots < requiredCount(m.params))
            return InvokeResult::failure(DISP_E_BADPARAMCOUNT,
                                         "Wrong number of arguments for " + m.name);
        const std::size_t given = args.size() - valueSlots;

        // One slot for each declared parameter, given or not, with a put's value last. A put
        // passing one of two index parameters fills three slots: index, missing marker, value.
        std::vector<Variant> converted(m.params.size() + valueSlots);
        for (std::size_t i = 0; i < given; ++i) {
            const HRESULT hr = convertArgument(args[i], m.params[i].type, converted[i]);
            if (failed(hr))
                return InvokeResult::failure(hr, argumentError(hr, m, i + 1, "argument"));
        }
        for (std::size_t i = given; i < m.params.size(); ++i)
            converted[i] = Variant::error(DISP_E_PARAMNOTFOUND);
        if (put) {
            const HRESULT hr = convertArgument(args.back(), m.type, converted.back());
            if (failed(hr)) return InvokeResult::failure(hr, argumentError(hr, m, 0, "the value"));
        }

        Variant result = (*handler)(*this, converted);
        InvokeResult r;
        if (!put && m.type.base != BaseType::Void && m.type.base != BaseType::Variant) {
            // The handler has already run here, so a result that cannot be converted fails the
            // call without undoing its work.
            const HRESULT hr = convertArgument(result, m.type, r.value);
            if (failed(hr))
                return InvokeResult::failure(hr, m.name + " returned " + varTypeName(result.vt()));
        } else if (!put) {
            r.value = std::move(result);
        }
        return r;
    } catch (const AutomationError& e) {
        // This clause and the one for std::bad_alloc must stay ahead of std::exception, their base
        // class, which would otherwise catch them and replace their codes with DISP_E_EXCEPTION.
        return InvokeResult::failure(e.scode(), e.description(), e.helpContext());
    } catch (const std::bad_alloc&) {
        return InvokeResult::failure(E_OUTOFMEMORY, "Out of memory");
    } catch (const std::exception& e) {
        return InvokeResult::failure(DISP_E_EXCEPTION, e.what());
    } catch (...) {
        return InvokeResult::failure(DISP_E_EXCEPTION, "Unknown failure in " + m.name);
    }
}

InvokeResult Dispatch::invoke(DispId id, InvokeKind kind, std::span<Variant> args) noexcept {
    const MemberInfo* m = interfaceInfo().find(id);
    if (!m)
        return InvokeResult::failure(DISP_E_MEMBERNOTFOUND,
                                     "Member not found: DISPID " + std::to_string(id));
    return invokeMember(*m, kind, args);
}

std::optional<DispId> Dispatch::idOfName(std::string_view name) const {
    if (const MemberInfo* m = interfaceInfo().find(name)) return m->dispid;
    return std::nullopt;
}

// Both steps go through virtual functions, so a class that overrides idOfName or invoke by DISPID
// is honoured for calls by name too.
InvokeResult Dispatch::invoke(const MemberRef& member, InvokeKind kind,
                              std::span<Variant> args) noexcept {
    if (const DispId* id = member.id()) return invoke(*id, kind, args);
    std::optional<DispId> id;
    try {
        // idOfName may throw while this function is noexcept, so an exception is caught and
        // reported as an unknown name.
        id = idOfName(*member.name());
    } catch (...) {
        id.reset();
    }
    if (!id) return InvokeResult::failure(DISP_E_UNKNOWNNAME, "Unknown name: " + member.text());
    return invoke(*id, kind, args);
}

} // namespace korvex::automation
