/* A C host of the module: loads libkorvex.so with dlopen, gets the Led's class object, creates
 * a Led, writes and reads Value through its dispatch table, sees a refused write's error, and
 * releases everything so that the module may be unloaded. Compiled as C99, so the header is
 * shown to be plain C. Usage: korvex_c_api_test <path of libkorvex.so> */
#include "core/registry/korvex_com.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);          \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

#define CHECK_HR(expected, call)                                                                   \
    do {                                                                                           \
        korvex_hresult hr_ = (call);                                                               \
        if (hr_ != (expected)) {                                                                   \
            fprintf(stderr, "%s:%d: %s returned 0x%08X, expected 0x%08X\n", __FILE__, __LINE__,    \
                    #call, (unsigned)hr_, (unsigned)(expected));                                   \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

typedef int32_t (*entry_point)(void);
typedef int32_t (*get_class_object)(const korvex_guid*, const korvex_guid*, void**);

static const korvex_guid clsid_led = KORVEX_CLSID_LED;
static const korvex_guid iid_unknown = KORVEX_IID_IUNKNOWN;
static const korvex_guid iid_class_factory = KORVEX_IID_ICLASSFACTORY;
static const korvex_guid iid_dispatch = KORVEX_IID_IDISPATCH;
static const korvex_guid iid_property_page = KORVEX_IID_IPROPERTYPAGE;

static void put_bool(korvex_dispatch* object, int32_t id, int16_t value) {
    korvex_variant arg;
    memset(&arg, 0, sizeof arg);
    arg.vt = KORVEX_VT_BOOL;
    arg.value.boolean = value;
    CHECK_HR(KORVEX_S_OK,
             object->vtbl->Invoke(object, id, KORVEX_DISPATCH_PROPERTYPUT, &arg, 1, NULL, NULL));
}

/* A switch-like property read back: 0 for off, non-zero for on. */
static int get_state(korvex_dispatch* object, int32_t id) {
    korvex_variant result;
    CHECK_HR(KORVEX_S_OK,
             object->vtbl->Invoke(object, id, KORVEX_DISPATCH_PROPERTYGET, NULL, 0, &result, NULL));
    if (result.vt == KORVEX_VT_BOOL) return result.value.boolean != 0;
    if (result.vt == KORVEX_VT_I2) return result.value.i2 != 0;
    if (result.vt == KORVEX_VT_I4) return result.value.i4 != 0;
    CHECK(!"Value reads back as a number or a boolean");
    return -1;
}

static void use_led(korvex_class_factory* factory) {
    void* object = NULL;
    korvex_dispatch* led;
    korvex_unknown* first;
    korvex_unknown* second;
    int32_t value_id = 0, same_id = 0, border_id = 0, label_id = 0;
    korvex_variant arg, result;
    korvex_exception error;

    CHECK_HR(
        KORVEX_CLASS_E_NOAGGREGATION,
        factory->vtbl->CreateInstance(factory, (korvex_unknown*)factory, &iid_dispatch, &object));
    CHECK_HR(KORVEX_E_NOINTERFACE,
             factory->vtbl->CreateInstance(factory, NULL, &iid_property_page, &object));
    CHECK(object == NULL);
    CHECK_HR(KORVEX_S_OK, factory->vtbl->CreateInstance(factory, NULL, &iid_dispatch, &object));
    led = (korvex_dispatch*)object;
    if (!led) return;

    /* One identity: IUnknown of the object is the same pointer each time. */
    CHECK_HR(KORVEX_S_OK, led->vtbl->QueryInterface(led, &iid_unknown, (void**)&first));
    CHECK_HR(KORVEX_S_OK, led->vtbl->QueryInterface(led, &iid_unknown, (void**)&second));
    CHECK(first == second && first == (korvex_unknown*)led);
    CHECK(first->vtbl->Release(first) == 2u);
    CHECK(second->vtbl->Release(second) == 1u);
    CHECK_HR(KORVEX_E_NOINTERFACE, led->vtbl->QueryInterface(led, &iid_class_factory, &object));

    /* Value by name (without regard to case) and by DISPID. */
    CHECK_HR(KORVEX_S_OK, led->vtbl->GetIDOfName(led, "Value", &value_id));
    CHECK_HR(KORVEX_S_OK, led->vtbl->GetIDOfName(led, "VALUE", &same_id));
    CHECK(value_id == same_id);
    CHECK_HR(KORVEX_DISP_E_UNKNOWNNAME, led->vtbl->GetIDOfName(led, "NoSuchMember", &same_id));
    CHECK(get_state(led, value_id) == 0);
    put_bool(led, value_id, KORVEX_VARIANT_TRUE);
    CHECK(get_state(led, value_id) == 1);

    /* A refused write says why, and changes nothing. */
    CHECK_HR(KORVEX_S_OK, led->vtbl->GetIDOfName(led, "BorderStyle", &border_id));
    memset(&arg, 0, sizeof arg);
    arg.vt = KORVEX_VT_I4;
    arg.value.i4 = 7;
    CHECK_HR(KORVEX_CTL_E_INVALIDPROPERTYVALUE,
             led->vtbl->Invoke(led, border_id, KORVEX_DISPATCH_PROPERTYPUT, &arg, 1, NULL, &error));
    CHECK(error.code == KORVEX_CTL_E_INVALIDPROPERTYVALUE);
    CHECK(error.help_context == 101u);
    CHECK(error.description && strncmp(error.description, "Border style must be", 20) == 0);
    free(error.description);
    CHECK_HR(KORVEX_S_OK, led->vtbl->Invoke(led, border_id, KORVEX_DISPATCH_PROPERTYGET, NULL, 0,
                                            &result, NULL));
    CHECK((result.vt == KORVEX_VT_I2 && result.value.i2 != 7) ||
          (result.vt == KORVEX_VT_I4 && result.value.i4 != 7));

    /* A text result is the caller's to free; an object result the caller's to release. */
    CHECK_HR(KORVEX_S_OK, led->vtbl->GetIDOfName(led, "OnLabel", &label_id));
    CHECK_HR(KORVEX_S_OK,
             led->vtbl->Invoke(led, label_id, KORVEX_DISPATCH_PROPERTYGET, NULL, 0, &result, NULL));
    CHECK(result.vt == KORVEX_VT_DISPATCH && result.value.dispatch != NULL);
    if (result.vt == KORVEX_VT_DISPATCH && result.value.dispatch) {
        korvex_dispatch* label = result.value.dispatch;
        int32_t text_id = 0;
        korvex_variant text;
        memset(&arg, 0, sizeof arg);
        arg.vt = KORVEX_VT_BSTR;
        arg.value.text = "Pump \xc3\xa9";
        CHECK_HR(KORVEX_S_OK, label->vtbl->GetIDOfName(label, "Text", &text_id));
        CHECK_HR(KORVEX_S_OK, label->vtbl->Invoke(label, text_id, KORVEX_DISPATCH_PROPERTYPUT, &arg,
                                                  1, NULL, NULL));
        CHECK_HR(KORVEX_S_OK, label->vtbl->Invoke(label, text_id, KORVEX_DISPATCH_PROPERTYGET, NULL,
                                                  0, &text, NULL));
        CHECK(text.vt == KORVEX_VT_BSTR && strcmp(text.value.text, "Pump \xc3\xa9") == 0);
        free(text.value.text);
        label->vtbl->Release(label);
    }

    CHECK(led->vtbl->Release(led) == 0u);
}

int main(int argc, char** argv) {
    void* library;
    entry_point can_unload;
    get_class_object get_factory;
    korvex_class_factory* factory = NULL;

    if (argc != 2) {
        fprintf(stderr, "usage: %s <libkorvex.so>\n", argv[0]);
        return 2;
    }
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    *(void**)&can_unload = dlsym(library, "DllCanUnloadNow");
    *(void**)&get_factory = dlsym(library, "DllGetClassObject");
    CHECK(can_unload && get_factory);
    if (!can_unload || !get_factory) return 1;

    CHECK_HR(KORVEX_S_OK, can_unload());
    CHECK_HR(KORVEX_E_NOINTERFACE, get_factory(&clsid_led, &iid_dispatch, (void**)&factory));
    CHECK_HR(KORVEX_S_OK, get_factory(&clsid_led, &iid_class_factory, (void**)&factory));
    if (!factory) return 1;

    use_led(factory);
    CHECK_HR(KORVEX_S_OK, can_unload());

    /* A lock keeps the module in, also with no object alive. */
    CHECK_HR(KORVEX_S_OK, factory->vtbl->LockServer(factory, 1));
    CHECK_HR(KORVEX_S_FALSE, can_unload());
    CHECK_HR(KORVEX_S_OK, factory->vtbl->LockServer(factory, 0));
    CHECK_HR(KORVEX_E_UNEXPECTED, factory->vtbl->LockServer(factory, 0));
    CHECK(factory->vtbl->Release(factory) == 0u);
    CHECK_HR(KORVEX_S_OK, can_unload());

    dlclose(library);
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
