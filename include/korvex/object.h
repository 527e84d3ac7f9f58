#pragma once
// The handles under the generated typed wrappers (korvex/wrappers.h):
//   korvex::Object     an automation object (a control or a sub-object), late-bound by name
//                      or DISPID: get, put, call.
//   korvex::Container  a headless container; the controls created in it share its ambient
//                      properties (user mode, locale).
//   korvex::Control    a control created by ProgID in a container: pictures, events.
// Handles have reference semantics: a copy refers to the same object. Failed calls throw
// korvex::AutomationError with the call's code, description and help context.

#include "core/automation/convert.h"
#include "core/automation/dispatch.h"
#include "core/automation/error.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/automation/variant.h"
#include "core/control/control_base.h"
#include "core/control/offscreen_render.h"
#include "core/gfx/bitmap.h"
#include "core/gfx/color.h"
#include "core/gfx/png.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace korvex {

using automation::AutomationError;
using automation::DispId;
using automation::SafeArray;
using automation::Variant;
using gfx::Bitmap;
using gfx::Size;

// OLE_COLOR: 0x00bbggrr, or 0x80000000 plus a system colour index.
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
    return gfx::rgb(r, g, b);
}

// The cookie of an event connection (never 0).
using EventCookie = automation::ConnectionPoint::Cookie;

namespace detail {

// A declared value type from a call's result, converted as a late-bound caller converts it.
template <class T> T fromVariant(const Variant& v) {
    if constexpr (std::is_same_v<T, Variant>) {
        return v;
    } else if constexpr (std::is_same_v<T, SafeArray>) {
        if (!v.isArray()) throw AutomationError(automation::DISP_E_TYPEMISMATCH);
        return v.deref().array();
    } else if constexpr (std::is_same_v<T, bool>) {
        return automation::toBool(v).value();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (v.deref().vt() == automation::VT_BSTR) return v.deref().bstr();
        std::optional<std::string> text = automation::toText(v);
        if (!text) throw AutomationError(automation::DISP_E_TYPEMISMATCH);
        return *text;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(fromVariant<std::int32_t>(v));
    } else {
        constexpr automation::VarType target =
            std::is_same_v<T, float>           ? automation::VT_R4
            : std::is_same_v<T, double>        ? automation::VT_R8
            : std::is_same_v<T, std::int16_t>  ? automation::VT_I2
            : std::is_same_v<T, std::int32_t>  ? automation::VT_I4
            : std::is_same_v<T, std::uint32_t> ? automation::VT_UI4
            : std::is_same_v<T, std::uint8_t>  ? automation::VT_UI1
                                               : automation::VT_EMPTY;
        static_assert(target != automation::VT_EMPTY, "no variant form for this type");
        std::optional<Variant> c = automation::changeType(v, target);
        if (!c) throw AutomationError(automation::DISP_E_TYPEMISMATCH);
        if constexpr (target == automation::VT_R4) return c->r4();
        if constexpr (target == automation::VT_R8) return c->r8();
        if constexpr (target == automation::VT_I2) return c->i2();
        if constexpr (target == automation::VT_I4) return c->i4();
        if constexpr (target == automation::VT_UI4) return c->ui4();
        if constexpr (target == automation::VT_UI1) return c->ui1();
    }
}

} // namespace detail

class Object {
public:
    Object() = default;
    explicit Object(automation::Ref<automation::Dispatch> object) : object_(std::move(object)) {}

    explicit operator bool() const { return static_cast<bool>(object_); }
    // Throws AutomationError(E_POINTER) for an empty handle.
    automation::Dispatch& dispatch() const {
        if (!object_) throw AutomationError(automation::E_POINTER, "empty object handle");
        return *object_;
    }
    const automation::Ref<automation::Dispatch>& ref() const { return object_; }
    // "_DKnob", "ILabel": the object's dispatch interface.
    const std::string& interfaceName() const { return dispatch().interfaceInfo().name(); }

    // The late-bound calls: by name (case-insensitive) or DISPID; put's last argument is the
    // value, those before it the index.
    template <class... Args>
    Variant get(const automation::MemberRef& member, Args&&... args) const {
        return dispatch().get(member, std::forward<Args>(args)...);
    }
    template <class... Args> void put(const automation::MemberRef& member, Args&&... args) const {
        dispatch().put(member, std::forward<Args>(args)...);
    }
    template <class... Args>
    Variant call(const automation::MemberRef& member, Args&&... args) const {
        return dispatch().call(member, std::forward<Args>(args)...);
    }

    friend bool operator==(const Object& a, const Object& b) {
        return a.object_.get() == b.object_.get();
    }

protected:
    // The typed wrappers' calls by DISPID.
    Variant invoke(DispId id, automation::InvokeKind kind, std::span<Variant> args) const {
        return dispatch().invoke(id, kind, args).valueOrThrow();
    }
    // A sub-object handle of type T from a result (empty for a null object).
    template <class T> static T objectFrom(const Variant& v) {
        const Variant& d = v.deref();
        if (d.vt() != automation::VT_DISPATCH)
            throw AutomationError(automation::DISP_E_TYPEMISMATCH);
        return T(d.dispatch());
    }

private:
    automation::Ref<automation::Dispatch> object_;
};

