/*
 * Converts Python values into automation variants and variants back into Python values.
 * toVariant() tests the value's type in a fixed order and hands colours, sequences, numpy arrays
 * and numpy scalars to helpers, some of which call it again for single items. Numpy arrays, and
 * lists that numpy can shape, go through arrayToVariant(), which settles on one element type,
 * takes the bounds from the shape and copies the data in C order. fromVariant() is the way back
 * and passes its session on to the objects it wraps, also those inside arrays. No state is kept
 * between calls.
 */
#include "value_conversion.h"

#include "automation_errors.h"
#include "dispatch_object.h"

#include "core/automation/safearray.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace korvex::python {

using namespace automation;

namespace {

py::module_ numpy() {
    // Python caches imported modules, so repeated calls cost a lookup and not a new load.
    return py::module_::import("numpy");
}

// The element types copyNumeric() can fill with a plain memory copy. VT_BOOL is left out because
// its elements must be translated to -1 and 0. A type added here also needs a case in numpyName()
// and in copyNumeric().
bool isNumericElement(VarType t) {
    switch (t) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
        return true;
    default:
        return false;
    }
}

// The numpy type name of a numeric element type.
const char* numpyName(VarType t) {
    switch (t) {
    case VT_I1:
        return "int8";
    case VT_UI1:
        return "uint8";
    case VT_I2:
        return "int16";
    case VT_UI2:
        return "uint16";
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        return "int32";
    case VT_UI4:
    case VT_UINT:
        return "uint32";
    case VT_R4:
        return "float32";
    case VT_R8:
        return "float64";
    default:
        return "object";
    }
}

// The element type an array of this dtype naturally becomes; VT_EMPTY for none.
VarType naturalElement(const py::dtype& dtype, bool& wide) {
    // Set only for integers of more than 4 bytes. The type returned with it is provisional: for
    // arrays narrowWideIntegers() decides after looking at the values, and numpyScalarToVariant()
    // converts the Python number instead.
    wide = false;
    const char kind = dtype.kind();
    const auto size = dtype.itemsize();
    switch (kind) {
    case 'b':
        return VT_BOOL;
    case 'i':
        if (size == 1) return VT_I1;
        if (size == 2) return VT_I2;
        if (size == 4) return VT_I4;
        wide = true;
        return VT_I4;
    case 'u':
        if (size == 1) return VT_UI1;
        if (size == 2) return VT_UI2;
        if (size == 4) return VT_UI4;
        wide = true;
        return VT_UI4;
    case 'f':
        // A 2-byte float has no variant type of its own and widens to VT_R4; a float longer than 8
        // bytes gives VT_EMPTY.
        return size == 8 ? VT_R8 : (size <= 4 ? VT_R4 : VT_EMPTY);
    case 'U':
    case 'S':
        return VT_BSTR;
    case 'O':
        return VT_VARIANT;
    default:
        return VT_EMPTY;
    }
}

// Lets numpy do the cast and the reordering, then copies raw bytes. T must have the size and
// format that dtype names, and target must have as many elements as source, because the byte count
// comes from target alone. Strided, transposed or differently typed sources are handled by
// ascontiguousarray, which makes a copy only when it has to.
template <class T> void copyInto(SafeArray& target, const py::array& source, const char* dtype) {
    py::array contiguous = numpy().attr("ascontiguousarray")(source, dtype);
    std::span<T> out = target.data<T>();
    if (!out.empty()) std::memcpy(out.data(), contiguous.data(), out.size() * sizeof(T));
}

// The switch ties each element type to the C++ type with the same layout as the name from
// numpyName(). The two must change together, since copyInto() checks neither.
void copyNumeric(SafeArray& target, const py::array& source) {
    const char* name = numpyName(target.elementType());
    switch (target.elementType()) {
    case VT_I1:
        return copyInto<std::int8_t>(target, source, name);
    case VT_UI1:
        return copyInto<std::uint8_t>(target, source, name);
    case VT_I2:
        return copyInto<std::int16_t>(target, source, name);
    case VT_UI2:
        return copyInto<std::uint16_t>(target, source, name);
    case VT_I4:
    case VT_INT:
        return copyInto<std::int32_t>(target, source, name);
    case VT_UI4:
    case VT_UINT:
        return copyInto<std::uint32_t>(target, source, name);
    case VT_R4:
        return copyInto<float>(target, source, name);
    case VT_R8:
        return copyInto<double>(target, source, name);
    default:
        throw py::type_error("not a numeric element type");
    }
}

