/*
 * Makes the C analysis functions callable from Python as the submodule `analysis`, on numpy
 * arrays. The C side takes bare float pointers and 32-bit counts, so the wrappers check element
 * type, layout, shape and length before they hand over a pointer. Data to be changed goes through
 * inPlace(), which refuses an unsuitable array, since a converted copy would keep the result from
 * the caller. Read-only data goes through input() or interleaved(), which convert and copy where
 * needed. Where a C function returns a status, Python gets it as a bool, often in a tuple with the
 * results.
 */
#include "analysis_functions.h"

#include "analysis/korvex_analysis.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <limits>
#include <optional>
#include <string>

namespace korvex::python {

namespace {

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;

// Imported at each use: after the first time this is a lookup among the loaded modules, and no
// static Python reference is left to outlive the interpreter.
py::module_ numpy() {
    return py::module_::import("numpy");
}

// numpy sizes are 64-bit and the C functions count in 32 bits. Above 2147483647 the cast would
// yield a wrong, possibly negative, count, so a ValueError naming the function is raised instead.
std::int32_t countOf(py::ssize_t n, const char* function) {
    if (n > std::numeric_limits<std::int32_t>::max())
        throw py::value_error(std::string(function) + ": the array is too large");
    return static_cast<std::int32_t>(n);
}

// The array the function changes: a writable C-contiguous float32 array (a complex64 one as
// its interleaved float32 view when `complexAllowed`).
py::array_t<float> inPlace(py::handle data, const char* function, bool complexAllowed = false) {
    py::object array = py::reinterpret_borrow<py::object>(data);
    // The view shares the caller's memory, so what the C function writes lands in the complex
    // array. Eight complex points appear as sixteen floats: real, imaginary, real, and so on.
    if (complexAllowed && py::isinstance<py::array>(array) &&
        py::reinterpret_borrow<py::array>(array).dtype().is(py::dtype("complex64")) &&
        (py::reinterpret_borrow<py::array>(array).flags() & py::array::c_style))
        array = array.attr("view")("float32");
    // Each condition rules out a case that would need a copy or must not be written: a list or a
    // float64 array, a strided slice such as `a[::2]`, a read-only array. Converting quietly would
    // change the copy and leave the caller's data as it was.
    if (!py::isinstance<py::array>(array) ||
        !py::reinterpret_borrow<py::array>(array).dtype().is(py::dtype::of<float>()) ||
        !(py::reinterpret_borrow<py::array>(array).flags() & py::array::c_style) ||
        !py::reinterpret_borrow<py::array>(array).writeable())
        throw py::type_error(std::string(function) +
                             " works in place: pass a writable C-contiguous numpy float32 array" +
                             (complexAllowed ? " (or complex64)" : ""));
    return py::reinterpret_borrow<py::array_t<float>>(array);
}

// A read-only interleaved complex input: float32 pairs, or complex numbers.
FloatArray interleaved(py::handle data) {
    py::array a = numpy().attr("asarray")(data);
    // Kind 'c' covers complex128 as well, which is narrowed to complex64 first. `[1+2j, 3+4j]`
    // becomes 1, 2, 3, 4. Real input is taken to be such pairs already, and the caller checks that
    // its length is even.
    if (a.dtype().kind() == 'c')
        return FloatArray::ensure(
            numpy().attr("ascontiguousarray")(a, "complex64").attr("view")("float32"));
    return FloatArray::ensure(a);
}

// A C-contiguous float32 array is used where it lies. Lists, float64 arrays and strided slices are
// copied into one, with values rounded to float32, so the C function can walk the data with a
// plain pointer.
FloatArray input(py::handle data) {
    FloatArray a = FloatArray::ensure(data);
    if (!a) throw py::error_already_set();
    return a;
}

void require(bool condition, const std::string& message) {
    if (!condition) throw py::value_error(message);
}

// The transforms work on 2^k points; any other count would do nothing.
void requirePowerOfTwo(py::ssize_t n, py::ssize_t minimum, const std::string& what) {
    // A power of two has a single bit set, so clearing the lowest one leaves 0: 8 & 7 is 0, while
    // 12 & 11 is 8. Zero would pass that test too, and is caught by the minimum.
    if (n < minimum || (n & (n - 1)) != 0)
        throw py::value_error(what + " must be a power of two, at least " +
                              std::to_string(minimum) + " (got " + std::to_string(n) + ")");
}

// may_share_memory compares the address ranges only. It can answer yes for arrays that interleave
// without a common element, so a caller may refuse too much but does not miss an overlap.
bool sharesMemory(const py::array& a, const py::array& b) {
    return numpy().attr("may_share_memory")(a, b).cast<bool>();
}

// Returns (rows, columns), each checked to fit 32 bits.
std::pair<std::int32_t, std::int32_t> matrixShape(const py::array& m, const char* function) {
    require(m.ndim() == 2, std::string(function) + ": a 2-D matrix is needed");
    return {countOf(m.shape(0), function), countOf(m.shape(1), function)};
}

} // namespace

// The lambdas that work in place take a bare py::handle: with an array_t parameter pybind11 could
// convert the argument before inPlace() saw it, and the change would go to a temporary.
void bindAnalysis(py::module_& parent) {
    py::module_ m = parent.def_submodule("analysis", "The analysis functions on numpy arrays.");

    m.def(
        "qmShellSort",
        [](py::handle values) {
            // size() counts the elements of all dimensions, so a 2-D array is sorted as one run in
            // memory order, not row by row.
            py::array_t<float> a = inPlace(values, "qmShellSort");
            qmShellSort(countOf(a.size(), "qmShellSort"), a.mutable_data());
        },
        py::arg("values"), "Sorts the float32 array ascending, in place.");

    m.def(
        "qmStatistics",
        [](py::handle values) {
            FloatArray a = input(values);
            float mean = 0, var = 0, sd = 0, ad = 0;
            qmStatistics(countOf(a.size(), "qmStatistics"), a.data(), &mean, &var, &sd, &ad);
            return py::make_tuple(mean, var, sd, ad);
        },
        py::arg("values"),
        "(mean, sample variance, standard deviation, average absolute deviation).");

    m.def(
        "qmInterpolate",
        [](py::handle x, py::handle y, float at) {
            FloatArray xs = input(x), ys = input(y);
            // Only the length of x is passed on and used for both pointers; a shorter y would be
            // read past its end.
            require(xs.size() == ys.size(), "qmInterpolate: x and y differ in length");
            float value = 0, error = 0;
            const bool ok = qmInterpolate(countOf(xs.size(), "qmInterpolate"), xs.data(),
                                          ys.data(), at, &value, &error) != 0;
            return py::make_tuple(ok, value, error);
        },
        py::arg("x"), py::arg("y"), py::arg("at"),
        "Neville interpolation at `at`: (ok, value, error estimate).");

    m.def(
        "qmMatrixInvert",
        [](py::handle matrix) {
            py::array_t<float> a = inPlace(matrix, "qmMatrixInvert");
            auto [rows, cols] = matrixShape(a, "qmMatrixInvert");
            // The C function receives one dimension for both sides, so a matrix that is not square
            // has to be stopped here.
            require(rows == cols, "qmMatrixInvert: the matrix must be square");
            float determinant = 0;
            const bool ok = qmMatrixInvert(rows, a.mutable_data(), &determinant) != 0;
            return py::make_tuple(ok, determinant);
        },
        py::arg("matrix"), "Inverts the square matrix in place: (ok, determinant).");

    m.def(
        "qmMatrixTranspose",
        [](py::handle matrix) {
            py::array_t<float> a = inPlace(matrix, "qmMatrixTranspose");
            auto [rows, cols] = matrixShape(a, "qmMatrixTranspose");
            const bool ok = qmMatrixTranspose(rows, cols, a.mutable_data()) != 0;
            // The C function reorders the floats but cannot change the numpy shape. The rows 1 2 3
            // and 4 5 6 become 1 4 2 5 3 6 in memory, which reads correctly only as (3, 2). The
            // shape is set on the caller's own object, and left alone when the function fails.
            if (ok) py::reinterpret_borrow<py::object>(matrix).attr("shape") = py::make_tuple(cols, rows);
            return ok;
        },
        py::arg("matrix"),
        "Transposes the matrix in place; its shape becomes (columns, rows).");

    m.def(
        "qmMatrixAddSum",
        [](py::handle a, py::handle b, bool subtract) {
            py::array_t<float> target = inPlace(a, "qmMatrixAddSum");
            FloatArray other = input(b);
            auto [rows, cols] = matrixShape(target, "qmMatrixAddSum");
            // The shapes must be equal; there is no numpy-style broadcasting, because the C
            // function gets a single shape for both matrices.
            require(other.ndim() == 2 && other.shape(0) == rows && other.shape(1) == cols,
                    "qmMatrixAddSum: the matrices differ in shape");
            return qmMatrixAddSum(rows, cols, subtract ? 1 : 0, target.mutable_data(),
                                  other.data()) != 0;
        },
        py::arg("a"), py::arg("b"), py::arg("subtract") = false, "A += B (A -= B), in place.");

    m.def(
        "qmMatrixMultiply",
        [](py::handle a, py::handle b, std::int32_t productType, py::object result) {
            FloatArray left = input(a), right = input(b);
            auto [rowsA, colsA] = matrixShape(left, "qmMatrixMultiply");
            auto [rowsB, colsB] = matrixShape(right, "qmMatrixMultiply");
            // Starting from zeros gives the accumulating product types a defined base, so without
            // a given result they yield the plain product.
            if (result.is_none())
                result = numpy().attr("zeros")(py::make_tuple(rowsA, colsB), "float32");
            py::array_t<float> out = inPlace(result, "qmMatrixMultiply");
            // A 2 x 3 matrix times a 3 x 4 one needs a 2 x 4 result. The C function is not told
            // the size of the output buffer, so it is checked here.
            require(out.ndim() == 2 && out.shape(0) == rowsA && out.shape(1) == colsB,
                    "qmMatrixMultiply: the result must be rows(a) x columns(b)");
            // The result is written while the operands are still being read. The test looks at the
            // arrays really read: an operand that input() had to convert is a copy by now and no
            // longer overlaps.
            require(!sharesMemory(out, left) && !sharesMemory(out, right),
                    "qmMatrixMultiply: the result must not overlap the operands");
            const bool ok = qmMatrixMultiply(rowsA, colsA, left.data(), rowsB, colsB,
                                             right.data(), productType, out.mutable_data()) != 0;
            return py::make_tuple(ok, result);
        },
        py::arg("a"), py::arg("b"), py::arg("product_type") = 1, py::arg("result") = py::none(),
        "(ok, result) of +-A*B (MATRIX_MULTIPLY); a given result is set or accumulated.");

    m.def(
        "qmCurveFit",
        [](py::handle x, py::handle y, std::int32_t order) {
            FloatArray xs = input(x), ys = input(y);
            require(xs.size() == ys.size(), "qmCurveFit: x and y differ in length");
            // A polynomial of order 3 has 4 coefficients. An order outside 1 to 32 gets a single
            // element, which avoids a huge or negative allocation. These limits must agree with
            // the orders qmCurveFit accepts, or it would write past the end.
            const py::ssize_t n = order >= 1 && order <= 32 ? order + 1 : 1;
            py::array_t<float> coefficients(n);
            // New numpy memory is not cleared; the zeros keep leftover values out of the answer
            // when the fit fails.
            std::fill_n(coefficients.mutable_data(), n, 0.0f);
            const bool ok = qmCurveFit(countOf(xs.size(), "qmCurveFit"), order, xs.data(),
                                       ys.data(), coefficients.mutable_data()) != 0;
            return py::make_tuple(ok, coefficients);
        },
        py::arg("x"), py::arg("y"), py::arg("order"),
        "Least-squares polynomial: (ok, coefficients); coefficient k multiplies x**k.");

    m.def(
        "qmComplexOp",
        [](py::handle c1, py::handle c2, std::int16_t op) {
            FloatArray a = interleaved(c1), b = interleaved(c2);
            // size() counts floats, two for each complex number: three points are six floats, and
            // the call below gets 3. The two inputs may differ in form, one complex and the other
            // float pairs.
            require(a.size() == b.size() && a.size() % 2 == 0,
                    "qmComplexOp: two interleaved complex arrays of one length are needed");
            py::array_t<float> result(a.size());
            qmComplexOp(countOf(a.size() / 2, "qmComplexOp"), op, a.data(), b.data(),
                        result.mutable_data());
            return result;
        },
        py::arg("c1"), py::arg("c2"), py::arg("op"),
        "Element-wise complex operation (COMPLEX_OP): the interleaved float32 result.");

    m.def(
        "qmIntegrate",
        [](py::handle values, std::int32_t start, std::optional<std::int32_t> end, float initial) {
            FloatArray a = input(values);
            // The end is inclusive, so it defaults to the last index: 4 for five values.
            const std::int32_t last = end ? *end : countOf(a.size(), "qmIntegrate") - 1;
            // qmIntegrate is not given the array's length, so an index at or beyond it has to be
            // refused here.
            if (start >= 0 && last >= 0)
                require(start < a.size() && last < a.size(), "qmIntegrate: index out of range");
            return qmIntegrate(start, last, a.data(), initial);
        },
        py::arg("values"), py::arg("start") = 0, py::arg("end") = py::none(),
        py::arg("initial") = 0.0f, "Simpson's rule from start to end (the last value), plus initial.");

    m.def(
        "qmDifferentiate",
        [](py::handle values, std::int32_t index) {
            FloatArray a = input(values);
            require(a.size() > 0 && index < a.size(), "qmDifferentiate: index out of range");
            return qmDifferentiate(index, a.data());
        },
        py::arg("values"), py::arg("index"), "7-point first derivative at index.");

    m.def(
        "qmComplexFFT",
        [](py::handle data, bool inverse) {
            py::array_t<float> a = inPlace(data, "qmComplexFFT", true);
            require(a.size() % 2 == 0, "qmComplexFFT: interleaved complex data has an even length");
            // The transform counts complex points, not floats: an array of 16 floats is checked,
            // and passed on, as 8 points. A single point is allowed.
            requirePowerOfTwo(a.size() / 2, 1, "qmComplexFFT: the number of complex points");
            qmComplexFFT(countOf(a.size() / 2, "qmComplexFFT"), inverse ? 1 : 0, a.mutable_data());
        },
        py::arg("data"), py::arg("inverse") = false, "Complex FFT in place.");

    m.def(
        "qmRealFFT",
        [](py::handle data, bool inverse) {
            // Complex arrays are not accepted here, unlike in qmComplexFFT: the spectrum is packed
            // into the same n floats that held the signal, so the length stays the same in both
            // directions.
            py::array_t<float> a = inPlace(data, "qmRealFFT");
            requirePowerOfTwo(a.size(), 2, "qmRealFFT: the length");
            qmRealFFT(countOf(a.size(), "qmRealFFT"), inverse ? 1 : 0, a.mutable_data());
        },
        py::arg("data"), py::arg("inverse") = false,
        "Real FFT in place, to or from the packed real spectrum.");

    m.def(
        "qmRealFFTMag",
        [](py::handle spectrum, std::int32_t harmonic) {
            FloatArray a = input(spectrum);
            requirePowerOfTwo(a.size(), 2, "qmRealFFTMag: the spectrum's length");
            float magnitude = 0;
            const bool ok = qmRealFFTMag(countOf(a.size(), "qmRealFFTMag"), harmonic, a.data(),
                                         &magnitude) != 0;
            return py::make_tuple(ok, magnitude);
        },
        py::arg("spectrum"), py::arg("harmonic"),
        "(ok, amplitude) of a harmonic of a packed real spectrum.");

    m.def(
        "qmWindowData",
        [](py::handle data, std::int32_t windowType) {
            py::array_t<float> a = inPlace(data, "qmWindowData");
            require(a.size() >= 2, "qmWindowData: the length must be at least 2");
            // Relies on RECTANGLE being the lowest and BLACKMAN the highest window value; a new
            // window type needs this test and the range in the message changed. qmWindowData gives
            // no status back here, so a wrong type would otherwise go unnoticed.
            require(windowType >= DIGITAL_WINDOW_RECTANGLE && windowType <= DIGITAL_WINDOW_BLACKMAN,
                    "qmWindowData: window_type must be a DIGITAL_WINDOW (0 .. 6), not " +
                        std::to_string(windowType));
            qmWindowData(countOf(a.size(), "qmWindowData"), windowType, a.mutable_data());
        },
        py::arg("data"), py::arg("window_type"), "Multiplies by a DIGITAL_WINDOW, in place.");

    m.def(
        "qmRealPowerSpectrum",
        [](py::handle data) {
            py::array_t<float> a = inPlace(data, "qmRealPowerSpectrum");
            requirePowerOfTwo(a.size(), 2, "qmRealPowerSpectrum: the length");
            // The array keeps its length although the result takes up just elements 0 to n/2: for
            // 8 values that is the first five, and the caller has to cut off the rest.
            qmRealPowerSpectrum(countOf(a.size(), "qmRealPowerSpectrum"), a.mutable_data());
        },
        py::arg("data"), "Periodogram in place (elements 0 .. n/2).");

    m.def(
        "qmConvolution",
        [](py::handle data, py::handle response, bool deconvolve, py::object out) {
            FloatArray d = input(data), r = input(response);
            requirePowerOfTwo(d.size(), 2, "qmConvolution: the data's length");
            // With 8 data values, responses of 1, 3, 5 and 7 elements pass; 4 is refused as even
            // and 9 as too long.
            require(r.size() % 2 == 1 && r.size() <= d.size(),
                    "qmConvolution: the response needs an odd length, at most the data's");
            if (out.is_none()) out = numpy().attr("zeros")(d.size(), "float32");
            py::array_t<float> o = inPlace(out, "qmConvolution");
            // The C function gets the data's length and no separate one for the output, so the two
            // must match. A given `out` is filled in place and is the same object that comes back
            // in the tuple.
            require(o.size() == d.size(), "qmConvolution: out must have the data's length");
            const bool ok = qmConvolution(countOf(d.size(), "qmConvolution"), d.data(),
                                          countOf(r.size(), "qmConvolution"), r.data(),
                                          deconvolve ? 1 : 0, o.mutable_data()) != 0;
            return py::make_tuple(ok, out);
        },
        py::arg("data"), py::arg("response"), py::arg("deconvolve") = false,
        py::arg("out") = py::none(), "Circular convolution (deconvolution): (ok, out).");

    m.def(
        "qmCorrelation",
        [](py::handle data1, py::handle data2, py::object out) {
            FloatArray a = input(data1), b = input(data2);
            // One count is passed for both arrays, so they must agree before the power-of-two test
            // on the first can stand for the second.
            require(a.size() == b.size(), "qmCorrelation: the arrays differ in length");
            requirePowerOfTwo(a.size(), 2, "qmCorrelation: the length");
            if (out.is_none()) out = numpy().attr("zeros")(a.size(), "float32");
            py::array_t<float> o = inPlace(out, "qmCorrelation");
            require(o.size() == a.size(), "qmCorrelation: out must have the data's length");
            const bool ok = qmCorrelation(countOf(a.size(), "qmCorrelation"), a.data(), b.data(),
                                          o.mutable_data()) != 0;
            return py::make_tuple(ok, out);
        },
        py::arg("data1"), py::arg("data2"), py::arg("out") = py::none(),
        "Circular correlation: (ok, out).");

    struct Constant {
        const char* name;
        int value;
    };
    // The values are taken from the C header, so Python follows it when they change. A new
    // constant needs its own row here to become visible in the submodule.
    static const Constant constants[] = {
        {"DIGITAL_WINDOW_RECTANGLE", DIGITAL_WINDOW_RECTANGLE},
        {"DIGITAL_WINDOW_PARZEN", DIGITAL_WINDOW_PARZEN},
        {"DIGITAL_WINDOW_BARTLETT", DIGITAL_WINDOW_BARTLETT},
        {"DIGITAL_WINDOW_HANNING", DIGITAL_WINDOW_HANNING},
        {"DIGITAL_WINDOW_WELCH", DIGITAL_WINDOW_WELCH},
        {"DIGITAL_WINDOW_HAMMING", DIGITAL_WINDOW_HAMMING},
        {"DIGITAL_WINDOW_BLACKMAN", DIGITAL_WINDOW_BLACKMAN},
        {"MATRIX_MULTIPLY_POSITIVE", MATRIX_MULTIPLY_POSITIVE},
        {"MATRIX_MULTIPLY_NEGATIVE", MATRIX_MULTIPLY_NEGATIVE},
        {"MATRIX_MULTIPLY_RESULT_PLUS", MATRIX_MULTIPLY_RESULT_PLUS},
        {"MATRIX_MULTIPLY_RESULT_MINUS", MATRIX_MULTIPLY_RESULT_MINUS},
        {"COMPLEX_ADD", COMPLEX_ADD},
        {"COMPLEX_SUBTRACT", COMPLEX_SUBTRACT},
        {"COMPLEX_MULTIPLY", COMPLEX_MULTIPLY},
        {"COMPLEX_DIVISION", COMPLEX_DIVISION},
        {"COMPLEX_POLAR", COMPLEX_POLAR},
    };
    // Set as plain Python integers, which can be passed directly as `window_type`, `product_type`
    // or `op`.
    for (const Constant& c : constants)
        m.attr(c.name) = c.value;
}

} // namespace korvex::python
