#pragma once
// Building an InterfaceInfo as a table, one line per member in DISPID order:
//
//   static const InterfaceInfo info =
//       MemberTable<CLedCtrl>("_DLed", "Dispatch interface for Korvex Led Control")
//           .property(1, "ColorOn", types::kOleColor, &CLedCtrl::colorOn, &CLedCtrl::setColorOn,
//                     "Led color when on").bindable()
//           .getter(3, "OnLabel", types::kDispatch, &CLedCtrl::onLabel, "...")
//           .putter(8, "InvalidProperty", types::kLong, &CLedCtrl::setInvalidProperty).hidden()
//           .method(12, "ShowHelp", types::kVoid, {}, &CLedCtrl::showHelp)
//           .property(15, "PropertyValid", types::kBool, {{"dispidProperty", types::kLong}},
//                     &CLedCtrl::propertyValid, &CLedCtrl::setPropertyValid)
//           .build();
//
// A handler is a member function of T or a callable taking T& first. Its other parameters are
// the converted arguments in declared order, each read as its C++ type:
//   bool, std::int16_t, std::int32_t, std::uint32_t (OLE_COLOR, long), float, double,
//   std::string (or const&, std::string_view), Ref<Dispatch>, Dispatch*, SafeArray (or const&),
//   Variant (or const Variant&) for VARIANT; Variant& or float*/short*/... for by-reference.
// A handler may instead take (T&, std::span<Variant> args) to see the converted arguments raw.
// The result may be void, any of the types above, or Variant.

#include "core/automation/dispatch.h"
#include "core/automation/error.h"
#include "core/automation/interface_info.h"
#include "core/automation/safearray.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvex::automation {

namespace detail {

template <class T> struct Signature;
template <class C, class R, class... A> struct Signature<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool isMember = true;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...)> {};

// A callable's signature without its first (object) parameter.
template <class F> struct CallableSignature;
template <class L, class R, class Self, class... A>
struct CallableSignature<R (L::*)(Self, A...) const> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class L, class R, class Self, class... A>
struct CallableSignature<R (L::*)(Self, A...)> : CallableSignature<R (L::*)(Self, A...) const> {};
template <class R, class Self, class... A> struct CallableSignature<R (*)(Self, A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};

template <class F> auto signatureOf() {
    if constexpr (std::is_member_function_pointer_v<F>)
        return Signature<F>{};
    else if constexpr (std::is_pointer_v<F>)
        return CallableSignature<F>{};
    else
        return CallableSignature<decltype(&F::operator())>{};
}

// Reads one converted argument as the handler's parameter type.
template <class A> decltype(auto) argumentAs(Variant& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, Variant>) {
        if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)
            return static_cast<Variant&>(v.deref());
        else
            return static_cast<const Variant&>(v);
    } else if constexpr (std::is_same_v<D, bool>) {
        return v.boolean();
    } else if constexpr (std::is_same_v<D, std::int16_t>) {
        return v.i2();
    } else if constexpr (std::is_same_v<D, std::int32_t>) {
        return v.deref().vt() == VT_UI4 ? static_cast<std::int32_t>(v.ui4()) : v.i4();
    } else if constexpr (std::is_same_v<D, std::uint32_t>) {
        return v.deref().vt() == VT_UI4 ? v.ui4() : static_cast<std::uint32_t>(v.i4());
    } else if constexpr (std::is_same_v<D, std::uint8_t>) {
        return v.ui1();
    } else if constexpr (std::is_same_v<D, float>) {
        return v.r4();
    } else if constexpr (std::is_same_v<D, double>) {
        return v.r8();
    } else if constexpr (std::is_same_v<D, std::string>) {
        return static_cast<const std::string&>(v.bstr());
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        return std::string_view(v.bstr());
    } else if constexpr (std::is_same_v<D, Ref<Dispatch>>) {
        return static_cast<const Ref<Dispatch>&>(v.dispatch());
    } else if constexpr (std::is_same_v<D, Dispatch*>) {
        return v.dispatch().get();
    } else if constexpr (std::is_same_v<D, SafeArray>) {
        return static_cast<const SafeArray&>(v.array());
    } else if constexpr (std::is_same_v<D, float*>) {
        return &v.deref().r4();
    } else if constexpr (std::is_same_v<D, double*>) {
        return &v.deref().r8();
    } else if constexpr (std::is_same_v<D, std::int16_t*>) {
        return &v.deref().i2();
    } else if constexpr (std::is_same_v<D, std::int32_t*>) {
        return &v.deref().i4();
    } else if constexpr (std::is_same_v<D, std::string*>) {
        return &v.deref().bstr();
    } else {
        static_assert(sizeof(D) == 0, "unsupported handler parameter type");
    }
}

template <class R> Variant resultOf(R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<D, Variant>)
        return std::forward<R>(r);
    else if constexpr (std::is_same_v<D, long>)
        return Variant(static_cast<std::int32_t>(r));
    else
        return Variant(std::forward<R>(r));
}