// A 64-bit integer array narrowed to 32 bits: signed when every value fits, else unsigned when
// every value fits that, else refused.
VarType narrowWideIntegers(const py::array& a) {
    // numpy's min and max raise an error on an empty array, so this has to come first.
    if (a.size() == 0) return VT_I4;
    const auto low = a.attr("min")().cast<long double>();
    const auto high = a.attr("max")().cast<long double>();
    if (low >= std::numeric_limits<std::int32_t>::min() &&
        high <= std::numeric_limits<std::int32_t>::max())
        return VT_I4;
    // Reached only when the signed range was too small. Values 0 and 3000000000 give VT_UI4, while
    // -1 and 3000000000 fit neither type and are refused.
    if (low >= 0 && high <= std::numeric_limits<std::uint32_t>::max()) return VT_UI4;
    throw py::value_error("integer array values do not fit 32 bits");
}

// Python bools keep the automation boolean; numpy's are numbers.
enum class Booleans { Automation, Numbers };

// Settles the element type first, then allocates, then copies; the copy branches rely on the type
// no longer changing. The type starts as the dtype's natural one, is narrowed if it was 64-bit,
// adjusted for booleans, and last replaced by the declared type where numpy allows that cast.
Variant arrayToVariant(const py::array& a, const TypeDesc* declared,
                       Booleans booleans = Booleans::Numbers) {
    // Indexing a 0-dimensional array with an empty tuple takes out its single element, which then
    // converts as a scalar.
    if (a.ndim() == 0) return toVariant(a[py::tuple()], declared);
    if (static_cast<std::size_t>(a.ndim()) > SafeArray::kMaxDims)
        throwAutomationError(E_INVALIDARG, "too many array dimensions", 0);
    bool wide = false;
    VarType element = naturalElement(a.dtype(), wide);
    if (element == VT_EMPTY)
        throw py::type_error("numpy arrays of dtype " + py::str(a.dtype()).cast<std::string>() +
                             " have no automation form");
    // The values are tested before the declared type is considered, so a 64-bit integer array must
    // fit 32 bits whatever the slot asks for.
    if (wide) element = narrowWideIntegers(a);
    const bool declaredBooleans =
        declared && declared->base == BaseType::SafeArray && declared->element == VT_BOOL;
    // An undeclared numpy bool array turns into 0/1 numbers here. Lists of Python bools arrive
    // with Booleans::Automation and keep VT_BOOL.
    if (element == VT_BOOL && booleans == Booleans::Numbers && !declaredBooleans) element = VT_UI1;
    if (declared && declared->base == BaseType::SafeArray && isNumericElement(declared->element) &&
        (isNumericElement(element) || element == VT_BOOL)) {
        // "same_kind" permits int to float or float64 to float32, but not float to int: a float64
        // array for a VT_I4 slot therefore stays VT_R8 and is not cut to whole numbers. The
        // array's own dtype is asked about, not the narrowed type.
        const bool castable =
            numpy()
                .attr("can_cast")(a.dtype(), numpyName(declared->element), "same_kind")
                .cast<bool>();
        // numpy does not count signed to unsigned as the same kind, so an int64 array for a VT_UI2
        // slot gets its declared type through wide.
        if (castable || wide) element = declared->element;
    }

    std::vector<SafeArrayBound> bounds;
    for (py::ssize_t d = 0; d < a.ndim(); ++d) {
        // A bound's count is 32 bits wide, so a longer dimension has to be refused before the cast
        // below would cut it.
        if (static_cast<std::uint64_t>(a.shape(d)) > std::numeric_limits<std::uint32_t>::max())
            throwAutomationError(E_OUTOFMEMORY, "array too large", 0);
        // Each dimension starts at index 0. A 2 x 3 array gives the bounds {0, 2} and {0, 3}.
        bounds.push_back({0, static_cast<std::uint32_t>(a.shape(d))});
    }
    SafeArray result(element, std::move(bounds));
    if (isNumericElement(element)) {
        copyNumeric(result, a);
    } else if (element == VT_BOOL) {
        // numpy stores a bool as one byte and the automation boolean takes two, so the elements
        // are translated one by one.
        py::array flags = numpy().attr("ascontiguousarray")(a, "bool");
        const auto* in = static_cast<const std::uint8_t*>(flags.data());
        std::span<std::int16_t> out = result.data<std::int16_t>();
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = in[i] ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        // Flattening in C order visits the elements in the same order as the block copy of the
        // numeric types, so both kinds of array have the same layout.
        py::object flat = a.attr("ravel")("C");
        std::size_t i = 0;
        if (element == VT_BSTR) {
            std::span<std::string> out = result.data<std::string>();
            for (py::handle item : flat) {
                // numpy's bytes scalar is a subclass of Python's bytes and is decoded as UTF-8,
                // which raises on invalid text. Its text scalar gives a plain str through item().
                py::object text = py::isinstance<py::bytes>(item)
                                      ? item.attr("decode")("utf-8")
                                      : py::reinterpret_borrow<py::object>(item.attr("item")());
                out[i++] = py::str(text).cast<std::string>();
            }
        } else {
            std::span<Variant> out = result.data<Variant>();
            // Items of an object array convert on their own, without a declared type, so an item
            // that is itself a list becomes an array inside its variant.
            for (py::handle item : flat)
                out[i++] = toVariant(item);
        }
    }
    return Variant(std::move(result));
}

