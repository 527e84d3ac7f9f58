#pragma once
// The private functions behind korvex.qt (qt_support.cpp).

#include <pybind11/pybind11.h>

namespace korvex::python {

void bindQtSupport(pybind11::module_& module);

} // namespace korvex::python
