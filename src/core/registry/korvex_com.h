/* The binary interfaces of the objects libkorvex.so hands out, for C and for any language with a
 * C foreign-function interface. No C++ is needed to use them.
 *
 * Every object is a pointer to a struct whose first member points to a table of functions (its
 * interface). Each function takes the object itself as its first argument. The first three
 * entries of every table are those of korvex_unknown:
 *
 *   QueryInterface(self, iid, &object)  another interface of the same object, with a reference
 *                                       for the caller; E_NOINTERFACE (object NULL) when the
 *                                       object has none of that identifier. Asking for
 *                                       IID_IUnknown always gives the same pointer for one
 *                                       object while any reference to it is held.
 *   AddRef(self), Release(self)         count the caller's references; the new count is
 *                                       returned for diagnostics only. The last Release frees
 *                                       the object.
 *
 * How to use (error handling left out):
 *
 *   korvex_class_factory* factory;
 *   korvex_guid clsid = KORVEX_CLSID_LED;   (or the CLSID the settings store names for a ProgID)
 *   korvex_guid iid = KORVEX_IID_ICLASSFACTORY;
 *   DllGetClassObject(&clsid, &iid, (void**)&factory);
 *   korvex_dispatch* led;
 *   korvex_guid dispatch = KORVEX_IID_IDISPATCH;
 *   factory->vtbl->CreateInstance(factory, NULL, &dispatch, (void**)&led);
 *   korvex_variant value = {KORVEX_VT_BOOL};
 *   value.value.boolean = KORVEX_VARIANT_TRUE;
 *   int32_t id;
 *   led->vtbl->GetIDOfName(led, "Value", &id);
 *   led->vtbl->Invoke(led, id, KORVEX_DISPATCH_PROPERTYPUT, &value, 1, NULL, NULL);
 *   led->vtbl->Release(led);
 *   factory->vtbl->Release(factory);
 *   DllCanUnloadNow() == 0 (S_OK): no object of the module is alive.
 *
 * Strings are UTF-8. A string or object the module hands out (a result, an exception's
 * description, a page title) belongs to the caller: free strings with free(), release objects
 * with Release. Strings and objects passed in stay the caller's.
 *
 * The objects are not thread-safe: call each object on the thread that made it, as the
 * controls expect (reference counting and DllCanUnloadNow may be called from any thread).
 */
#ifndef KORVEX_CORE_REGISTRY_KORVEX_COM_H
#define KORVEX_CORE_REGISTRY_KORVEX_COM_H

#include "korvex_server.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t korvex_hresult;

/* Result codes (HRESULT values) the interfaces return. */
#define KORVEX_S_OK 0
#define KORVEX_S_FALSE 1
#define KORVEX_E_NOINTERFACE ((korvex_hresult)0x80004002u)
#define KORVEX_E_POINTER ((korvex_hresult)0x80004003u)
#define KORVEX_E_FAIL ((korvex_hresult)0x80004005u)
#define KORVEX_E_UNEXPECTED ((korvex_hresult)0x8000FFFFu)
#define KORVEX_E_OUTOFMEMORY ((korvex_hresult)0x8007000Eu)
#define KORVEX_E_INVALIDARG ((korvex_hresult)0x80070057u)
#define KORVEX_CLASS_E_NOAGGREGATION ((korvex_hresult)0x80040110u)
#define KORVEX_DISP_E_MEMBERNOTFOUND ((korvex_hresult)0x80020003u)
#define KORVEX_DISP_E_TYPEMISMATCH ((korvex_hresult)0x80020005u)
#define KORVEX_DISP_E_UNKNOWNNAME ((korvex_hresult)0x80020006u)
#define KORVEX_DISP_E_BADVARTYPE ((korvex_hresult)0x80020008u)
#define KORVEX_DISP_E_EXCEPTION ((korvex_hresult)0x80020009u)
#define KORVEX_CTL_E_INVALIDPROPERTYVALUE ((korvex_hresult)0x800A017Cu)

