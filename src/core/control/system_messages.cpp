/*
 * Maps automation error codes to fixed English texts by searching a constant table. One lookup
 * reports an unlisted code as no value, and the other builds on it to give a text in every case.
 */
#include "core/control/system_messages.h"

#include <array>

namespace korvex::control {
namespace {

using namespace automation;

struct SystemMessage {
    HRESULT code;
    std::string_view text;
};

// Codes must be unique, since the search stops at the first match. Texts need not be:
// DISP_E_TYPEMISMATCH and TYPE_E_TYPEMISMATCH share one, so a text does not identify its code.
constexpr std::array kSystemMessages = std::to_array<SystemMessage>({
    {E_NOTIMPL, "Not implemented."},
    {E_POINTER, "Invalid pointer."},
    {E_FAIL, "Unspecified error."},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {DISP_E_UNKNOWNINTERFACE, "Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, "Member not found."},
    {DISP_E_PARAMNOTFOUND, "Parameter not found."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "Unknown name."},
    {DISP_E_BADVARTYPE, "Bad variable type."},
    {DISP_E_EXCEPTION, "Exception occurred."},
    {DISP_E_OVERFLOW, "Out of present range."},
    {DISP_E_BADINDEX, "Invalid index."},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional."},
    {TYPE_E_TYPEMISMATCH, "Type mismatch."},
    {TYPE_E_OUTOFBOUNDS, "Invalid number of arguments."},
    {CTL_E_OUTOFMEMORY, "Out of memory."},
    {CTL_E_INVALIDPROPERTYVALUE, "Invalid property value."},
    {CTL_E_INVALIDPROPERTYARRAYINDEX, "Invalid property array index."},
    {SELFREG_E_TYPELIB, "Failed to register the type library."},
    {SELFREG_E_CLASS, "Failed to register the component classes."},
});

} // namespace

// The returned view points at a string literal and stays valid for the life of the program.
std::optional<std::string_view> systemMessageText(HRESULT code) {
    for (const SystemMessage& m : kSystemMessages)
        if (m.code == code) return m.text;
    return std::nullopt;
}

// Success codes are not in the table either, so S_OK also gives the fallback; call this only for
// failures.
std::string_view systemMessageTextOrUnknown(HRESULT code) {
    return systemMessageText(code).value_or("Unknown error");
}

} // namespace korvex::control
