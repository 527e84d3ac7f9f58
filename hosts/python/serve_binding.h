#pragma once
// korvex.PanelServer and korvex.Panel.serve: a panel document served live to browsers, as
// `korvex serve` serves it.

#include <pybind11/pybind11.h>

namespace korvex::python {

void bindServe(pybind11::module_& module);

} // namespace korvex::python