/* {00020400-0000-0000-C000-000000000046} */
#define KORVEX_IID_IDISPATCH                                                                       \
    {                                                                                              \
        0x00020400u, 0x0000u, 0x0000u, {                                                           \
            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46                                         \
        }                                                                                          \
    }
/* {FEB29DAD-71BC-4D6C-B5E5-0D3666C22A5F}: korvex_property_page */
#define KORVEX_IID_IPROPERTYPAGE                                                                   \
    {                                                                                              \
        0xFEB29DADu, 0x71BCu, 0x4D6Cu, {                                                           \
            0xB5, 0xE5, 0x0D, 0x36, 0x66, 0xC2, 0x2A, 0x5F                                         \
        }                                                                                          \
    }

/* The fixed class identifiers of the control classes, as DllGetClassObject takes them. */
/* "KORVEX.LedCtrl" {D7A87FBF-150C-434A-AAB1-130692289306} */
#define KORVEX_CLSID_LED                                                                           \
    {                                                                                              \
        0xD7A87FBFu, 0x150Cu, 0x434Au, {                                                           \
            0xAA, 0xB1, 0x13, 0x06, 0x92, 0x28, 0x93, 0x06                                         \
        }                                                                                          \
    }
/* "KORVEX.ThreeDframeCtrl" {0ACBDF3B-F0B7-43D6-9C31-C698F5FC6719} */
#define KORVEX_CLSID_THREEDFRAME                                                                   \
    {                                                                                              \
        0x0ACBDF3Bu, 0xF0B7u, 0x43D6u, {                                                           \
            0x9C, 0x31, 0xC6, 0x98, 0xF5, 0xFC, 0x67, 0x19                                         \
        }                                                                                          \
    }
/* "KORVEX.ToggleSwitchCtrl" {578A3FE1-125A-4B53-87F7-BDE90E73A8E5} */
#define KORVEX_CLSID_TOGGLESWITCH                                                                  \
    {                                                                                              \
        0x578A3FE1u, 0x125Au, 0x4B53u, {                                                           \
            0x87, 0xF7, 0xBD, 0xE9, 0x0E, 0x73, 0xA8, 0xE5                                         \
        }                                                                                          \
    }
/* "KORVEX.KnobCtrl" {6FAB80BF-F3F9-4393-8366-567ABF58ED3E} */
#define KORVEX_CLSID_KNOB                                                                          \
    {                                                                                              \
        0x6FAB80BFu, 0xF3F9u, 0x4393u, {                                                           \
            0x83, 0x66, 0x56, 0x7A, 0xBF, 0x58, 0xED, 0x3E                                         \
        }                                                                                          \
    }
/* "KORVEX.AnalogMeterCtrl" {1F5F2E49-0B6A-4407-BBB6-1BA4EA2F6F62} */
#define KORVEX_CLSID_ANALOGMETER                                                                   \
    {                                                                                              \
        0x1F5F2E49u, 0x0B6Au, 0x4407u, {                                                           \
            0xBB, 0xB6, 0x1B, 0xA4, 0xEA, 0x2F, 0x6F, 0x62                                         \
        }                                                                                          \
    }
/* "KORVEX.BarMeterCtrl" {0413D0B1-13CC-40CE-8D55-9347D985BD24} */
#define KORVEX_CLSID_BARMETER                                                                      \
    {                                                                                              \
        0x0413D0B1u, 0x13CCu, 0x40CEu, {                                                           \
            0x8D, 0x55, 0x93, 0x47, 0xD9, 0x85, 0xBD, 0x24                                         \
        }                                                                                          \
    }
/* "KORVEX.sliderCtrl" {BFC2511B-5E15-4E41-AB6B-617B73E5B03D} */
#define KORVEX_CLSID_SLIDER                                                                        \
    {                                                                                              \
        0xBFC2511Bu, 0x5E15u, 0x4E41u, {                                                           \
            0xAB, 0x6B, 0x61, 0x7B, 0x73, 0xE5, 0xB0, 0x3D                                         \
        }                                                                                          \
    }