// Only lists and tuples count. Other iterables, such as sets or generators, are not taken for
// arrays.
bool isSequence(py::handle v) {
    return PyList_Check(v.ptr()) || PyTuple_Check(v.ptr());
}

// A numpy integer or floating-point scalar (np.uint8(1), np.float32(2.5)); not a numpy bool.
bool isNumpyNumber(py::handle v) {
    // np.float64 derives from Python's float and is turned away here too; sequenceToVariant() has
    // already counted it as real by its own PyFloat_Check.
    if (PyLong_Check(v.ptr()) || PyFloat_Check(v.ptr()) || PyBool_Check(v.ptr())) return false;
    const char* module = Py_TYPE(v.ptr())->tp_name;
    if (std::strncmp(module, "numpy.", 6) != 0 || std::strcmp(module, "numpy.bool_") == 0)
        return false;
    return PyIndex_Check(v.ptr()) || PyNumber_Check(v.ptr());
}

// Looks at all items once, then picks the narrowest common form. [1, 2.5] becomes one float64
// array, [[1, 2], [3, 4]] a 2 x 2 array and ["a", "b"] an array of strings. [True, 2] is neither
// all bool nor all real, because a bool is not counted as an integer, and becomes an array of
// variants.
Variant sequenceToVariant(py::handle v, const TypeDesc* declared) {
    py::sequence items = py::reinterpret_borrow<py::sequence>(v);
    bool allBool = true, allInt = true, allReal = true, allText = true, nested = false;
    for (py::handle item : items) {
        const bool isBool = PyBool_Check(item.ptr());
        const bool isInt = !isBool && PyLong_Check(item.ptr());
        const bool isReal = isInt || PyFloat_Check(item.ptr()) || isNumpyNumber(item);
        allBool = allBool && isBool;
        allInt = allInt && isInt;
        allReal = allReal && isReal;
        allText = allText && PyUnicode_Check(item.ptr());
        nested = nested || isSequence(item);
    }
    const std::size_t count = py::len(items);
    // The flags above are all still true for an empty sequence, so it must be dealt with before
    // they are used. With nothing to judge by, the declared element type decides, or VT_VARIANT
    // without one.
    if (count == 0) {
        const VarType element =
            declared && declared->base == BaseType::SafeArray && declared->element != VT_EMPTY
                ? declared->element
                : VT_VARIANT;
        return Variant(SafeArray::vector(element, 0));
    }
    if (count > std::numeric_limits<std::uint32_t>::max())
        throwAutomationError(E_OUTOFMEMORY, "array too large", 0);
    if (allBool || allInt || allReal || nested) {
        try {
            py::array a = numpy().attr("asarray")(v);
            const char kind = a.dtype().kind();
            // Other kinds fall through to the variants below. Integers too large for 64 bits, such
            // as [2**70], come back as dtype object and are then converted one at a time.
            if (kind == 'b' || kind == 'i' || kind == 'u' || kind == 'f' || (nested && kind == 'U'))
                return arrayToVariant(a, declared, Booleans::Automation);
        } catch (py::error_already_set& e) {
            // A ragged nesting or mixed items: an array of variants below.
            if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        }
    }
    if (allText) {
        std::vector<std::string> texts;
        for (py::handle item : items)
            texts.push_back(item.cast<std::string>());
        return Variant(SafeArray::ofStrings(texts));
    }
    std::vector<Variant> values;
    for (py::handle item : items)
        values.push_back(toVariant(item));
    return Variant(SafeArray::ofVariants(values));
}

