#pragma once
// korvex.typelib(): the type library as Python data; korvex.typelib_text(): as text;
// korvex.classes(): the creatable classes.

#include <pybind11/pybind11.h>

namespace korvex::python {

namespace py = pybind11;

void bindTypeLibrary(py::module_& module);

} // namespace korvex::python
