/*
 * Lets C callers use reference-counted C++ objects through tables of function pointers. Each
 * object handed out is wrapped in a Block that starts with its table pointer, and BlockIndex maps
 * the object to that block while C holds it. A call from C casts the pointer back to its block,
 * runs the method on the object held there and, except for the counting calls, returns an HRESULT.
 * toVariant() and toCaller() carry arguments and results across. The functions at the end convert
 * in both directions, recognising a block by the address of its table.
 */
#include "core/registry/c_interfaces.h"

#include "core/automation/error.h"
#include "core/control/control_base.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <unordered_map>

namespace korvex::registry {

using automation::Dispatch;
using automation::HRESULT;
using automation::Ref;
using automation::RefCounted;
using automation::Variant;

Guid guidOf(const korvex_guid& id) {
    Guid guid;
    guid.data1 = id.data1;
    guid.data2 = id.data2;
    guid.data3 = id.data3;
    // Copies the C array's whole size, so Guid::data4 must hold at least as many bytes.
    std::memcpy(guid.data4.data(), id.data4, sizeof id.data4);
    return guid;
}

namespace {

const Guid kIidUnknown = guidOf(KORVEX_IID_IUNKNOWN);
const Guid kIidClassFactory = guidOf(KORVEX_IID_ICLASSFACTORY);
const Guid kIidDispatch = guidOf(KORVEX_IID_IDISPATCH);
const Guid kIidPropertyPage = guidOf(KORVEX_IID_IPROPERTYPAGE);

// One C interface block: the table first, as C sees it, then the counts and the object.
template <class Vtbl, class Object> struct Block {
    // Must stay the first member: the C pointer is the block's own address, and C reads the table
    // pointer from there.
    const Vtbl* vtbl;
    // Starts at 1 for the caller who receives the new block.
    std::atomic<std::uint32_t> references{1};
    // Keeps the object alive for as long as the block exists.
    Ref<Object> object;
};

// The live blocks by object, so that an object keeps one block while C holds it.
class BlockIndex {
public:
    static BlockIndex& instance() {
        static BlockIndex index; // only C callers hold blocks, so no static outlives it in use
        return index;
    }

    // The block of `object` with a new reference, or one made by `make`.
    template <class B, class Make> B* acquire(const RefCounted* object, const Make& make) {
        // release() cannot delete a block before forget() has taken this lock, so a block found
        // here is still valid memory even when its count is already zero. make runs under the lock
        // as well and must not call back into the index, since std::mutex is not recursive.
        std::lock_guard lock(mutex_);
        if (auto it = blocks_.find(object); it != blocks_.end()) {
            // The cast is unchecked, so one object must be asked for with the same block type each
            // time.
            B* block = static_cast<B*>(it->second);
            // A block whose count reached zero is on its way out: it is not revived.
            std::uint32_t count = block->references.load();
            // A failed exchange reloads count, so the loop ends with a reference taken or with 0
            // seen. At 0 a fresh block replaces the entry below.
            while (count != 0)
                if (block->references.compare_exchange_weak(count, count + 1)) return block;
        }
        B* block = make();
        blocks_[object] = block;
        return block;
    }

