#pragma once
// korvex.PropertyFrame, PropertyPage, PageField, Container.set_property_frame_handler and
// render_page: a control's property pages from Python.

#include <pybind11/pybind11.h>

namespace korvex::python {

void bindPages(pybind11::module_& module);

} // namespace korvex::python