/* "KORVEX.DVMCtrl" {5F8DA4FC-9AFF-4369-8DA3-CD8CFFBE8646} */
#define KORVEX_CLSID_DVM                                                                           \
    {                                                                                              \
        0x5F8DA4FCu, 0x9AFFu, 0x4369u, {                                                           \
            0x8D, 0xA3, 0xCD, 0x8C, 0xFF, 0xBE, 0x86, 0x46                                         \
        }                                                                                          \
    }
/* "KORVEX.GraphCtrl.1" {EB52CF4E-EDB2-458A-BFE2-428D63A814C3} */
#define KORVEX_CLSID_GRAPH                                                                         \
    {                                                                                              \
        0xEB52CF4Eu, 0xEDB2u, 0x458Au, {                                                           \
            0xBF, 0xE2, 0x42, 0x8D, 0x63, 0xA8, 0x14, 0xC3                                         \
        }                                                                                          \
    }
/* "KORVEX.ScopeCtrl.1" {FA7EA282-E98E-47B6-BCA6-BDEE533D3D55} */
#define KORVEX_CLSID_SCOPE                                                                         \
    {                                                                                              \
        0xFA7EA282u, 0xE98Eu, 0x47B6u, {                                                           \
            0xBC, 0xA6, 0xBD, 0xEE, 0x53, 0x3D, 0x3D, 0x55                                         \
        }                                                                                          \
    }
/* "KORVEX.StripChartCtrl.1" {BA759145-0946-4EC7-A4EA-A5FE99244C5D} */
#define KORVEX_CLSID_STRIPCHART                                                                    \
    {                                                                                              \
        0xBA759145u, 0x0946u, 0x4EC7u, {                                                           \
            0xA4, 0xEA, 0xA5, 0xFE, 0x99, 0x24, 0x4C, 0x5D                                         \
        }                                                                                          \
    }
/* "KORVEX.FIRFilterCtrl" {732A747F-0DA8-4750-A490-3C7AF9052536} */
#define KORVEX_CLSID_FIRFILTER                                                                     \
    {                                                                                              \
        0x732A747Fu, 0x0DA8u, 0x4750u, {                                                           \
            0xA4, 0x90, 0x3C, 0x7A, 0xF9, 0x05, 0x25, 0x36                                         \
        }                                                                                          \
    }
/* "KVX.FFTCtrl.1" {0A2C2F29-E017-4E16-B703-8A92E887B383} */
#define KORVEX_CLSID_FFT                                                                           \
    {                                                                                              \
        0x0A2C2F29u, 0xE017u, 0x4E16u, {                                                           \
            0xB7, 0x03, 0x8A, 0x92, 0xE8, 0x87, 0xB3, 0x83                                         \
        }                                                                                          \
    }
/* "KVX.StatisticsCtrl.1" {2A97D99E-AE20-4F77-8FB1-58999AD31DE7} */
#define KORVEX_CLSID_STATISTICS                                                                    \
    {                                                                                              \
        0x2A97D99Eu, 0xAE20u, 0x4F77u, {                                                           \
            0x8F, 0xB1, 0x58, 0x99, 0x9A, 0xD3, 0x1D, 0xE7                                         \
        }                                                                                          \
    }
/* "KORVEX.SignalGeneratorCtrl" {4C1E7A52-9B3D-4F86-A0E5-7D2C9B61F3A8} */
#define KORVEX_CLSID_SIGNALGENERATOR                                                               \
    {                                                                                              \
        0x4C1E7A52u, 0x9B3Du, 0x4F86u, {                                                           \
            0xA0, 0xE5, 0x7D, 0x2C, 0x9B, 0x61, 0xF3, 0xA8                                         \
        }                                                                                          \
    }

/* "KORVEX.ConstantCtrl" {AB3DB493-5BB6-4531-A184-BA1F099F0DCC} */
#define KORVEX_CLSID_CONSTANT                                                                      \
    {                                                                                              \
        0xAB3DB493u, 0x5BB6u, 0x4531u, {                                                           \
            0xA1, 0x84, 0xBA, 0x1F, 0x09, 0x9F, 0x0D, 0xCC                                         \
        }                                                                                          \
    }