    // Forgets the block unless another has taken its place.
    void forget(const RefCounted* object, const void* block) {
        std::lock_guard lock(mutex_);
        // Between the count reaching zero and this call, acquire() may have stored a new block for
        // the same object; erasing by object alone would drop that live one.
        if (auto it = blocks_.find(object); it != blocks_.end() && it->second == block)
            blocks_.erase(it);
    }

private:
    std::mutex mutex_;
    std::unordered_map<const RefCounted*, void*> blocks_;
};

template <class B> std::uint32_t addRef(B* block) {
    return block->references.fetch_add(1) + 1;
}

template <class B> std::uint32_t release(B* block) {
    // fetch_sub returns the old value, so just one caller sees the step from 1 to 0 and destroys
    // the block.
    const std::uint32_t left = block->references.fetch_sub(1) - 1;
    if (left == 0) {
        // The entry goes before the memory does; otherwise acquire() could read a deleted block.
        BlockIndex::instance().forget(block->object.get(), block);
        delete block; // drops the object's reference outside the index's lock
    }
    return left;
}

template <class B>
HRESULT queryInterface(B* block, const korvex_guid* iid, void** object, const Guid& own) {
    if (!object) return automation::E_POINTER;
    *object = nullptr;
    if (!iid) return automation::E_POINTER;
    const Guid wanted = guidOf(*iid);
    if (wanted != kIidUnknown && wanted != own) return automation::E_NOINTERFACE;
    // The block answers for IUnknown and for its own interface with the same pointer; the new
    // reference belongs to the caller.
    addRef(block);
    *object = block;
    return automation::S_OK;
}

// A string the caller frees with free().
char* copyForCaller(const std::string& text) {
    // malloc matches the caller's free(). The extra byte takes the terminating zero, so a text of
    // 2 bytes needs 3.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, text.data(), text.size() + 1);
    return copy;
}

// Rethrows to sort the exception by type, so that the callers' catch blocks can hand C a code
// instead of letting it unwind. An AutomationError keeps its own code; an unknown exception
// becomes E_FAIL.
HRESULT failureOf(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const automation::AutomationError& e) {
        return e.scode();
    } catch (const std::bad_alloc&) {
        return automation::E_OUTOFMEMORY;
    } catch (...) {
        return automation::E_FAIL;
    }
}

// ---- class factory ----

using FactoryBlock = Block<korvex_class_factory_vtbl, ClassFactory>;
FactoryBlock* factoryBlock(korvex_class_factory* self) {
    return reinterpret_cast<FactoryBlock*>(self);
}

// Refuses bad arguments and unknown interfaces before creating an object, then picks the interface
// by the object's actual type. A request for IUnknown takes whichever one fits.
HRESULT createInstance(korvex_class_factory* self, korvex_unknown* outer, const korvex_guid* iid,
                       void** object) {
    if (!object) return automation::E_POINTER;
    *object = nullptr;
    if (!self || !iid) return automation::E_POINTER;
    if (outer) return KORVEX_CLASS_E_NOAGGREGATION;
    const Guid wanted = guidOf(*iid);
    if (wanted != kIidUnknown && wanted != kIidDispatch && wanted != kIidPropertyPage)
        return automation::E_NOINTERFACE;
    // Holds the new object during the checks. On success the block has its own reference; on a
    // later refusal this one goes out of scope and gives up the object.
    Ref<RefCounted> made;
    const HRESULT hr = factoryBlock(self)->object->createObject(&made);
    if (automation::failed(hr)) return hr;
    try {
        if (Ref<Dispatch> dispatch = automation::refCast<Dispatch>(made)) {
            if (wanted == kIidPropertyPage) return automation::E_NOINTERFACE;
            // Nothing is ever loaded through this interface: a control made here is a new
            // control and starts from its reset values, as a host's new control does.
            if (Ref<control::ControlBase> control = automation::refCast<control::ControlBase>(made))
                control->resetState();
            *object = dispatchInterface(dispatch);
        } else if (Ref<PageObject> page = automation::refCast<PageObject>(made)) {
            if (wanted == kIidDispatch) return automation::E_NOINTERFACE;
            *object = pageInterface(page);
        } else {
            return automation::E_NOINTERFACE;
        }
    } catch (...) {
        return failureOf(std::current_exception());
    }
    return automation::S_OK;
}

HRESULT lockServer(korvex_class_factory* self, std::int32_t lock) {
    if (!self) return automation::E_POINTER;
    return factoryBlock(self)->object->lockServer(lock != 0);
}

// Entries are matched by position, so their order must follow korvex_class_factory_vtbl. The
// table's address also identifies the block in classFactoryOf(), so factory blocks must all point
// to this one table.
const korvex_class_factory_vtbl kFactoryTable = {
    [](korvex_class_factory* self, const korvex_guid* iid, void** object) {
        return self ? queryInterface(factoryBlock(self), iid, object, kIidClassFactory)
                    : automation::E_POINTER;
    },
    [](korvex_class_factory* self) { return addRef(factoryBlock(self)); },
    [](korvex_class_factory* self) { return release(factoryBlock(self)); },
    createInstance,
    lockServer,
};

// ---- automation objects ----

using DispatchBlock = Block<korvex_dispatch_vtbl, Dispatch>;
DispatchBlock* dispatchBlock(korvex_dispatch* self) {
    return reinterpret_cast<DispatchBlock*>(self);
}

// A C argument as an automation value; nothing for a type this interface does not carry.
std::optional<Variant> toVariant(const korvex_variant& value) {
    switch (value.vt) {
    case KORVEX_VT_EMPTY:
        return Variant();
    case KORVEX_VT_NULL:
        return Variant::null();
    case KORVEX_VT_I1:
        return Variant(value.value.i1);
    case KORVEX_VT_UI1:
        return Variant(value.value.ui1);
    case KORVEX_VT_I2:
        return Variant(value.value.i2);
    case KORVEX_VT_UI2:
        return Variant(value.value.ui2);
    case KORVEX_VT_I4:
        return Variant(value.value.i4);
    case KORVEX_VT_UI4:
        return Variant(value.value.ui4);
    case KORVEX_VT_INT:
        // INT and UINT share the i4 and ui4 members with I4 and UI4, so they need their own
        // factory functions to be told apart from the plain constructors.
        return Variant::integer(value.value.i4);
    case KORVEX_VT_UINT:
        return Variant::uinteger(value.value.ui4);
    case KORVEX_VT_R4:
        return Variant(value.value.r4);
    case KORVEX_VT_R8:
        return Variant(value.value.r8);
    case KORVEX_VT_BOOL:
        return Variant::boolean(value.value.boolean);
    case KORVEX_VT_ERROR:
        return Variant::error(value.value.scode);
    case KORVEX_VT_BSTR:
        // Null text counts as an empty string.
        return Variant(std::string(value.value.text ? value.value.text : ""));
    case KORVEX_VT_DISPATCH: {
        // A null object pointer is accepted as an argument and becomes an empty reference; only a
        // non-null pointer can fail the lookup below.
        if (!value.value.dispatch) return Variant(Ref<Dispatch>());
        Ref<Dispatch> object = dispatchOf(value.value.dispatch);
        if (!object) return std::nullopt; // not one of this module's objects
        return Variant(object);
    }
    default:
        return std::nullopt;
    }
}

// An automation value for the caller; false for a type this interface does not carry.
bool toCaller(const Variant& from, korvex_variant& to) {
    const Variant& v = from.deref();
    to = korvex_variant{};
    to.vt = v.vt();
    switch (v.vt()) {
    case automation::VT_EMPTY:
    case automation::VT_NULL:
        return true;
    case automation::VT_I1:
        to.value.i1 = v.i1();
        return true;
    case automation::VT_UI1:
        to.value.ui1 = v.ui1();
        return true;
    case automation::VT_I2:
        to.value.i2 = v.i2();
        return true;
    case automation::VT_UI2:
        to.value.ui2 = v.ui2();
        return true;
    case automation::VT_I4:
        to.value.i4 = v.i4();
        return true;
    case automation::VT_UI4:
        to.value.ui4 = v.ui4();
        return true;
    case automation::VT_INT:
        to.value.i4 = v.intValue();
        return true;
    case automation::VT_UINT:
        to.value.ui4 = v.uintValue();
        return true;
    case automation::VT_R4:
        to.value.r4 = v.r4();
        return true;
    case automation::VT_R8:
        to.value.r8 = v.r8();
        return true;
    case automation::VT_BOOL:
        to.value.boolean = v.boolRaw();
        return true;
    case automation::VT_ERROR:
        to.value.scode = v.scode();
        return true;
    case automation::VT_BSTR:
        to.value.text = copyForCaller(v.bstr());
        return true;
    case automation::VT_DISPATCH:
        to.value.dispatch = dispatchInterface(v.dispatch());
        return true;
    default:
        // vt was already set above, so the target is cleared again; otherwise the caller would see
        // a type with no value behind it.
        to = korvex_variant{};
        return false;
    }
}

// Fills the caller's record, which may be null. The description is an allocated copy for the
// caller to free, and stays null when there is no text or the copy fails.
void report(korvex_exception* exception, HRESULT code, const std::string& description,
            std::uint32_t helpContext) noexcept {
    if (!exception) return;
    exception->code = code;
    exception->help_context = helpContext;
    exception->description = nullptr;
    try {
        if (!description.empty()) exception->description = copyForCaller(description);
    } catch (...) {
        // the code says enough without its text
    }
}

HRESULT getIdOfName(korvex_dispatch* self, const char* name, std::int32_t* dispid) {
    if (!self || !name || !dispid) return automation::E_POINTER;
    try {
        const std::optional<automation::DispId> id = dispatchBlock(self)->object->idOfName(name);
        // An unknown name leaves *dispid untouched.
        if (!id) return automation::DISP_E_UNKNOWNNAME;
        *dispid = *id;
        return automation::S_OK;
    } catch (...) {
        return failureOf(std::current_exception());
    }
}

HRESULT invoke(korvex_dispatch* self, std::int32_t dispid, std::uint32_t flags,
               const korvex_variant* args, std::uint32_t argCount, korvex_variant* result,
               korvex_exception* exception) {
    // Cleared before the argument checks, so the caller can read both after any return.
    if (result) *result = korvex_variant{};
    if (exception) *exception = korvex_exception{};
    if (!self || (argCount > 0 && !args)) return automation::E_POINTER;
    // Flags may be combined, and the order of the tests decides: METHOD with PROPERTYGET runs as a
    // method, and PROPERTYPUT wins over both.
    automation::InvokeKind kind;
    if (flags & KORVEX_DISPATCH_PROPERTYPUT)
        kind = automation::InvokeKind::PropertyPut;
    else if (flags & KORVEX_DISPATCH_METHOD)
        kind = automation::InvokeKind::Method;
    else if (flags & KORVEX_DISPATCH_PROPERTYGET)
        kind = automation::InvokeKind::PropertyGet;
    else
        return automation::E_INVALIDARG;
    try {
        std::vector<Variant> list;
        list.reserve(argCount);
        for (std::uint32_t i = 0; i < argCount; ++i) {
            // The arguments are all converted before the call, so an unsupported one ends it with
            // nothing invoked.
            std::optional<Variant> value = toVariant(args[i]);
            if (!value) return automation::DISP_E_BADVARTYPE;
            list.push_back(std::move(*value));
        }
        automation::InvokeResult outcome = dispatchBlock(self)->object->invoke(dispid, kind, list);
        // A failure the object reports itself comes with details for the exception record; a
        // thrown C++ exception yields only a code.
        if (!outcome.ok()) {
            report(exception, outcome.hr, outcome.description, outcome.helpContext);
            return outcome.hr;
        }
        // The call has already run here, so this error concerns the result alone. Without a result
        // pointer the value is dropped unconverted.
        if (result && !toCaller(outcome.value, *result)) return automation::DISP_E_BADVARTYPE;
        return automation::S_OK;
    } catch (...) {
        return failureOf(std::current_exception());
    }
}

const korvex_dispatch_vtbl kDispatchTable = {
    [](korvex_dispatch* self, const korvex_guid* iid, void** object) {
        return self ? queryInterface(dispatchBlock(self), iid, object, kIidDispatch)
                    : automation::E_POINTER;
    },
    [](korvex_dispatch* self) { return addRef(dispatchBlock(self)); },
    [](korvex_dispatch* self) { return release(dispatchBlock(self)); },
    getIdOfName,
    invoke,
};

// ---- property pages ----

using PageBlock = Block<korvex_property_page_vtbl, PageObject>;
PageBlock* pageBlock(korvex_property_page* self) {
    return reinterpret_cast<PageBlock*>(self);
}

HRESULT getPageInfo(korvex_property_page* self, korvex_page_info* info) {
    if (!self || !info) return automation::E_POINTER;
    *info = korvex_page_info{};
    try {
        PageObject& page = *pageBlock(self)->object;
        // The size is fetched before the title is allocated, so an exception from the page cannot
        // leave an allocated title behind.
        const gfx::Size size = page.size();
        info->title = copyForCaller(page.caption());
        info->width = size.cx;
        info->height = size.cy;
        return automation::S_OK;
    } catch (...) {
        return failureOf(std::current_exception());
    }
}

// The whole list is resolved before the page sees it, so one null or foreign pointer refuses the
// call and leaves the page's objects unchanged. A count of 0 passes an empty list.
HRESULT setObjects(korvex_property_page* self, std::uint32_t count,
                   korvex_dispatch* const* objects) {
    if (!self || (count > 0 && !objects)) return automation::E_POINTER;
    try {
        std::vector<Ref<Dispatch>> list;
        for (std::uint32_t i = 0; i < count; ++i) {
            Ref<Dispatch> object = dispatchOf(objects[i]);
            if (!object) return automation::E_INVALIDARG;
            list.push_back(std::move(object));
        }
        pageBlock(self)->object->setObjects(std::move(list));
        return automation::S_OK;
    } catch (...) {
        return failureOf(std::current_exception());
    }
}

HRESULT activate(korvex_property_page* self) {
    if (!self) return automation::E_POINTER;
    try {
        pageBlock(self)->object->activate();
        return automation::S_OK;
    } catch (...) {
        return failureOf(std::current_exception());
    }
}

HRESULT isPageDirty(korvex_property_page* self) {
    if (!self) return automation::E_POINTER;
    // S_FALSE is a success code too, so the caller has to compare with S_OK and not just test for
    // failure.
    return pageBlock(self)->object->isDirty() ? automation::S_OK : automation::S_FALSE;
}

HRESULT apply(korvex_property_page* self) {
    if (!self) return automation::E_POINTER;
    try {
        // False from the page is not treated as an error: it becomes S_FALSE, while a null self or
        // an exception gives a failure code.
        return pageBlock(self)->object->apply() ? automation::S_OK : automation::S_FALSE;
    } catch (...) {
        return failureOf(std::current_exception());
    }
}

const korvex_property_page_vtbl kPageTable = {
    [](korvex_property_page* self, const korvex_guid* iid, void** object) {
        return self ? queryInterface(pageBlock(self), iid, object, kIidPropertyPage)
                    : automation::E_POINTER;
    },
    [](korvex_property_page* self) { return addRef(pageBlock(self)); },
    [](korvex_property_page* self) { return release(pageBlock(self)); },
    getPageInfo,
    setObjects,
    activate,
    isPageDirty,
    apply,
};

// The block stores the table's address, so the table must outlive it; the ones passed here are
// static. The lambda runs only when the object has no live block.
template <class B, class Vtbl, class Object>
B* interfaceOf(const Ref<Object>& object, const Vtbl& table) {
    if (!object) return nullptr;
    return BlockIndex::instance().acquire<B>(object.get(), [&] {
        return new B{&table, {1}, object};
    });
}

} // namespace

