#pragma once
// The Python side of automation errors: korvex.AutomationError (with .scode, .description and
// .help_context), korvex.StoredDataError, raised for refused stored data (also a ValueError),
// and the two misuse errors korvex.ThreadError and korvex.ClosedError (both RuntimeErrors).

#include "core/automation/dispatch.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

namespace korvex::python {

namespace py = pybind11;

// Creates the exception classes in `module` and installs the translator of C++
// automation::AutomationError and persist::PersistError.
void bindErrors(py::module_& module);

// Raise the Python exception (throw py::error_already_set with it set).
[[noreturn]] void throwAutomationError(automation::HRESULT scode, std::string description,
                                       std::uint32_t helpContext);
[[noreturn]] void throwAutomationError(const automation::InvokeResult& result);
[[noreturn]] void throwStoredDataError(const std::string& message);
[[noreturn]] void throwThreadError(const std::string& message);
[[noreturn]] void throwClosedError(const std::string& message);

// The result's value, or the raised AutomationError.
const automation::Variant& valueOrRaise(const automation::InvokeResult& result);

} // namespace korvex::python
