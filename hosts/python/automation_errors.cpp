/*
 * Creates the Python exception classes by running their Python source and turns C++ failures into
 * instances of them. bindErrors has to run before anything here raises, because it fills the four
 * class pointers that the throw functions read. Automation and stored-data errors go through
 * raise, which builds an instance with a code, a text and a help topic, while thread and closed
 * errors carry only a message. C++ exceptions that leave a bound function reach the same code
 * through the translator registered at the end of bindErrors.
 */
#include "automation_errors.h"

#include "core/automation/error.h"
#include "core/control/system_messages.h"
#include "core/persist/persist_error.h"

#include <pybind11/eval.h>

namespace korvex::python {

namespace {

// The classes live as long as the interpreter; they are never released at exit.
PyObject* automationErrorType = nullptr;
PyObject* storedDataErrorType = nullptr;
PyObject* threadErrorType = nullptr;
PyObject* closedErrorType = nullptr;

constexpr const char* kErrorClasses = R"(
class AutomationError(Exception):
    """An automation call failed.

    scode         the result code (an unsigned 32-bit value, e.g. 0x800A017C)
    description   the error's text
    help_context  the help topic of the error (0: none)
    """

    def __init__(self, scode, description="", help_context=0):
        super().__init__(scode, description, help_context)
        self.scode = scode
        self.description = description
        self.help_context = help_context

    def __str__(self):
        text = "0x%08X" % self.scode
        return text + ": " + self.description if self.description else text


class StoredDataError(AutomationError, ValueError):
    """Stored data (a stream or a bag) was refused: truncated, mangled or foreign."""


class ThreadError(RuntimeError):
    """A container or one of its controls was used from a thread other than the one that
    made the container."""


class ClosedError(RuntimeError):
    """A control was used after its container was closed or after it left the container."""
)";

[[noreturn]] void raise(PyObject* type, automation::HRESULT scode, std::string description,
                        std::uint32_t helpContext) {
    // A missing description is filled from the system message for the code, if there is one.
    // Otherwise it stays empty and str() of the error shows the code alone.
    if (description.empty())
        if (auto text = control::systemMessageText(scode)) description = std::string(*text);
    // The cast keeps the code positive in Python: the HRESULT -2147221164 arrives as 0x80040154.
    py::object instance = py::reinterpret_borrow<py::object>(type)(
        static_cast<std::uint32_t>(scode), description, helpContext);
    // error_already_set picks up the pending Python error when it is constructed, so the error has
    // to be set first.
    PyErr_SetObject(type, instance.ptr());
    throw py::error_already_set();
}

} // namespace

void bindErrors(py::module_& module) {
    py::dict scope;
    // The classes take their __module__ from this entry, so tracebacks show them as
    // korvex.AutomationError and so on.
    scope["__name__"] = "korvex";
    scope["__builtins__"] = py::module_::import("builtins");
    py::exec(kErrorClasses, scope);
    automationErrorType = scope["AutomationError"].ptr();
    storedDataErrorType = scope["StoredDataError"].ptr();
    threadErrorType = scope["ThreadError"].ptr();
    closedErrorType = scope["ClosedError"].ptr();
    // The pointers are only borrowed from scope. This extra reference keeps each class alive after
    // the dict is gone, whatever happens to the module's attributes.
    for (PyObject* type :
         {automationErrorType, storedDataErrorType, threadErrorType, closedErrorType})
        Py_INCREF(type);
    for (const char* name : {"AutomationError", "StoredDataError", "ThreadError", "ClosedError"})
        module.attr(name) = scope[name];

    // An exception that none of the handlers matches leaves the lambda again, and pybind11 offers
    // it to the next translator.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const automation::AutomationError& e) {
            try {
                // raise ends by throwing, but a translator must return with the Python error set.
                // The throw is therefore caught at once and restore() makes its error the pending
                // one.
                raise(automationErrorType, e.scode(), e.description(), e.helpContext());
            } catch (py::error_already_set& set) {
                set.restore();
            }
        } catch (const persist::PersistError& e) {
            try {
                throwStoredDataError(e.what());
            } catch (py::error_already_set& set) {
                set.restore();
            }
        } catch (const py::cast_error& e) {
            // A value pybind11 could not convert is the caller's wrong type, not a failure of
            // the library.
            PyErr_SetString(PyExc_TypeError, e.what());
        }
    });
}

void throwAutomationError(automation::HRESULT scode, std::string description,
                          std::uint32_t helpContext) {
    raise(automationErrorType, scode, std::move(description), helpContext);
}

void throwAutomationError(const automation::InvokeResult& result) {
    raise(automationErrorType, result.hr, result.description, result.helpContext);
}

void throwStoredDataError(const std::string& message) {
    raise(storedDataErrorType, automation::E_INVALIDARG, "Refused stored data: " + message, 0);
}

void throwThreadError(const std::string& message) {
    PyErr_SetString(threadErrorType, message.c_str());
    throw py::error_already_set();
}

void throwClosedError(const std::string& message) {
    PyErr_SetString(closedErrorType, message.c_str());
    throw py::error_already_set();
}

const automation::Variant& valueOrRaise(const automation::InvokeResult& result) {
    if (!result.ok()) throwAutomationError(result);
    return result.value;
}

} // namespace korvex::python