/* "KORVEX.ScaleOffsetCtrl" {C8EB8729-8C82-4349-8C81-D4414142D2E8} */
#define KORVEX_CLSID_SCALEOFFSET                                                                   \
    {                                                                                              \
        0xC8EB8729u, 0x8C82u, 0x4349u, {                                                           \
            0x8C, 0x81, 0xD4, 0x41, 0x41, 0x42, 0xD2, 0xE8                                         \
        }                                                                                          \
    }
/* "KORVEX.CompareCtrl" {CD6E6BF0-EA1A-4134-8A96-1C25998A7B47} */
#define KORVEX_CLSID_COMPARE                                                                       \
    {                                                                                              \
        0xCD6E6BF0u, 0xEA1Au, 0x4134u, {                                                           \
            0x8A, 0x96, 0x1C, 0x25, 0x99, 0x8A, 0x7B, 0x47                                         \
        }                                                                                          \
    }
/* "KORVEX.SelectCtrl" {62A5EBE0-EF62-436B-81F2-998494EEA463} */
#define KORVEX_CLSID_SELECT                                                                        \
    {                                                                                              \
        0x62A5EBE0u, 0xEF62u, 0x436Bu, {                                                           \
            0x81, 0xF2, 0x99, 0x84, 0x94, 0xEE, 0xA4, 0x63                                         \
        }                                                                                          \
    }
/* "KORVEX.FormulaCtrl" {6C37B0C9-EC76-473E-8E6F-CD25258F0308} */
#define KORVEX_CLSID_FORMULA                                                                       \
    {                                                                                              \
        0x6C37B0C9u, 0xEC76u, 0x473Eu, {                                                           \
            0x8E, 0x6F, 0xCD, 0x25, 0x25, 0x8F, 0x03, 0x08                                         \
        }                                                                                          \
    }
/* "KORVEX.MovingAverageCtrl" {CE2C7FD0-6ACD-4DB8-A436-324D89F87C1B} */
#define KORVEX_CLSID_MOVINGAVERAGE                                                                 \
    {                                                                                              \
        0xCE2C7FD0u, 0x6ACDu, 0x4DB8u, {                                                           \
            0xA4, 0x36, 0x32, 0x4D, 0x89, 0xF8, 0x7C, 0x1B                                         \
        }                                                                                          \
    }
/* "KORVEX.LoggerCtrl" {EB0A6749-13EF-40B3-8630-4887C7B64E09} */
#define KORVEX_CLSID_LOGGER                                                                        \
    {                                                                                              \
        0xEB0A6749u, 0x13EFu, 0x40B3u, {                                                           \
            0x86, 0x30, 0x48, 0x87, 0xC7, 0xB6, 0x4E, 0x09                                         \
        }                                                                                          \
    }
/* "KORVEX.MqttSubscriberCtrl" {F1287F75-8596-481A-A389-E26555179F03} */
#define KORVEX_CLSID_MQTTSUBSCRIBER                                                                \
    {                                                                                              \
        0xF1287F75u, 0x8596u, 0x481Au, {                                                           \
            0xA3, 0x89, 0xE2, 0x65, 0x55, 0x17, 0x9F, 0x03                                         \
        }                                                                                          \
    }
/* "KORVEX.MqttPublisherCtrl" {739234EB-CEB8-4CFE-86BA-37F232126038} */
#define KORVEX_CLSID_MQTTPUBLISHER                                                                 \
    {                                                                                              \
        0x739234EBu, 0xCEB8u, 0x4CFEu, {                                                           \
            0x86, 0xBA, 0x37, 0xF2, 0x32, 0x12, 0x60, 0x38                                         \
        }                                                                                          \
    }
/* "KORVEX.ModbusPollerCtrl" {B7E01AD6-2AE3-4C2A-9A0A-35A846BB25AA} */
#define KORVEX_CLSID_MODBUSPOLLER                                                                  \
    {                                                                                              \
        0xB7E01AD6u, 0x2AE3u, 0x4C2Au, {                                                           \
            0x9A, 0x0A, 0x35, 0xA8, 0x46, 0xBB, 0x25, 0xAA                                         \
        }                                                                                          \
    }