template <class T, class F, class... A, std::size_t... I>
Variant callTyped(F& f, T& self, std::span<Variant> args, std::index_sequence<I...>) {
    using R = decltype(std::invoke(f, self, argumentAs<A>(args[I])...));
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, self, argumentAs<A>(args[I])...);
        return Variant();
    } else {
        return resultOf(std::invoke(f, self, argumentAs<A>(args[I])...));
    }
}

template <class T, class F, class ArgTuple> struct Invoker;
template <class T, class F, class... A> struct Invoker<T, F, std::tuple<A...>> {
    static Variant call(F& f, T& self, std::span<Variant> args) {
        if (args.size() < sizeof...(A))
            throw AutomationError(DISP_E_BADPARAMCOUNT, "too few arguments");
        return callTyped<T, F, A...>(f, self, args, std::index_sequence_for<A...>{});
    }
};
// A handler that takes the converted arguments raw.
template <class T, class F> struct Invoker<T, F, std::tuple<std::span<Variant>>> {
    static Variant call(F& f, T& self, std::span<Variant> args) {
        using R = decltype(std::invoke(f, self, args));
        if constexpr (std::is_void_v<R>) {
            std::invoke(f, self, args);
            return Variant();
        } else {
            return resultOf(std::invoke(f, self, args));
        }
    }
};

template <class T, class F> MemberHandler makeHandler(F f) {
    using Args = typename decltype(signatureOf<F>())::Args;
    return [f = std::move(f)](Dispatch& object, std::span<Variant> args) mutable -> Variant {
        return Invoker<T, F, Args>::call(f, static_cast<T&>(object), args);
    };
}

} // namespace detail

template <class T> class MemberTable {
public:
    MemberTable(std::string interfaceName, std::string help)
        : name_(std::move(interfaceName)), help_(std::move(help)) {}

    // Read-write property.
    template <class G, class S>
    MemberTable& property(DispId id, std::string name, TypeDesc type, G get, S set,
                          std::string help = {}) {
        return property(id, std::move(name), type, {}, std::move(get), std::move(set),
                        std::move(help));
    }
    // Parameterised read-write property: params are the index parameters.
    template <class G, class S>
    MemberTable& property(DispId id, std::string name, TypeDesc type, std::vector<ParamInfo> params,
                          G get, S set, std::string help = {}) {
        MemberInfo m = base(id, std::move(name), MemberKind::Property, type, std::move(params),
                            std::move(help));
        m.getter = detail::makeHandler<T>(std::move(get));
        m.putter = detail::makeHandler<T>(std::move(set));
        return add(std::move(m));
    }
    // Read-only property.
    template <class G>
    MemberTable& getter(DispId id, std::string name, TypeDesc type, G get, std::string help = {}) {
        return getter(id, std::move(name), type, {}, std::move(get), std::move(help));
    }
    template <class G>
    MemberTable& getter(DispId id, std::string name, TypeDesc type, std::vector<ParamInfo> params,
                        G get, std::string help = {}) {
        MemberInfo m = base(id, std::move(name), MemberKind::PropertyGet, type, std::move(params),
                            std::move(help));
        m.getter = detail::makeHandler<T>(std::move(get));
        return add(std::move(m));
    }
    // Write-only property.
    template <class S>
    MemberTable& putter(DispId id, std::string name, TypeDesc type, S set, std::string help = {}) {
        MemberInfo m =
            base(id, std::move(name), MemberKind::PropertyPut, type, {}, std::move(help));
        m.putter = detail::makeHandler<T>(std::move(set));
        return add(std::move(m));
    }
    // Method with a result type (types::kVoid for none) and parameters.
    template <class F>
    MemberTable& method(DispId id, std::string name, TypeDesc result, std::vector<ParamInfo> params,
                        F handler, std::string help = {}) {
        MemberInfo m = base(id, std::move(name), MemberKind::Method, result, std::move(params),
                            std::move(help));
        m.getter = detail::makeHandler<T>(std::move(handler));
        return add(std::move(m));
    }
    // An already built member (stock members shared by many controls).
    MemberTable& member(MemberInfo m) { return add(std::move(m)); }
    MemberTable& members(const std::vector<MemberInfo>& list) {
        for (const MemberInfo& m : list)
            add(m);
        return *this;
    }

    // Flags for the member added last.
    MemberTable& hidden() { return last().hidden = true, *this; }
    MemberTable& bindable() { return last().bindable = true, *this; }
    MemberTable& libraryName(std::string n) { return last().libraryName = std::move(n), *this; }

    // Throws std::logic_error on a repeated DISPID or name.
    InterfaceInfo build() { return InterfaceInfo(name_, help_, std::move(members_)); }

private:
    static MemberInfo base(DispId id, std::string name, MemberKind kind, TypeDesc type,
                           std::vector<ParamInfo> params, std::string help) {
        MemberInfo m;
        m.dispid = id;
        m.name = std::move(name);
        m.kind = kind;
        m.type = type;
        m.params = std::move(params);
        m.help = std::move(help);
        return m;
    }
    MemberTable& add(MemberInfo m) {
        members_.push_back(std::move(m));
        return *this;
    }
    MemberInfo& last() {
        if (members_.empty()) throw std::logic_error("member flag before any member");
        return members_.back();
    }

    std::string name_;
    std::string help_;
    std::vector<MemberInfo> members_;
};

} // namespace korvex::automation