// Takes the first of int32, uint32 and double that can hold the number: 5 is signed, 3000000000
// unsigned, and -3000000000 becomes a double. An overflow of long long is reported through the
// flag without raising, so 2**70 also reaches the double.
Variant integerToVariant(py::handle v) {
    int overflow = 0;
    const long long x = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
    if (overflow == 0) {
        if (x >= std::numeric_limits<std::int32_t>::min() &&
            x <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(x));
        if (x >= 0 && x <= static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
            return Variant(static_cast<std::uint32_t>(x));
    }
    const double d = PyLong_AsDouble(v.ptr());
    // The result -1.0 alone is no proof of failure; the pending exception is. An integer beyond
    // the range of a double raises OverflowError.
    if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return Variant(d);
}

// Goes through a 0-dimensional array to get at the dtype, which decides the width that the Python
// number from item() no longer shows.
Variant numpyScalarToVariant(py::handle v, const TypeDesc* declared) {
    py::array a = numpy().attr("asarray")(v);
    bool wide = false;
    const VarType element = naturalElement(a.dtype(), wide);
    py::object item = a.attr("item")();
    // A 64-bit scalar converts as a Python int, so one beyond 32 bits becomes a double, where an
    // array holding the same value is refused.
    if (wide || element == VT_EMPTY || element == VT_BSTR || element == VT_VARIANT)
        return toVariant(item, declared);
    switch (element) {
    case VT_BOOL:
        if (declared && declared->base == BaseType::Bool) return Variant(item.cast<bool>());
        // Without a declared boolean slot True becomes the number 1, the same rule
        // arrayToVariant() applies to arrays.
        return Variant(static_cast<std::uint8_t>(item.cast<bool>() ? 1 : 0));
    case VT_I1:
        return Variant(item.cast<std::int8_t>());
    case VT_UI1:
        return Variant(item.cast<std::uint8_t>());
    case VT_I2:
        return Variant(item.cast<std::int16_t>());
    case VT_UI2:
        return Variant(item.cast<std::uint16_t>());
    case VT_I4:
        return Variant(item.cast<std::int32_t>());
    case VT_UI4:
        return Variant(item.cast<std::uint32_t>());
    case VT_R4:
        return Variant(item.cast<float>());
    default:
        return Variant(item.cast<double>());
    }
}

// The result owns a copy of the data, so it stays valid after the SafeArray is gone. T has to
// match the element type, because the bytes are copied unconverted.
template <class T>
py::object numericArray(const SafeArray& sa, const std::vector<py::ssize_t>& shape) {
    py::array_t<T> out(shape);
    std::span<const T> in = sa.data<T>();
    if (!in.empty()) std::memcpy(out.mutable_data(), in.data(), in.size() * sizeof(T));
    return out;
}

// Builds the numpy shape from the declared bounds. Only the counts are carried over: numpy indices
// start at 0 whatever the lower bound was.
py::object arrayToPython(const SafeArray& sa, const std::shared_ptr<ContainerSession>& session) {
    std::vector<py::ssize_t> shape;
    for (std::size_t d = 0; d < sa.dims(); ++d)
        shape.push_back(static_cast<py::ssize_t>(sa.declaredBound(d).count));
    switch (sa.elementType()) {
    case VT_I1:
        return numericArray<std::int8_t>(sa, shape);
    case VT_UI1:
        return numericArray<std::uint8_t>(sa, shape);
    case VT_I2:
        return numericArray<std::int16_t>(sa, shape);
    case VT_UI2:
        return numericArray<std::uint16_t>(sa, shape);
    case VT_I4:
    case VT_INT:
    // Error codes keep their sign inside an array, whereas fromVariant() returns a single one as
    // an unsigned number.
    case VT_ERROR:
        return numericArray<std::int32_t>(sa, shape);
    case VT_UI4:
    case VT_UINT:
        return numericArray<std::uint32_t>(sa, shape);
    case VT_R4:
        return numericArray<float>(sa, shape);
    case VT_R8:
        return numericArray<double>(sa, shape);
    case VT_BOOL: {
        py::array_t<bool> out(shape);
        std::span<const std::int16_t> in = sa.data<std::int16_t>();
        bool* o = out.mutable_data();
        for (std::size_t i = 0; i < in.size(); ++i)
            o[i] = in[i] != 0;
        return out;
    }
    default: {
        // Filled flat and reshaped afterwards, because elementAt() counts through the elements
        // with one index. Storing by a single integer index also keeps an element that is itself
        // an array as one object.
        py::object flat = numpy().attr("empty")(sa.elementCount(), "object");
        for (std::size_t i = 0; i < sa.elementCount(); ++i)
            flat.attr("__setitem__")(i, fromVariant(sa.elementAt(i), session));
        return flat.attr("reshape")(py::tuple(py::cast(shape)));
    }
    }
}

// An OLE_COLOR given as "#rrggbb" or (r, g, b); nullopt for any other value, which converts
// as usual (an integer is the stored form).
std::optional<Variant> colorToVariant(py::handle v) {
    auto channel = [](py::handle c) {
        // Python and numpy integers alike (np.uint8(1)); not bools, not floats.
        if (!PyIndex_Check(c.ptr()) || PyBool_Check(c.ptr()) ||
            py::isinstance(c, numpy().attr("bool_")))
            throw py::value_error("a colour (r, g, b) needs three integers 0 .. 255");
        const long value =
            PyLong_AsLong(py::reinterpret_steal<py::object>(PyNumber_Index(c.ptr())).ptr());
        if (value < 0 || value > 255 || PyErr_Occurred()) {
            // A failed conversion leaves a Python exception pending; it is cleared so that only
            // the ValueError below is raised.
            PyErr_Clear();
            throw py::value_error("a colour (r, g, b) needs three integers 0 .. 255");
        }
        return static_cast<std::uint32_t>(value);
    };
    if (PyUnicode_Check(v.ptr())) {
        const std::string text = v.cast<std::string>();
        // Text without '#' is not judged here and goes on as an ordinary string.
        if (text.empty() || text[0] != '#') return std::nullopt;
        if (text.size() != 7 ||
            text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            throw py::value_error("a colour text is \"#rrggbb\" (six hexadecimal digits), not \"" +
                                  text + "\"");
        const std::uint32_t rgb =
            static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
        // The stored form has red in the lowest byte, so red and blue change places: "#112233"
        // becomes 0x332211.
        return Variant(((rgb >> 16) & 0xff) | (rgb & 0xff00) | ((rgb & 0xff) << 16));
    }
    const bool rgbArray = py::isinstance(v, numpy().attr("ndarray")) &&
                          py::reinterpret_borrow<py::array>(v).ndim() == 1;
    if (PyTuple_Check(v.ptr()) || PyList_Check(v.ptr()) || rgbArray) {
        // tolist() turns the numpy elements into Python numbers, so one channel check serves both
        // sources.
        py::sequence rgb =
            rgbArray ? py::sequence(v.attr("tolist")()) : py::reinterpret_borrow<py::sequence>(v);
        if (rgb.size() != 3)
            throw py::value_error("a colour (r, g, b) needs three integers 0 .. 255");
        // (255, 128, 0) gives 255 + 128 * 256 = 33023.
        return Variant(channel(rgb[0]) | (channel(rgb[1]) << 8) | (channel(rgb[2]) << 16));
    }
    return std::nullopt;
}

} // namespace

// The order of the tests matters, because several of these types are subclasses of others. A numpy
// scalar derived from a Python type, such as np.float64, is taken by the Python test and does not
// reach the numpy branch.
Variant toVariant(py::handle v, const TypeDesc* declared) {
    // Ahead of everything else, since a colour's text or tuple would otherwise become a string or
    // an array.
    if (declared && declared->base == BaseType::OleColor)
        if (std::optional<Variant> color = colorToVariant(v)) return *color;
    if (v.is_none()) return Variant();
    // Must come before the integer test: Python's bool is a subclass of int.
    if (PyBool_Check(v.ptr())) return Variant(v.ptr() == Py_True);
    if (py::isinstance<DispatchObject>(v)) return Variant(v.cast<DispatchObject&>().object);
    // A by-reference box converts as its content, with the declared type kept, so a colour inside
    // a box is still read as a colour.
    if (py::isinstance<ByRefBox>(v)) return toVariant(v.cast<ByRefBox&>().value, declared);
    if (PyLong_Check(v.ptr())) return integerToVariant(v);
    if (PyFloat_Check(v.ptr())) return Variant(PyFloat_AsDouble(v.ptr()));
    if (PyUnicode_Check(v.ptr())) return Variant(v.cast<std::string>());
    if (PyBytes_Check(v.ptr()) || PyByteArray_Check(v.ptr())) {
        const std::string bytes =
            py::bytes(py::reinterpret_borrow<py::object>(v)).cast<std::string>();
        return Variant(SafeArray::ofBytes(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
    }
    if (isSequence(v)) return sequenceToVariant(v, declared);
    // Plain Python scalars have returned by now, so they do not need numpy loaded unless the slot
    // is a colour.
    py::module_ np = numpy();
    if (py::isinstance(v, np.attr("ndarray")))
        return arrayToVariant(py::reinterpret_borrow<py::array>(v), declared);
    if (py::isinstance(v, np.attr("generic"))) return numpyScalarToVariant(v, declared);
    throw py::type_error("a " + std::string(Py_TYPE(v.ptr())->tp_name) +
                         " cannot be passed to an automation object");
}

// Follows a by-reference variant to its target first, so the rest sees only the value itself. The
// session is handed to each object wrapper made here or for an array's elements.
py::object fromVariant(const Variant& value, const std::shared_ptr<ContainerSession>& session) {
    const Variant& v = value.deref();
    if (v.isArray()) return arrayToPython(v.array(), session);
    switch (baseType(v.vt())) {
    case VT_EMPTY:
    case VT_NULL:
        return py::none();
    case VT_BOOL:
        return py::bool_(v.boolean());
    case VT_I1:
        return py::int_(v.i1());
    case VT_UI1:
        return py::int_(v.ui1());
    case VT_I2:
        return py::int_(v.i2());
    case VT_UI2:
        return py::int_(v.ui2());
    case VT_I4:
        return py::int_(v.i4());
    case VT_UI4:
        return py::int_(v.ui4());
    case VT_INT:
        return py::int_(v.intValue());
    case VT_UINT:
        return py::int_(v.uintValue());
    case VT_R4:
        return py::float_(v.r4());
    case VT_R8:
        return py::float_(v.r8());
    case VT_ERROR:
        // Unsigned, so that 0x80020004 reads as 2147614724 and not as a negative number.
        return py::int_(static_cast<std::uint32_t>(v.scode()));
    case VT_BSTR: {
        const std::string& s = v.bstr();
        // "replace" puts U+FFFD in place of invalid UTF-8, so a damaged string still arrives
        // instead of raising an error.
        PyObject* text =
            PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace");
        if (!text) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(text);
    }
    case VT_DISPATCH:
        if (!v.dispatch()) return py::none();
        return py::cast(std::make_shared<DispatchObject>(v.dispatch(), session));
    default:
        throw py::type_error("variant of type " + varTypeName(v.vt()) + " has no Python form");
    }
}

} // namespace korvex::python