/* "KORVEX.ModbusWriterCtrl" {A8240CED-2339-472B-8F88-A0C9ACF9D9B6} */
#define KORVEX_CLSID_MODBUSWRITER                                                                  \
    {                                                                                              \
        0xA8240CEDu, 0x2339u, 0x472Bu, {                                                           \
            0x8F, 0x88, 0xA0, 0xC9, 0xAC, 0xF9, 0xD9, 0xB6                                         \
        }                                                                                          \
    }
/* "KORVEX.ScpiInstrumentCtrl" {90020BA5-E70F-4C40-A469-683BD6D600D7} */
#define KORVEX_CLSID_SCPIINSTRUMENT                                                                \
    {                                                                                              \
        0x90020BA5u, 0xE70Fu, 0x4C40u, {                                                           \
            0xA4, 0x69, 0x68, 0x3B, 0xD6, 0xD6, 0x00, 0xD7                                         \
        }                                                                                          \
    }

/* ---- korvex_unknown: what every interface begins with ---- */

typedef struct korvex_unknown korvex_unknown;
typedef struct korvex_unknown_vtbl {
    korvex_hresult (*QueryInterface)(korvex_unknown* self, const korvex_guid* iid, void** object);
    uint32_t (*AddRef)(korvex_unknown* self);
    uint32_t (*Release)(korvex_unknown* self);
} korvex_unknown_vtbl;
struct korvex_unknown {
    const korvex_unknown_vtbl* vtbl;
};

/* ---- korvex_class_factory: what DllGetClassObject hands out ---- */

typedef struct korvex_class_factory korvex_class_factory;
typedef struct korvex_class_factory_vtbl {
    korvex_hresult (*QueryInterface)(korvex_class_factory* self, const korvex_guid* iid,
                                     void** object);
    uint32_t (*AddRef)(korvex_class_factory* self);
    uint32_t (*Release)(korvex_class_factory* self);
    /* A new object of the class, through interface iid (IID_IUnknown, IID_IDispatch for a
     * control, KORVEX_IID_IPROPERTYPAGE for a property page). outer must be NULL
     * (CLASS_E_NOAGGREGATION otherwise). E_NOINTERFACE when the object has no such interface,
     * E_OUTOFMEMORY or E_FAIL when it could not be made; *object is then NULL. */
    korvex_hresult (*CreateInstance)(korvex_class_factory* self, korvex_unknown* outer,
                                     const korvex_guid* iid, void** object);
    /* Non-zero keeps the module loaded (DllCanUnloadNow answers S_FALSE) until a matching
     * call with 0; an unlock without a lock is E_UNEXPECTED. */
    korvex_hresult (*LockServer)(korvex_class_factory* self, int32_t lock);
} korvex_class_factory_vtbl;
struct korvex_class_factory {
    const korvex_class_factory_vtbl* vtbl;
};

/* ---- korvex_variant: the automation values a dispatch call takes and gives ---- */

enum korvex_vartype {
    KORVEX_VT_EMPTY = 0,
    KORVEX_VT_NULL = 1,
    KORVEX_VT_I2 = 2,
    KORVEX_VT_I4 = 3,
    KORVEX_VT_R4 = 4,
    KORVEX_VT_R8 = 5,
    KORVEX_VT_BSTR = 8,     /* value.text */
    KORVEX_VT_DISPATCH = 9, /* value.dispatch (may be NULL) */
    KORVEX_VT_ERROR = 10,   /* value.scode */
    KORVEX_VT_BOOL = 11,    /* value.boolean: KORVEX_VARIANT_TRUE (-1) or KORVEX_VARIANT_FALSE */
    KORVEX_VT_I1 = 16,
    KORVEX_VT_UI1 = 17,
    KORVEX_VT_UI2 = 18,
    KORVEX_VT_UI4 = 19,
    KORVEX_VT_INT = 22,
    KORVEX_VT_UINT = 23
};
#define KORVEX_VARIANT_TRUE ((int16_t)-1)
#define KORVEX_VARIANT_FALSE ((int16_t)0)

typedef struct korvex_dispatch korvex_dispatch;

