#pragma once
// korvex.Panel: panel documents loaded, run and saved from Python.

#include <pybind11/pybind11.h>

namespace korvex::python {

void bindPanel(pybind11::module_& module);

} // namespace korvex::python
