#pragma once
// Intrusive reference counting for automation objects.
//
// A RefCounted object starts with a count of 0; the first Ref that takes it (a Ref constructed
// from the raw pointer, or makeRef) brings the count to 1, and the release that brings it back
// to 0 deletes the object. An object that no Ref ever takes (a member, or one on the stack) is
// never deleted by counting. `Ref<T>::adopt(p)` takes over a reference the caller already
// counted with addRef. The counter is a plain integer: every call arrives on one thread.
//
// So an object that is handed out as a Ref (a control, a sub-object returned by a getter, the
// `this` given to an event sink) must be created with makeRef and never be a plain member or
// live on the stack: the last Ref released would delete it. An owner that hands out sub-objects
// keeps them by Ref and clears their back pointer in its destructor, since a script may hold one
// longer than the owner lives.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace korvex::automation {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    // Returns the new count.
    std::uint32_t addRef() const noexcept { return ++refCount_; }
    // Returns the new count; deletes the object when it reaches 0.
    std::uint32_t release() const noexcept {
        const std::uint32_t left = --refCount_;
        if (left == 0) delete this;
        return left;
    }
    std::uint32_t refCount() const noexcept { return refCount_; }

private:
    mutable std::uint32_t refCount_ = 0;
};

template <class T> class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Takes a new reference on p.
    explicit Ref(T* p) noexcept : p_(p) {
        if (p_) p_->addRef();
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
    ~Ref() { reset(); }

    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // Takes over a reference already counted for the caller (no addRef).
    static Ref adopt(T* p) noexcept {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* detach() noexcept { return std::exchange(p_, nullptr); }
    void reset() noexcept {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    template <class U> friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
        return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
    }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args> Ref<T> makeRef(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// A Ref<T> from a Ref of a base, or null when the object is not a T.
template <class T, class U> Ref<T> refCast(const Ref<U>& r) noexcept {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

} // namespace korvex::automation