/* Arrays and by-reference values are not offered through this interface (an argument of
 * another type gives DISP_E_BADVARTYPE; a result that is an array comes back as
 * DISP_E_BADVARTYPE too). */
typedef struct korvex_variant {
    uint16_t vt; /* enum korvex_vartype */
    uint16_t reserved[3];
    union {
        int8_t i1;
        uint8_t ui1;
        int16_t i2;
        uint16_t ui2;
        int32_t i4;   /* also KORVEX_VT_INT */
        uint32_t ui4; /* also KORVEX_VT_UINT */
        float r4;
        double r8;
        int16_t boolean;
        korvex_hresult scode;
        char* text;
        korvex_dispatch* dispatch;
    } value;
} korvex_variant;

/* What a failed call raised (DISP_E_EXCEPTION's details, or the control's own error). */
typedef struct korvex_exception {
    korvex_hresult code;   /* the error raised, e.g. 0x800A017C (invalid property value) */
    uint32_t help_context; /* the message's string-resource number */
    char* description;     /* the message text (malloc'd, free it) or NULL */
} korvex_exception;

/* Invoke's kinds of call. */
#define KORVEX_DISPATCH_METHOD 1u
#define KORVEX_DISPATCH_PROPERTYGET 2u
#define KORVEX_DISPATCH_PROPERTYPUT 4u

/* ---- korvex_dispatch: late-bound calls of a control or sub-object ---- */

typedef struct korvex_dispatch_vtbl {
    korvex_hresult (*QueryInterface)(korvex_dispatch* self, const korvex_guid* iid, void** object);
    uint32_t (*AddRef)(korvex_dispatch* self);
    uint32_t (*Release)(korvex_dispatch* self);
    /* The DISPID of a member name (without regard to case); DISP_E_UNKNOWNNAME otherwise. */
    korvex_hresult (*GetIDOfName)(korvex_dispatch* self, const char* name, int32_t* dispid);
    /* Calls member dispid. args are given in declared order (for a put: the index arguments,
     * then the value) and are not changed. result (may be NULL) receives the value; clear it
     * with korvex's rules above (free a text, release a dispatch). On failure exception (may be
     * NULL) receives the error raised; the return value is that error's code. */
    korvex_hresult (*Invoke)(korvex_dispatch* self, int32_t dispid, uint32_t flags,
                             const korvex_variant* args, uint32_t arg_count, korvex_variant* result,
                             korvex_exception* exception);
} korvex_dispatch_vtbl;
struct korvex_dispatch {
    const korvex_dispatch_vtbl* vtbl;
};

/* ---- korvex_property_page: a property page made by a page class factory ---- */

typedef struct korvex_page_info {
    char* title;           /* the tab caption (malloc'd, free it) */
    int32_t width, height; /* in pixels */
} korvex_page_info;

typedef struct korvex_property_page korvex_property_page;
typedef struct korvex_property_page_vtbl {
    korvex_hresult (*QueryInterface)(korvex_property_page* self, const korvex_guid* iid,
                                     void** object);
    uint32_t (*AddRef)(korvex_property_page* self);
    uint32_t (*Release)(korvex_property_page* self);
    korvex_hresult (*GetPageInfo)(korvex_property_page* self, korvex_page_info* info);
    /* The objects the page edits: dispatch interfaces this module handed out (E_INVALIDARG for
     * another); the page holds a reference to each. */
    korvex_hresult (*SetObjects)(korvex_property_page* self, uint32_t count,
                                 korvex_dispatch* const* objects);
    /* Loads the objects' values into the page, once. */
    korvex_hresult (*Activate)(korvex_property_page* self);
    /* S_OK when the page has changes to apply, S_FALSE when not. */
    korvex_hresult (*IsPageDirty)(korvex_property_page* self);
    /* Writes the page's changes: S_OK; S_FALSE when a check of the page failed (nothing of the
     * failing group written); a control's error (e.g. 0x800A017C) when it refused a value. */
    korvex_hresult (*Apply)(korvex_property_page* self);
} korvex_property_page_vtbl;
struct korvex_property_page {
    const korvex_property_page_vtbl* vtbl;
};

#ifdef __cplusplus
}
#endif

#endif