korvex_class_factory* classFactoryInterface(const Ref<ClassFactory>& factory) {
    return reinterpret_cast<korvex_class_factory*>(
        interfaceOf<FactoryBlock>(factory, kFactoryTable));
}

// The caller owns one reference per call: two calls for the same object, with the first still
// held, give the same pointer with a count of 2, and two releases are needed.
korvex_dispatch* dispatchInterface(const Ref<Dispatch>& object) {
    return reinterpret_cast<korvex_dispatch*>(interfaceOf<DispatchBlock>(object, kDispatchTable));
}

korvex_property_page* pageInterface(const Ref<PageObject>& page) {
    return reinterpret_cast<korvex_property_page*>(interfaceOf<PageBlock>(page, kPageTable));
}

// Another implementation of the interface has another table address and gives null. The result is
// a new reference to the object; the block's own count does not change.
Ref<ClassFactory> classFactoryOf(const korvex_class_factory* factory) {
    if (!factory || factory->vtbl != &kFactoryTable) return nullptr;
    return reinterpret_cast<const FactoryBlock*>(factory)->object;
}

// vtbl is read through the C struct first, and the pointer is treated as a block only once the
// table matches. toVariant() and setObjects() rely on the null result to refuse foreign objects.
Ref<Dispatch> dispatchOf(const korvex_dispatch* object) {
    if (!object || object->vtbl != &kDispatchTable) return nullptr;
    return reinterpret_cast<const DispatchBlock*>(object)->object;
}

// The returned reference keeps the page alive even if C releases its block afterwards.
Ref<PageObject> pageOf(const korvex_property_page* page) {
    if (!page || page->vtbl != &kPageTable) return nullptr;
    return reinterpret_cast<const PageBlock*>(page)->object;
}

} // namespace korvex::registry
