// The general blocks' property pages: each block lists its page, the page shows the block's
// settings and writes them back, and a value the block refuses is reported by the frame.
#include "pages/page_fixture.h"

#include "blocks/compare_ctrl.h"
#include "blocks/constant_ctrl.h"
#include "blocks/formula_ctrl.h"
#include "blocks/logger_ctrl.h"
#include "pages/general_block_pages.h"
#include "pages/page_renderer.h"

namespace korvex::testing {
namespace {

using BlockPagesTest = PageFixture;

// A page id that the table lists but createPage cannot build fails here, because each id on a
// block's list is also created once.
TEST_F(BlockPagesTest, EveryBlockListsAPageOfThePageTable) {
    for (const char* progId : {"KORVEX.ConstantCtrl", "KORVEX.ScaleOffsetCtrl",
                               "KORVEX.CompareCtrl", "KORVEX.SelectCtrl", "KORVEX.FormulaCtrl",
                               "KORVEX.MovingAverageCtrl", "KORVEX.LoggerCtrl"}) {
        Ref<control::ControlBase> block = make(progId);
        EXPECT_EQ(block->propertyPages(), pages::pageListForProgId(progId)) << progId;
        for (const std::string& page : block->propertyPages())
            EXPECT_NE(pages::createPage(page), nullptr) << page;
    }
}

TEST_F(BlockPagesTest, PagesShowAndWriteTheSettings) {
    auto logger = make("KORVEX.LoggerCtrl");
    auto* typed = dynamic_cast<blocks::CLoggerCtrl*>(logger.get());
    // The format is changed before the page opens, so selection 1 below can only come from the
    // block's own setting.
    typed->setFormat(blocks::LOG_FORMAT_NPY);
    pages::PropertyPage& page = openPage("KORVEX.LoggerPropPage.1");
    EXPECT_EQ(page.field(pages::kIdFormat).selection, 1);
    page.enterText(pages::kIdPath, "/tmp/run.h5");
    // The list position is the format's number: 0 is CSV, 1 NPY and 2 HDF5.
    page.select(pages::kIdFormat, 2);
    page.setCheck(pages::kIdAppend, true);
    page.enterText(pages::kIdNames, "p, q");
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(typed->path(), "/tmp/run.h5");
    EXPECT_EQ(typed->format(), blocks::LOG_FORMAT_HDF5);
    EXPECT_TRUE(typed->append());
    // The names are split at the comma and the blank after it is dropped, so entry 1 is "q" and
    // not " q".
    EXPECT_EQ(typed->columnNames()[1], "q");
    keep(pages::renderPage(page), "logger_page");

    // openPage is given a page id and no block, so the fixture's list is emptied before the next
    // block is made.
    controls.clear();
    auto constant = make("KORVEX.ConstantCtrl");
    pages::PropertyPage& constantPage = openPage("KORVEX.ConstantPropPage.1");
    EXPECT_EQ(constantPage.field(pages::kIdValueText).text, "0");
    constantPage.enterText(pages::kIdValueText, "[1, 2.5]");
    ASSERT_TRUE(frame->apply());
    // The page hands over text; the block turns "[1, 2.5]" into two samples.
    EXPECT_EQ(dynamic_cast<blocks::CConstantCtrl*>(constant.get())->blockValue().samples,
              (std::vector<double>{1, 2.5}));

    controls.clear();
    auto compare = make("KORVEX.CompareCtrl");
    pages::PropertyPage& comparePage = openPage("KORVEX.ComparePropPage.1");
    comparePage.enterText(pages::kIdThreshold, "2.5");
    comparePage.select(pages::kIdDirection, 1);
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(dynamic_cast<blocks::CCompareCtrl*>(compare.get())->threshold(), 2.5);
    EXPECT_EQ(dynamic_cast<blocks::CCompareCtrl*>(compare.get())->direction(), 1);
}

TEST_F(BlockPagesTest, AnExpressionTheFormulaRefusesIsReportedWithItsPosition) {
    auto formula = make("KORVEX.FormulaCtrl");
    pages::PropertyPage& page = openPage("KORVEX.FormulaPropPage.1");
    EXPECT_EQ(page.field(pages::kIdExpression).text, "A");
    page.enterText(pages::kIdExpression, "A * (B");
    EXPECT_FALSE(frame->apply());
    // A refused value gives exactly one message box, and apply returns false.
    ASSERT_EQ(container.messageBoxes().size(), 1u);
    // "A * (B" has six characters. The closing parenthesis is missed just past the last one, so
    // the position counted from 1 is 7.
    EXPECT_NE(container.messageBoxes()[0].text.find("character 7"), std::string::npos)
        << container.messageBoxes()[0].text;
    // The refused text does not reach the block, which keeps the "A" it started with.
    EXPECT_EQ(dynamic_cast<blocks::CFormulaCtrl*>(formula.get())->expression(), "A");
}

} // namespace
} // namespace korvex::testing
