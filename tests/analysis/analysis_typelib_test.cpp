/*
 * Registers the analysis types into a fresh type library and checks the description that comes
 * out. One test follows the module's function list, a sample signature and the printed text; the
 * other compares the enumerations with the constants of the C header. Each test fills its own
 * library, so neither depends on the other having run.
 */
#include "analysis/analysis_typelib.h"
#include "analysis/korvex_analysis.h"

#include "core/automation/typelib.h"

#include <gtest/gtest.h>

namespace korvex::analysis {
namespace {

// Compares names position by position, so a function registered in the wrong place fails even when
// the full set is present.
TEST(AnalysisTypeLibrary, ModuleListsTheFunctionsInExportOrderWithTheirSignatures) {
    automation::TypeLibrary library;
    registerAnalysisTypes(library);
    const automation::ModuleInfo* module = library.findModule("KorvexAnalysis");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->help, "Korvex Analysis Functions");
    const std::vector<std::string> order{
        "qmShellSort", "qmStatistics", "qmInterpolate", "qmMatrixInvert", "qmMatrixTranspose",
        "qmMatrixAddSum", "qmMatrixMultiply", "qmCurveFit", "qmComplexOp", "qmIntegrate",
        "qmDifferentiate", "qmComplexFFT", "qmRealFFT", "qmRealFFTMag", "qmWindowData",
        "qmRealPowerSpectrum", "qmConvolution", "qmCorrelation"};
    // An assertion, not an expectation: the loop and the fixed index below would read past the end
    // of a shorter list.
    ASSERT_EQ(module->functions.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(module->functions[i].name, order[i]);
        EXPECT_FALSE(module->functions[i].help.empty()) << order[i];
    }
    // Position 6 is qmMatrixMultiply in the order above, counting from 0; inserting a function
    // before it means changing this index. Its eight parameters end at index 7.
    const auto& multiply = module->functions[6];
    ASSERT_EQ(multiply.params.size(), 8u);
    EXPECT_EQ(multiply.params[6].name, "nProductType");
    EXPECT_EQ(multiply.result.idlName(), "VARIANT_BOOL");
    EXPECT_EQ(multiply.params[7].type.idlName(), "float*");

    // Only two fragments are looked for, so the layout of the printed text may change freely.
    const std::string text = library.print();
    EXPECT_NE(text.find("module KorvexAnalysis"), std::string::npos);
    EXPECT_NE(text.find("\"Computes the correlation of two real data sets\""), std::string::npos);
}

// The expected values are the header's own constants, not copied numbers, so a change made on one
// side only shows up as a failure.
TEST(AnalysisTypeLibrary, EnumerationsMatchTheCHeader) {
    automation::TypeLibrary library;
    registerAnalysisTypes(library);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, int>> constants;
    } cases[] = {
        {"DIGITAL_WINDOW",
         {{"DIGITAL_WINDOW_RECTANGLE", DIGITAL_WINDOW_RECTANGLE},
          {"DIGITAL_WINDOW_PARZEN", DIGITAL_WINDOW_PARZEN},
          {"DIGITAL_WINDOW_BARTLETT", DIGITAL_WINDOW_BARTLETT},
          {"DIGITAL_WINDOW_HANNING", DIGITAL_WINDOW_HANNING},
          {"DIGITAL_WINDOW_WELCH", DIGITAL_WINDOW_WELCH},
          {"DIGITAL_WINDOW_HAMMING", DIGITAL_WINDOW_HAMMING},
          {"DIGITAL_WINDOW_BLACKMAN", DIGITAL_WINDOW_BLACKMAN}}},
        {"MATRIX_MULTIPLY",
         {{"MATRIX_MULTIPLY_POSITIVE", MATRIX_MULTIPLY_POSITIVE},
          {"MATRIX_MULTIPLY_NEGATIVE", MATRIX_MULTIPLY_NEGATIVE},
          {"MATRIX_MULTIPLY_RESULT_PLUS", MATRIX_MULTIPLY_RESULT_PLUS},
          {"MATRIX_MULTIPLY_RESULT_MINUS", MATRIX_MULTIPLY_RESULT_MINUS}}},
        {"COMPLEX_OP",
         {{"COMPLEX_ADD", COMPLEX_ADD}, {"COMPLEX_SUBTRACT", COMPLEX_SUBTRACT},
          {"COMPLEX_MULTIPLY", COMPLEX_MULTIPLY}, {"COMPLEX_DIVISION", COMPLEX_DIVISION},
          {"COMPLEX_POLAR", COMPLEX_POLAR}}},
    };
    // Order matters here too, as constants are matched by index. The size check stops the test
    // before a missing constant could be read, and also catches an extra one.
    for (const auto& c : cases) {
        const automation::EnumInfo* e = library.findEnumeration(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_FALSE(e->help.empty());
        ASSERT_EQ(e->constants.size(), c.constants.size()) << c.name;
        for (std::size_t i = 0; i < c.constants.size(); ++i) {
            EXPECT_EQ(e->constants[i].name, c.constants[i].first);
            EXPECT_EQ(e->constants[i].value, c.constants[i].second);
            EXPECT_FALSE(e->constants[i].help.empty());
        }
    }
    // The loop has already asserted that COMPLEX_OP exists with five constants, so this needs no
    // null check. The comparison is exact, so any edit to the help text must be repeated here.
    EXPECT_EQ(library.findEnumeration("COMPLEX_OP")->constants[1].help,
              "Subtract one complex number form another");
}

} // namespace
} // namespace korvex::analysis
