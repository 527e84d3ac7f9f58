// korvex._korvex, the compiled part of the korvex package: controls in a headless container,
// late-bound by name.
#include "analysis_functions.h"
#include "automation_errors.h"
#include "control_object.h"
#include "dispatch_object.h"
#include "editing_binding.h"
#include "pages_binding.h"
#include "panel_binding.h"
#include "qt_support.h"
#include "serve_binding.h"
#include "settings_binding.h"
#include "typelib_data.h"
#include "value_conversion.h"

#include "core/automation/hresult.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace py = pybind11;
using namespace korvex;

namespace {

// numpy is imported here, under this module's import lock, and never later from inside a
// first-use guard: pybind11 keeps numpy's C API and its buffer-format parser in function-local
// statics that import numpy when first used. A thread that got there first would hold the
// guard while the import gives the interpreter lock away, and a second thread would wait for
// the guard holding the interpreter lock: both would wait for ever.
void loadNumpy() {
    try {
        py::module_::import("numpy");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ImportError)) throw;
        throw py::import_error("korvex needs numpy, which this interpreter (" +
                               py::module_::import("sys").attr("executable").cast<std::string>() +
                               ") cannot import: install it (Debian: apt install python3-numpy; "
                               "else: python -m pip install numpy)");
    }
    py::detail::npy_api::get();
    const std::uint8_t byte = 0;
    py::dtype(py::buffer_info(const_cast<std::uint8_t*>(&byte), 1, "B", 1, {1}, {1}));
}

} // namespace

PYBIND11_MODULE(_korvex, m) {
    loadNumpy();
    m.doc() = "Korvex instrument controls, driven by name through their automation interfaces.";
    m.attr("__version__") = KORVEX_PACKAGE_VERSION;
    python::bindErrors(m);
    python::bindDispatch(m);
    python::bindContainer(m);
    python::bindTypeLibrary(m);
    python::bindAnalysis(m);
    python::bindSettings(m);
    python::bindPanel(m);
    python::bindEditing(m);
    python::bindServe(m);
    python::bindPages(m);
    python::bindQtSupport(m);

    m.def(
        "as_variant",
        [](py::handle value) {
            const automation::Variant v = python::toVariant(value);
            return py::make_tuple(automation::varTypeName(v.vt()), python::fromVariant(v));
        },
        py::arg("value"),
        "(variant type, value back): what a value becomes when passed to a control, and the "
        "Python value that variant returns as.");

    struct Code {
        const char* name;
        automation::HRESULT value;
    };
    static const Code codes[] = {
        {"E_FAIL", automation::E_FAIL},
        {"E_INVALIDARG", automation::E_INVALIDARG},
        {"DISP_E_MEMBERNOTFOUND", automation::DISP_E_MEMBERNOTFOUND},
        {"DISP_E_TYPEMISMATCH", automation::DISP_E_TYPEMISMATCH},
        {"DISP_E_UNKNOWNNAME", automation::DISP_E_UNKNOWNNAME},
        {"DISP_E_OVERFLOW", automation::DISP_E_OVERFLOW},
        {"DISP_E_BADINDEX", automation::DISP_E_BADINDEX},
        {"DISP_E_BADPARAMCOUNT", automation::DISP_E_BADPARAMCOUNT},
        {"CTL_E_INVALIDPROPERTYVALUE", automation::CTL_E_INVALIDPROPERTYVALUE},
        {"CTL_E_INVALIDPROPERTYARRAYINDEX", automation::CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"TYPE_E_TYPEMISMATCH", automation::TYPE_E_TYPEMISMATCH},
    };
    for (const Code& c : codes)
        m.attr(c.name) = static_cast<std::uint32_t>(c.value);
}
