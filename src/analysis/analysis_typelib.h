#pragma once
// Type-library entries of the analysis functions: the enumerations DIGITAL_WINDOW,
// MATRIX_MULTIPLY and COMPLEX_OP and the module KorvexAnalysis with the eighteen functions in
// export order.

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::analysis {

void registerAnalysisTypes(automation::TypeLibrary& library);

} // namespace korvex::analysis
