#pragma once
// korvex.PanelEditor: the toolkit-free editing model of panel documents, with undo and redo.

#include <pybind11/pybind11.h>

namespace korvex::python {

void bindEditing(pybind11::module_& module);

} // namespace korvex::python
