#pragma once
// korvex.analysis: the eighteen analysis functions on numpy arrays. Counts come from the
// arrays' sizes and are checked against them, so no call reads or writes outside an array.
// Functions that work in place take a writable C-contiguous float32 array (complex
// transforms also a complex64 one) and change it; read-only inputs take any array-like.
// Boolean results are Python bools; values written through pointers come back after them.

#include <pybind11/pybind11.h>

namespace korvex::python {

namespace py = pybind11;

void bindAnalysis(py::module_& module);

} // namespace korvex::python
