/*
 * Describes the analysis functions to the automation layer as plain data. Builder functions return
 * three enumerations and one module table by value, and registerAnalysisTypes passes them to a
 * type library, enumerations first. A constant at the end holds no table itself: it is constructed
 * with the address of registerAnalysisTypes, so the descriptions are built only when that function
 * is called. Names, types and values are typed in by hand here, so a change to an exported
 * function's signature has to be repeated in its row.
 */
#include "analysis/analysis_typelib.h"

#include "core/automation/typelib.h"

namespace korvex::analysis {
namespace {

using automation::EnumInfo;
using automation::ModuleFunction;
using automation::ModuleInfo;
using automation::ParamInfo;
namespace t = automation::types;

// One type serves input arrays, output arrays and single results alike: in qmStatistics, pfVal is
// an array while pfMean receives one number. The row does not record the difference, nor that an
// input is const in the C declaration.
constexpr auto kFloatRef = t::byRef(t::kFloat);

// The values start at 0, unlike the other two enumerations, which start at 1. qmWindowData
// declares its nWindowType as a plain long, so the table does not link that parameter to this
// enumeration.
EnumInfo digitalWindow() {
    return {"DIGITAL_WINDOW",
            "Types of digital windows used in FFT functions and FIR filter control",
            {{"DIGITAL_WINDOW_RECTANGLE", 0, "Rectangular window"},
             {"DIGITAL_WINDOW_PARZEN", 1, "Parzen window"},
             {"DIGITAL_WINDOW_BARTLETT", 2, "Bartlett window"},
             {"DIGITAL_WINDOW_HANNING", 3, "Hanning window"},
             {"DIGITAL_WINDOW_WELCH", 4, "Welch window"},
             {"DIGITAL_WINDOW_HAMMING", 5, "Hamming window"},
             {"DIGITAL_WINDOW_BLACKMAN", 6, "Blackman window"}}};
}

// The numbers are literals, while the C code uses constants of the same names, as qmCurveFit does
// with MATRIX_MULTIPLY_POSITIVE. Keep the two in step, or callers that use the library will select
// a different operation.
EnumInfo matrixMultiply() {
    return {"MATRIX_MULTIPLY",
            "Type of operation used in function qmMatrixMultiply",
            {{"MATRIX_MULTIPLY_POSITIVE", 1, "Positive product : Result=(MatrixA * MatrixB)"},
             {"MATRIX_MULTIPLY_NEGATIVE", 2, "Negative Product : Result=-(MatrixA * MatrixB)"},
             {"MATRIX_MULTIPLY_RESULT_PLUS", 3, "Result Plus Product: Result+=MatrixA * MatrixB"},
             {"MATRIX_MULTIPLY_RESULT_MINUS", 4,
              "Result Minus Product: Result-=MatrixA * MatrixB"}}};
}

// qmComplexOp takes the polar branch for every code outside COMPLEX_ADD to COMPLEX_DIVISION, so a
// new operation needs its own case and a wider range check there, not just another entry here.
EnumInfo complexOp() {
    return {"COMPLEX_OP",
            "Type of operation used in function qmComplexOp",
            {{"COMPLEX_ADD", 1, "Add two complex numbers"},
             {"COMPLEX_SUBTRACT", 2, "Subtract one complex number form another"},
             {"COMPLEX_MULTIPLY", 3, "Multiply two complex numbers"},
             {"COMPLEX_DIVISION", 4, "Divides one complex number by another"},
             {"COMPLEX_POLAR", 5, "Converts a complex number to polar form"}}};
}

// One row per function, in export order: name, result, parameters, help string.
ModuleInfo korvexAnalysis() {
    // Each parameter type must match the width in the C signature, not the look of the name. In
    // qmConvolution, bDeconvolve is a long because the function takes an int32_t, although
    // bInverse and bSubtract elsewhere are declared kBool; nOpType of qmComplexOp is a short
    // because it is an int16_t there. Parameters are listed in call order, so swapping two of them
    // would describe a different call.
    std::vector<ModuleFunction> f{
        {"qmShellSort", t::kVoid, {{"lNumOfPoint", t::kLong}, {"pfVal", kFloatRef}},
         "Sorts an array of values in ascending order using Shell's method"},
        {"qmStatistics", t::kVoid,
         {{"lNumOfPoint", t::kLong}, {"pfVal", kFloatRef}, {"pfMean", kFloatRef},
          {"pfVar", kFloatRef}, {"pfSD", kFloatRef}, {"pfAD", kFloatRef}},
         "Computes mean, variance, standard deviation and average deviation of an array of "
         "values"},
        {"qmInterpolate", t::kBool,
         {{"lNumOfPoint", t::kLong}, {"pfX", kFloatRef}, {"pfY", kFloatRef}, {"fX", t::kFloat},
          {"pfValue", kFloatRef}, {"pfError", kFloatRef}},
         "Interpolates (or extrapolates) the value of a variable"},
        {"qmMatrixInvert", t::kBool,
         {{"lRow", t::kLong}, {"pfMatrix", kFloatRef}, {"pfDeterminant", kFloatRef}},
         "Inverts a square matrix and finds its determinant"},
        {"qmMatrixTranspose", t::kBool,
         {{"nRow", t::kLong}, {"nCol", t::kLong}, {"pfMatrix", kFloatRef}},
         "Transposes a matrix"},
        {"qmMatrixAddSum", t::kBool,
         {{"lRow", t::kLong}, {"lCol", t::kLong}, {"bSubtract", t::kBool},
          {"lpMatrixA", kFloatRef}, {"lpMatrixB", kFloatRef}},
         "Adds two matrices or subtracts one form the other"},
        {"qmMatrixMultiply", t::kBool,
         {{"nRowMultiplicand", t::kLong}, {"nColMultiplicand", t::kLong},
          {"pfMultiplicand", kFloatRef}, {"nRowMultiplier", t::kLong},
          {"nColMultiplier", t::kLong}, {"pfMultiplier", kFloatRef},
          {"nProductType", t::kLong}, {"pfResult", kFloatRef}},
         "Multiplies two conformable matrices"},
        {"qmCurveFit", t::kBool,
         {{"nPoint", t::kLong}, {"nOrder", t::kLong}, {"lpfX", kFloatRef}, {"lpfY", kFloatRef},
          {"lpCoeff", kFloatRef}},
         "Performs a Least-Squares fit on a given set of x and y values"},
        {"qmComplexOp", t::kVoid,
         {{"nNum", t::kLong}, {"nOpType", t::kShort}, {"lpfComplex1", kFloatRef},
          {"lpfComplex2", kFloatRef}, {"lpfResult", kFloatRef}},
         "Performs addition, subtraction, multiplication, division and polar conversion on "
         "complex numbers"},
        {"qmIntegrate", t::kFloat,
         {{"nStart", t::kLong}, {"nEnd", t::kLong}, {"pfValues", kFloatRef},
          {"fInitial", t::kFloat}},
         "Integrates a function given its tabulated values"},
        {"qmDifferentiate", t::kFloat, {{"nIndex", t::kLong}, {"pfVal", kFloatRef}},
         "Differentiates a function given its tabulated values"},
        {"qmComplexFFT", t::kVoid,
         {{"nPoints", t::kLong}, {"bInverse", t::kBool}, {"lpComplex", kFloatRef}},
         "Computes the forward/inverse FFT of a set of complex data points"},
        {"qmRealFFT", t::kVoid,
         {{"nPoints", t::kLong}, {"bInverse", t::kBool}, {"pfData", kFloatRef}},
         "Computes the forward/inverse FFT of a set of real data points"},
        {"qmRealFFTMag", t::kBool,
         {{"nPoint", t::kLong}, {"nHarmonic", t::kLong}, {"Data", kFloatRef},
          {"lpMag", kFloatRef}},
         "Computes the magnitude of the specified harmonic from the FFT"},
        {"qmWindowData", t::kVoid,
         {{"nPoint", t::kLong}, {"nWindowType", t::kLong}, {"pdata", kFloatRef}},
         "Multiplies sampled data with a window function"},
        {"qmRealPowerSpectrum", t::kVoid, {{"nPoints", t::kLong}, {"pfData", kFloatRef}},
         "Computes the periodogram estimate of the power spectrum of a sampled real waveform"},
        {"qmConvolution", t::kBool,
         {{"nData", t::kLong}, {"pfData", kFloatRef}, {"nResponse", t::kLong},
          {"pfResponse", kFloatRef}, {"bDeconvolve", t::kLong}, {"pfOut", kFloatRef}},
         "Convolves or deconvolves a real data set with a response function"},
        {"qmCorrelation", t::kBool,
         {{"nD", t::kLong}, {"pfData1", kFloatRef}, {"pfData2", kFloatRef},
          {"pfOut", kFloatRef}},
         "Computes the correlation of two real data sets"},
    };
    // The table is moved because f is not used again, which spares a copy of all the rows and
    // their strings.
    return {"KorvexAnalysis", "libkorvex.so", "Korvex Analysis Functions", std::move(f)};
}

} // namespace

// Builds fresh descriptions on each call and keeps no record of earlier ones, so a second call on
// the same library submits all four entries again.
void registerAnalysisTypes(automation::TypeLibrary& library) {
    library.addEnumeration(digitalWindow());
    library.addEnumeration(matrixMultiply());
    library.addEnumeration(complexOp());
    library.addModule(korvexAnalysis());
}

} // namespace korvex::analysis

namespace korvex::analysis {
namespace {
// Constructed during static initialization, before any ordinary call can rely on it, and not read
// again in this code. The order relative to globals in other translation units is not fixed by the
// language, so registerAnalysisTypes should not come to depend on such globals.
const automation::TypeLibraryContribution kAnalysisTypes(&registerAnalysisTypes);
} // namespace
} // namespace korvex::analysis
