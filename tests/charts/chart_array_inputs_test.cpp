// Every numeric array a host can hand over reaches the charts' array inputs: the element
// types of the automation layer, as vectors, row vectors (1 x n) and column vectors (n x 1).
#include "chart_fixture.h"
#include "charts/chart_data.h"
#include "scope_fixture.h"

#include "charts/scope.h"
#include "charts/strip_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace korvex::testing {
namespace {

using charts::readChartPoints;
using charts::readChartRows;
using charts::readChartValues;

// An array of one element type, filled in storage order, of any declared shape.
struct ElementCase {
    const char* name;
    std::function<SafeArray(std::vector<SafeArrayBound>)> make;
    std::vector<float> expected;
};

template <class T> auto filled(VarType vt, std::vector<T> values) {
    return [vt, values](std::vector<SafeArrayBound> bounds) {
        SafeArray array(vt, std::move(bounds));
        std::copy(values.begin(), values.end(), array.data<T>().begin());
        return array;
    };
}

const float kInf = std::numeric_limits<float>::infinity();

const std::vector<ElementCase>& elementCases() {
    static const std::vector<ElementCase> cases = {
        {"int8", filled<std::int8_t>(VT_I1, {-128, 0, 5, 127}), {-128, 0, 5, 127}},
        {"uint8", filled<std::uint8_t>(VT_UI1, {0, 1, 200, 255}), {0, 1, 200, 255}},
        {"int16", filled<std::int16_t>(VT_I2, {-300, 0, 2, 32767}), {-300, 0, 2, 32767}},
        {"uint16", filled<std::uint16_t>(VT_UI2, {0, 7, 40000, 65535}), {0, 7, 40000, 65535}},
        {"int32", filled<std::int32_t>(VT_I4, {-70000, 0, 1, 70000}), {-70000, 0, 1, 70000}},
        {"int", filled<std::int32_t>(VT_INT, {-1, 0, 1, 2}), {-1, 0, 1, 2}},
        {"uint32", filled<std::uint32_t>(VT_UI4, {0, 1, 70000, 4000000000u}), {0, 1, 70000, 4e9f}},
        {"uint", filled<std::uint32_t>(VT_UINT, {3, 2, 1, 0}), {3, 2, 1, 0}},
        {"float", filled<float>(VT_R4, {-1.5f, 0, 0.25f, 1e30f}), {-1.5f, 0, 0.25f, 1e30f}},
        // Beyond the float range: an infinity of the same sign, never undefined.
        {"double",
         filled<double>(VT_R8, {-2.5, 0.125, 1e300, -1e300}),
         {-2.5f, 0.125f, kInf, -kInf}},
        {"boolean", filled<std::int16_t>(VT_BOOL, {-1, 0, 0, -1}), {-1, 0, 0, -1}},
        {"numeric text",
         filled<std::string>(VT_BSTR, {"1.5", "-2", "0", "1e3"}),
         {1.5f, -2, 0, 1000}},
        {"variants",
         filled<Variant>(VT_VARIANT, {Variant(1), Variant(2.5), Variant("3"), Variant(true)}),
         {1, 2.5f, 3, -1}},
    };
    return cases;
}

enum class Shape { Vector, Row, Column };
const Shape kShapes[] = {Shape::Vector, Shape::Row, Shape::Column};
const char* shapeName(Shape s) {
    return s == Shape::Vector ? "n" : s == Shape::Row ? "1 x n" : "n x 1";
}

Variant shaped(const ElementCase& c, Shape shape) {
    const auto n = static_cast<std::uint32_t>(c.expected.size());
    switch (shape) {
    case Shape::Vector:
        return Variant(c.make({{0, n}}));
    case Shape::Row:
        return Variant(c.make({{0, 1}, {0, n}}));
    case Shape::Column:
        return Variant(c.make({{0, n}, {0, 1}}));
    }
    return Variant();
}

void expectSameFloats(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "element " << i;
}

TEST(ChartArrayConversion, EveryNumericElementTypeInEveryVectorShape) {
    for (const ElementCase& c : elementCases()) {
        for (Shape shape : kShapes) {
            SCOPED_TRACE(std::string(c.name) + " " + shapeName(shape));
            const Variant value = shaped(c, shape);
            const std::optional<std::vector<float>> values = readChartValues(value);
            ASSERT_TRUE(values.has_value());
            expectSameFloats(*values, c.expected);

            // By reference, as a script passes a variable.
            Variant copy = value;
            const std::optional<std::vector<float>> points = readChartPoints(Variant::byRef(copy));
            ASSERT_TRUE(points.has_value());
            expectSameFloats(*points, c.expected);

            // Rows: a vector and a row vector are one row; a column vector is n rows of one
            // point (the rows of a matrix are its first declared dimension).
            const std::optional<charts::ChartRows> rows = readChartRows(value);
            ASSERT_TRUE(rows.has_value());
            if (shape == Shape::Column) {
                ASSERT_EQ(rows->rows.size(), c.expected.size());
                EXPECT_EQ(rows->pointCount, 1);
                for (std::size_t j = 0; j < c.expected.size(); ++j)
                    expectSameFloats(rows->rows[j], {c.expected[j]});
            } else {
                ASSERT_EQ(rows->rows.size(), 1u);
                EXPECT_EQ(rows->pointCount, static_cast<std::int32_t>(c.expected.size()));
                expectSameFloats(rows->rows[0], c.expected);
            }
        }
    }
}

TEST(ChartArrayConversion, MatricesKeepTheirRowsAndSeriesTakeTheFirstRow) {
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    SafeArray matrix(VT_UI1, {{0, 2}, {0, 3}}); // two rows of three
    std::copy(std::begin(bytes), std::end(bytes), matrix.data<std::uint8_t>().begin());
    const std::optional<charts::ChartRows> rows = readChartRows(Variant(matrix));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->pointCount, 3);
    ASSERT_EQ(rows->rows.size(), 2u);
    EXPECT_EQ(rows->rows[1], (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(readChartValues(Variant(matrix)), (std::vector<float>{1, 2, 3}));
}

TEST(ChartArrayConversion, ArraysThatHoldNoNumbersAreRefusedWhole) {
    auto led = makeRef<CallbackSink>([](DispId, std::span<Variant>) {});
    const std::string words[] = {"1", "two"};
    const Variant nested[] = {Variant(1), Variant(SafeArray::ofFloats(std::vector<float>{1}))};
    const Variant withObject[] = {Variant(1), Variant(Ref<Dispatch>(led))};
    const Variant withEmpty[] = {Variant(1), Variant()};
    SafeArray errors(VT_ERROR, {{0, 2}});
    SafeArray objects(VT_DISPATCH, {{0, 2}});
    const struct {
        const char* what;
        Variant value;
    } cases[] = {
        {"text that is no number", Variant(SafeArray::ofStrings(words))},
        {"a nested array", Variant(SafeArray::ofVariants(nested))},
        {"an object (never called)", Variant(SafeArray::ofVariants(withObject))},
        {"an empty element", Variant(SafeArray::ofVariants(withEmpty))},
        {"error values", Variant(errors)},
        {"objects", Variant(objects)},
        {"three dimensions", Variant(SafeArray(VT_UI1, {{0, 1}, {0, 1}, {0, 2}}))},
        {"no array", Variant(3.0f)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(readChartValues(c.value).has_value()) << c.what;
        EXPECT_FALSE(readChartRows(c.value).has_value()) << c.what;
    }
}

// --- through the controls' members ---

class GraphArrayInputTest : public ::testing::Test, protected GraphFixture {};

TEST_F(GraphArrayInputTest, UpdatePlotXDataAndYDataTakeEveryTypeAndShape) {
    for (const ElementCase& c : elementCases()) {
        for (Shape shape : kShapes) {
            SCOPED_TRACE(std::string(c.name) + " " + shapeName(shape));
            const Variant value = shaped(c, shape);
            const auto n = static_cast<std::int32_t>(c.expected.size());

            const Variant ok = graph->call("UpdatePlot", std::int16_t{4}, n, value, value);
            ASSERT_TRUE(ok.boolean());
            const std::span<const float> y = graph->plot(4)->yBuffer();
            expectSameFloats({y.begin(), y.end()}, c.expected);
            const std::span<const float> x = graph->plot(4)->xBuffer();
            expectSameFloats({x.begin(), x.end()}, c.expected);

            std::vector<Variant> args{value};
            ASSERT_TRUE(graph->invoke(MemberRef("XData"), InvokeKind::PropertyPut, args).ok());
            expectSameFloats(graph->xValues(), c.expected);
            EXPECT_EQ(graph->pointCount(), n);

            ASSERT_TRUE(graph->invoke(MemberRef("YData"), InvokeKind::PropertyPut, args).ok());
            EXPECT_EQ(graph->rowCount(), shape == Shape::Column ? n : 1);
        }
    }
}

template <class Chart>
class SampledArrayInputTest : public ::testing::Test, protected SampledChartFixture<Chart> {};
using SampledCharts = ::testing::Types<charts::CScopeCtrl, charts::CStripChartCtrl>;
TYPED_TEST_SUITE(SampledArrayInputTest, SampledCharts);

TYPED_TEST(SampledArrayInputTest, UpdatePlotAndDataTakeEveryTypeAndShape) {
    auto& chart = this->chart;
    for (const ElementCase& c : elementCases()) {
        for (Shape shape : kShapes) {
            SCOPED_TRACE(std::string(c.name) + " " + shapeName(shape));
            const Variant value = shaped(c, shape);
            const auto n = static_cast<std::int32_t>(c.expected.size());
            EXPECT_TRUE(chart->call("UpdatePlot", std::int16_t{1}, n, value).boolean());

            std::vector<Variant> args{value};
            const InvokeResult r = chart->invoke(MemberRef("Data"), InvokeKind::PropertyPut, args);
            ASSERT_TRUE(r.ok()) << r.description;
            EXPECT_EQ(chart->rowCount(), shape == Shape::Column ? n : 1);
            EXPECT_EQ(chart->pointCount(), shape == Shape::Column ? 1 : n);
        }
    }
}

} // namespace
} // namespace korvex::testing
