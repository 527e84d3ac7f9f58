/*
 * Exercises the formula block from parsing to result: expressions over the inputs A to D, refusals
 * with a character position, and storage in a property bag. An unwired block reports a failure to
 * its caller, as an exception or an invoke result. Once wire() has been called, a failure arrives
 * as an ErrorOut event of a run instead, and a write to an input is what starts that run. In both
 * modes a refused expression leaves the previous one in force.
 */
#include "block_fixture.h"

#include "blocks/formula_ctrl.h"
#include "core/automation/error.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"

#include <cmath>

namespace korvex::testing {
namespace {

using namespace blocks;
using automation::AutomationError;
using automation::Variant;

TEST(FormulaTest, EvaluatesOverNumbersAndElementByElementOverArrays) {
    struct Case {
        const char* expression;
        std::vector<Variant> inputs; // A, B, C, D
        std::vector<double> expected;
        bool array;
    };
    // The choice is made for each element: 1 > 4 gives B's 4, 5 > 2 gives A's 5, and 3 > 3 is
    // false and gives B's 3. A single number such as 10.0 is used with each element of an array.
    // In "D - 1" the array in A is not used, so the result is a single number. A true comparison
    // counts as 1, so 1.5 + 1 is 2.5.
    const Case cases[] = {
        {"A*2+B", {Variant(3.0), Variant(1.0)}, {7}, false},
        {"sqrt(A^2+B^2)", {Variant(3.0), Variant(4.0)}, {5}, false},
        {"A > B ? A : B", {doubles({1, 5, 3}), doubles({4, 2, 3})}, {4, 5, 3}, true},
        {"A*B + C", {doubles({1, 2}), Variant(10.0), doubles({0.5, 0.25})}, {10.5, 20.25}, true},
        {"D - 1", {doubles({1, 2, 3}), Variant(), Variant(), Variant(5.0)}, {4}, false},
        {"min(A, B, C)", {Variant(2.0), Variant(-1.0), Variant(0.0)}, {-1}, false},
        {"abs(A) + (B >= 2)", {Variant(-1.5), Variant(2.0)}, {2.5}, false},
    };
    for (const Case& c : cases) {
        auto block = automation::makeRef<CFormulaCtrl>();
        block->setExpression(c.expression);
        // An empty entry in the table means the input is never written, which lets a case set D
        // without B and C.
        for (std::size_t i = 0; i < c.inputs.size(); ++i)
            if (!c.inputs[i].isEmpty()) block->setInput(i, c.inputs[i]);
        const Variant out = block->operateAndRead();
        if (c.array)
            EXPECT_EQ(doublesOf(out), c.expected) << c.expression;
        else
            EXPECT_DOUBLE_EQ(out.r8(), c.expected.front()) << c.expression;
    }
}

TEST(FormulaTest, MalformedExpressionsAreRefusedWithTheCharacterWhereTheyGoWrong) {
    struct Case {
        std::string expression;
        int position;
    };
    // Positions count from 1, and text that ends too early is reported one past its end, so "A+"
    // gives 3. The 2000 letters are refused at 1025. Position 0 marks a case where only the
    // presence of a position is checked.
    const Case cases[] = {
        {"A+", 3},       {"A*(B", 5}, {"A + E", 5}, {"2 3", 3},
        {"sin(A,B)", 0}, {"A,B", 2},  {"", 1},      {std::string(2000, 'A'), 1025},
        {"(((", 4},      {"A=*2", 0},
    };
    auto block = automation::makeRef<CFormulaCtrl>();
    block->setExpression("A+1");
    for (const Case& c : cases) {
        Variant args[1] = {Variant(c.expression)};
        // Going through invoke turns the refusal into a result code and a description, where a
        // direct call would throw.
        const automation::InvokeResult r =
            block->invoke("Expression", automation::InvokeKind::PropertyPut, args);
        EXPECT_EQ(r.hr, automation::CTL_E_INVALIDPROPERTYVALUE) << c.expression;
        EXPECT_NE(r.description.find("Expression is not valid at character "), std::string::npos)
            << r.description;
        if (c.position > 0) {
            EXPECT_NE(r.description.find("character " + std::to_string(c.position) + ":"),
                      std::string::npos)
                << c.expression << ": " << r.description;
        }
        EXPECT_EQ(block->expression(), "A+1") << "left as it was";
    }

    // Wired: not taken, the status goes with the next run's report.
    wire(*block);
    EventRecorder events(*block);
    // Nothing is thrown here. The refusal is held until the input write below runs the block,
    // which reports the mismatch and still computes the old "A+1" as 2.
    block->setExpression("A+");
    EXPECT_EQ(block->expression(), "A+1");
    block->setInput(0, Variant(1.0));
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{automation::TYPE_E_TYPEMISMATCH}));
    EXPECT_EQ(block->valueOut().r8(), 2.0);
}

TEST(FormulaTest, ArraysOfDifferentLengthsAreRefusedOnlyWhereTheExpressionUsesThem) {
    auto block = automation::makeRef<CFormulaCtrl>();
    block->setInput(0, doubles({1, 2}));
    block->setInput(1, doubles({1, 2, 3}));
    // A has two elements and B three, but this expression reads only A, so the lengths are not
    // compared.
    block->setExpression("A + 1");
    EXPECT_EQ(doublesOf(block->operateAndRead()), (std::vector<double>{2, 3}));
    block->setExpression("A + B");
    EXPECT_THROW(block->operate(), AutomationError);

    wire(*block);
    EventRecorder events(*block);
    // C is not part of "A + B", yet writing it runs the block, and the run fails on the lengths of
    // A and B without a DataReady.
    block->setInput(2, Variant(0.0));
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{automation::TYPE_E_TYPEMISMATCH}));
    EXPECT_EQ(events.count(BlockEvents::kDataReady), 0);
}

TEST(FormulaTest, AStoredExpressionIsCheckedAtLoad) {
    auto block = automation::makeRef<CFormulaCtrl>();
    block->setExpression("A*A - B");
    persist::PropertyBag bag;
    block->save(bag);
    auto copy = automation::makeRef<CFormulaCtrl>();
    copy->load(bag);
    EXPECT_EQ(copy->expression(), "A*A - B");

    auto target = automation::makeRef<CFormulaCtrl>();
    // The starting expression is "B" and not the default "A", so a failed load that reset the
    // block would show.
    target->setExpression("B");
    try {
        target->load(persist::PropertyBag::fromJson(R"({"Expression": "A * (B"})"));
        FAIL() << "a malformed stored expression was taken";
    } catch (const persist::PersistError& e) {
        // Loading reports the same position as setting the property: "A * (B" ends after 6
        // characters, so 7.
        EXPECT_NE(std::string(e.what()).find("character 7:"), std::string::npos) << e.what();
    }
    EXPECT_EQ(target->expression(), "B");
}

} // namespace
} // namespace korvex::testing
