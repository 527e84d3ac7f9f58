/*
 * Gives automation calls a 32-bit signed result type, a set of codes and two predicates that sort
 * codes by sign. The failure codes are written as unsigned hex with the top bit set, so the cast
 * makes them negative: 0x80004005 becomes -2147467259. A call returns a code, and its caller
 * passes it to succeeded or failed rather than comparing it with zero by hand.
 */
#pragma once
// Result codes of automation calls. Negative values are failures.

#include <cstdint>

namespace korvex::automation {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
// Positive, so succeeded(S_FALSE) is true; a caller that must tell it from S_OK has to compare the
// value itself.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001U);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002U);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003U);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005U);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFU);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000EU);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057U);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001U);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003U);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004U);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005U);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006U);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008U);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009U);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000AU);
// SafeArray uses this code in two ways: getElement and putElement return it, while elementAt and
// the bound accessors throw it inside an AutomationError.
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000BU);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000EU);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000FU);

inline constexpr HRESULT CTL_E_OUTOFMEMORY = static_cast<HRESULT>(0x800A0007U);
inline constexpr HRESULT CTL_E_INVALIDPROPERTYVALUE = static_cast<HRESULT>(0x800A017CU);
inline constexpr HRESULT CTL_E_INVALIDPROPERTYARRAYINDEX = static_cast<HRESULT>(0x800A017DU);

inline constexpr HRESULT TYPE_E_TYPEMISMATCH = static_cast<HRESULT>(0x80028CA0U);
inline constexpr HRESULT TYPE_E_OUTOFBOUNDS = static_cast<HRESULT>(0x80028CA1U);

inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111U);
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200U);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201U);

constexpr bool succeeded(HRESULT hr) {
    return hr >= 0;
}
// The exact complement of succeeded: zero and positive codes are not failures.
constexpr bool failed(HRESULT hr) {
    return hr < 0;
}

} // namespace korvex::automation