namespace detail {

inline Variant toVariant(const Object& object) {
    return Variant(object.ref());
}
template <class T>
requires(!std::is_base_of_v<Object, T>) Variant toVariant(const T& value) {
    if constexpr (std::is_enum_v<T>)
        return Variant(static_cast<std::int32_t>(value));
    else
        return Variant(value);
}

// An event's argument as the handler's declared type.
template <class T> T argumentAs(const Variant& v) {
    if constexpr (std::is_base_of_v<Object, T>) {
        const Variant& d = v.deref();
        return T(d.vt() == automation::VT_DISPATCH ? d.dispatch()
                                                   : automation::Ref<automation::Dispatch>());
    } else {
        return fromVariant<T>(v);
    }
}

inline void requireArguments(std::span<Variant> args, std::size_t count) {
    if (args.size() < count) throw AutomationError(automation::DISP_E_BADPARAMCOUNT);
}

// A by-reference event argument: the handler changes `value`, commit() writes it back to the
// caller's variable in that variable's own type.
template <class T> struct InOut {
    explicit InOut(Variant& argument) : target(argument), value(fromVariant<T>(argument)) {}
    void commit() {
        Variant next = toVariant(value);
        if (std::optional<Variant> same = automation::changeType(next, target.deref().vt()))
            next = std::move(*same);
        target.assign(std::move(next));
    }
    Variant& target;
    T value;
};

} // namespace detail

// The class of an unknown ProgID.
inline constexpr automation::HRESULT kClassNotRegistered =
    static_cast<automation::HRESULT>(0x80040154U);

class Container {
public:
    // A headless container, in user mode unless told otherwise.
    explicit Container(bool userMode = true) : host_(std::make_shared<host::HeadlessContainer>()) {
        host_->setUserMode(userMode);
    }
    bool userMode() const { return host_->ambientUserMode(); }
    void setUserMode(bool userMode) { host_->setUserMode(userMode); }
    host::HeadlessContainer& host() const { return *host_; }
    const std::shared_ptr<host::HeadlessContainer>& shared() const { return host_; }

private:
    std::shared_ptr<host::HeadlessContainer> host_;
};

class Control : public Object {
public:
    Control() = default;
    // A new control of the class `progId` ("KORVEX.KnobCtrl") in `container`, with its site's
    // display name, started from its reset values. Throws AutomationError(kClassNotRegistered)
    // for an unknown ProgID.
    explicit Control(std::string_view progId, const Container& container = Container(),
                     std::string name = {})
        : Control(create(progId), container, std::move(name)) {}

    control::ControlBase& control() const { return static_cast<control::ControlBase&>(dispatch()); }
    const Container& container() const { return container_; }
    std::string name() const { return control().ambientDisplayName(); }

    // The control's paint frame into a new bitmap (its own extent unless a size is given).
    gfx::Bitmap render(gfx::Size size = {}) const {
        if (size.cx <= 0 || size.cy <= 0) size = control().extent();
        return control::renderControl(control(), size);
    }
    // False when the file cannot be written.
    bool savePng(const std::string& path, gfx::Size size = {}) const {
        return gfx::writePng(render(size), path);
    }

    // Every event, late-bound: the event's DISPID and its arguments in declared order (a
    // by-reference argument may be written through).
    EventCookie connect(std::function<void(DispId, std::span<Variant>)> handler) const {
        return control().events().connect(
            automation::makeRef<automation::CallbackSink>(std::move(handler)));
    }
    // False when the cookie is not (or no longer) connected.
    bool disconnect(EventCookie cookie) const { return control().events().disconnect(cookie); }

protected:
    // Wraps a control made elsewhere, e.g. by a typed wrapper's constructor.
    Control(automation::Ref<control::ControlBase> made, const Container& container,
            std::string name)
        : Object(made), container_(container) {
        site_ = container_.host().createSite(std::move(name));
        made->setSite(site_);
        made->resetState();
    }

    // A typed event: `handler` is called with the event's arguments when the event `id` fires.
    template <class Handler> EventCookie connectEvent(DispId id, Handler handler) const {
        return connect([id, handler = std::move(handler)](DispId fired, std::span<Variant> args) {
            if (fired == id) handler(args);
        });
    }

    static automation::Ref<control::ControlBase> create(std::string_view progId) {
        automation::Ref<control::ControlBase> made =
            registry::ClassTable::instance().create(progId);
        if (!made)
            throw AutomationError(kClassNotRegistered,
                                  "class not registered: " + std::string(progId));
        return made;
    }

private:
    Container container_;
    std::shared_ptr<host::Site> site_;
};

} // namespace korvex
