#pragma once
// korvex.Settings: the settings store, read-only (keys, values, class registrations), so that
// hosts and tests can see what registration wrote and where the error log goes. Store faults
// raise korvex.SettingsError, an OSError (with errno when the system gave one) whose `fault`
// names the kind: "io", "corrupt", "read-only", "not-regular", "too-large" or "no-location".

#include <pybind11/pybind11.h>

namespace korvex::python {

namespace py = pybind11;

void bindSettings(py::module_& module);

} // namespace korvex::python
