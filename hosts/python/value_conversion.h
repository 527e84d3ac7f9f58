#pragma once
// Python values to automation variants and back.
//
// To a variant: None -> VT_EMPTY, bool -> VT_BOOL, int -> VT_I4 (VT_UI4 above 2^31-1, VT_R8
// beyond 32 bits), float -> VT_R8, str -> VT_BSTR, bytes -> VT_ARRAY|VT_UI1, an automation
// object -> VT_DISPATCH, a numpy scalar -> its own width; numpy arrays of any dimension become
// SafeArrays of the matching element type (int64 and uint64 as VT_I4 when every value fits);
// lists and tuples become arrays of one element type when their items share one (nested
// lists: a multi-dimensional array), of VT_VARIANT otherwise. When the declared type of the
// slot is a SafeArray, a numeric sequence is built with that element type.
//
// numpy booleans are numbers to numpy users (True is 1, as astype(float) gives): a numpy bool
// array or scalar becomes 0/1 (VT_UI1) unless the slot is declared boolean. Python's own bool
// (and lists of it) stays the automation boolean, -1/0.
//
// From a variant: the matching Python value; arrays as numpy arrays in declared shape (BSTR,
// VARIANT and object arrays as object arrays); objects as korvex.Dispatch (null: None), which
// belong to `session` when one is given.

#include "core/automation/type_desc.h"
#include "core/automation/variant.h"

#include <pybind11/pybind11.h>

#include <memory>

namespace korvex::python {

namespace py = pybind11;

class ContainerSession;

// Throws TypeError for a value with no automation form, OverflowError for an integer array
// outside 32 bits, AutomationError for an array beyond the SafeArray limits.
automation::Variant toVariant(py::handle value, const automation::TypeDesc* declared = nullptr);

py::object fromVariant(const automation::Variant& value,
                       const std::shared_ptr<ContainerSession>& session = nullptr);

} // namespace korvex::python
