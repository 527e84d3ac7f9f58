/* The server entry points of libkorvex.so: self-registration, class objects and unloading,
 * callable from C and C++ by their plain names.
 *
 *  - DllRegisterServer / DllUnregisterServer write and remove the type library's and every
 *    control class's entries in the settings store; they return 0 (S_OK) or the
 *    self-registration error codes 0x80040200 (type library) and 0x80040201 (classes), after a
 *    module message box.
 *  - DllGetClassObject puts the class factory of a class identifier (a control's or a property
 *    page's) in *object, holding one reference for the caller, when the interface asked for is
 *    IID_IUnknown or IID_IClassFactory. The factory is a korvex_class_factory: a table of C
 *    functions, described in korvex_com.h with the objects it creates.
 *    Errors: 0x80004003 (E_POINTER) for a null argument, 0x80040111
 *    (CLASS_E_CLASSNOTAVAILABLE) for a class the module does not serve, 0x80004002
 *    (E_NOINTERFACE) for another interface; *object is then null.
 *  - DllCanUnloadNow returns 0 (S_OK) when no automation object of the module is alive and no
 *    server lock is held, else 1 (S_FALSE).
 */
#ifndef KORVEX_CORE_REGISTRY_KORVEX_SERVER_H
#define KORVEX_CORE_REGISTRY_KORVEX_SERVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KORVEX_SERVER_API __attribute__((visibility("default")))
#else
#define KORVEX_SERVER_API
#endif

/* A GUID in its binary layout. */
typedef struct korvex_guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} korvex_guid;

/* {00000000-0000-0000-C000-000000000046} */
#define KORVEX_IID_IUNKNOWN                                                                        \
    {                                                                                              \
        0x00000000u, 0x0000u, 0x0000u, {                                                           \
            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46                                         \
        }                                                                                          \
    }
/* {00000001-0000-0000-C000-000000000046} */
#define KORVEX_IID_ICLASSFACTORY                                                                   \
    {                                                                                              \
        0x00000001u, 0x0000u, 0x0000u, {                                                           \
            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46                                         \
        }                                                                                          \
    }

KORVEX_SERVER_API int32_t DllRegisterServer(void);
KORVEX_SERVER_API int32_t DllUnregisterServer(void);
KORVEX_SERVER_API int32_t DllGetClassObject(const korvex_guid* classId,
                                            const korvex_guid* interfaceId, void** object);
KORVEX_SERVER_API int32_t DllCanUnloadNow(void);

#ifdef __cplusplus
}
#endif

#endif
