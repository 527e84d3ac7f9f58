/*
 * Pins down what hosts see of the three analysis blocks: their entries in the class table, their
 * types in the type library and the numbering of their dispatch members. Hosts and saved projects
 * may hold ProgIDs and DISPIDs, so a changed value here breaks callers even when the code still
 * builds. The class table is filled before any test runs, whereas the type library is filled by
 * explicit registerTypes calls. The dispatch and event tables come from static functions, so those
 * checks need no block.
 */
#include "analysis/fft_ctrl.h"
#include "analysis/fir_filter_ctrl.h"
#include "analysis/statistics_ctrl.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using namespace automation;
using namespace analysis;

TEST(SignalsRegistrationTest, ProgIdsCreateTheBlocks) {
    struct Case {
        const char* progId;
        bool insertable;
        std::uint32_t miscStatus;
        unsigned userType, bitmap;
        int order;
    };
    // Each row repeats the registered values literally, so a change to a block's registration must
    // be made here as well.
    const Case cases[] = {
        {"KORVEX.FIRFilterCtrl", true, 0x00024593u, 12, 239, 12},
        {"KVX.FFTCtrl.1", false, 0x00020591u, 223, 257, 13},
        {"KVX.StatisticsCtrl.1", false, 0x00020591u, 224, 255, 14},
    };
    for (const Case& c : cases) {
        const registry::ClassInfo* info = registry::ClassTable::instance().find(c.progId);
        // Stops the test at a missing class, because the lines below read through the pointer.
        ASSERT_NE(info, nullptr) << c.progId;
        EXPECT_EQ(info->insertable, c.insertable) << c.progId;
        EXPECT_EQ(info->miscStatus, c.miscStatus) << c.progId;
        EXPECT_EQ(info->userTypeNameId, c.userType) << c.progId;
        EXPECT_EQ(info->bitmapId, c.bitmap) << c.progId;
        EXPECT_EQ(info->order, c.order) << c.progId;
        EXPECT_TRUE(registry::ClassTable::instance().create(c.progId)) << c.progId;
    }
    // The ProgID is in lower case here, so the lookup must ignore case. The cast shows that the
    // right class was made. The temporary reference ends with the statement, so the pointer is
    // only compared with null.
    EXPECT_NE(dynamic_cast<CFIRFilterCtrl*>(
                  registry::ClassTable::instance().create("korvex.firfilterctrl").get()),
              nullptr);
}

TEST(SignalsRegistrationTest, TypeLibraryHoldsTheBlocksAndTheFilterTypes) {
    // All three blocks register into one library, so their names have to live side by side.
    TypeLibrary library;
    CFIRFilterCtrl::registerTypes(library);
    CFFTCtrl::registerTypes(library);
    CStatisticsCtrl::registerTypes(library);
    for (const char* name :
         {"_DFIRFilter", "_DualFIRFilter", "_DFIRFilterEvents", "_DFFT", "_DualFFT", "_DFFTEvents",
          "_DStatistics", "_DualStatistics", "_DStatisticsEvents"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    const EnumInfo* types = library.findEnumeration("FIR_FILTER_TYPE");
    ASSERT_NE(types, nullptr);
    // Asserted rather than expected, because the next line indexes the constants; index 2 is the
    // third of the four.
    ASSERT_EQ(types->constants.size(), 4u);
    EXPECT_EQ(types->constants[2].name, "FIR_FILTER_BAND_PASS");
    EXPECT_EQ(types->help, "Types of FIR filter");
    ASSERT_NE(library.findCoclass("FFT"), nullptr);
    EXPECT_EQ(library.findCoclass("FFT")->help, "FFT Control");
    EXPECT_EQ(library.findCoclass("Statistics")->help, "Statistics Control");
    // The printed text is searched only for two help strings, so its layout may change freely.
    const std::string text = library.print();
    EXPECT_NE(text.find("Dual interface for CFIRFilter"), std::string::npos);
    EXPECT_NE(text.find("Event interface for Statistics Control"), std::string::npos);
}

// The dispatch tables, DISPID by DISPID; the blocks have no stock members but these.
TEST(SignalsRegistrationTest, DispatchTablesFollowTheirMemberTables) {
    struct Table {
        const InterfaceInfo& info;
        std::vector<const char*> custom; // DISPID 1, 2, ...
        std::vector<DispId> stock;
    };
    // The position in the custom list is the DISPID: FilterData stands sixth in the filter's list
    // and must have DISPID 6. Inserting a name in the middle would renumber all that follow.
    const Table tables[] = {
        {CFIRFilterCtrl::firFilterInterface(),
         {"Type", "NumOfCoeff", "LowFrequencyCutoff", "HighFrequencyCutoff", "WindowType",
          "FilterData", "ControlIn", "InvalidProperty", "CancelBlock", "StatusCode", "UIActive",
          "ValueIn", "ValueOut", "ShowHelp", "QuickHelp", "ShowPropertyPages", "PropertyValid",
          "OrvaneInfo"},
         {0, -515, -552}},
        {CFFTCtrl::fftInterface(),
         {"ControlIn", "InvalidProperty", "CancelBlock", "StatusCode", "UIActive", "Value",
          "Output", "ShowHelp", "QuickHelp", "ShowPropertyPages", "Operate", "PropertyValid",
          "OrvaneInfo"},
         {-552}},
        {CStatisticsCtrl::statisticsInterface(),
         {"ControlIn", "InvalidProperty", "CancelBlock", "StatusCode", "UIActive", "Value", "Mean",
          "Variance", "StdDeviation", "AvgDeviation", "ShowHelp", "QuickHelp", "ShowPropertyPages",
          "Operate", "PropertyValid", "MinValue", "MaxValue", "OrvaneInfo"},
         {-552}},
    };
    for (const Table& t : tables) {
        // The exact count rules out members that the lists do not name. For the filter it is 18
        // custom and 3 stock members, 21 in all.
        ASSERT_EQ(t.info.members().size(), t.custom.size() + t.stock.size()) << t.info.name();
        for (std::size_t i = 0; i < t.custom.size(); ++i) {
            // The list counts from 0 and DISPIDs from 1, hence the added one.
            const MemberInfo* m = t.info.find(static_cast<DispId>(i + 1));
            ASSERT_NE(m, nullptr) << t.info.name() << " " << i + 1;
            EXPECT_EQ(m->name, t.custom[i]) << t.info.name();
        }
        for (DispId id : t.stock)
            EXPECT_NE(t.info.find(id), nullptr) << t.info.name() << " " << id;
        // These four members stay callable by name but are marked hidden, and all three blocks
        // must have them.
        for (const char* hidden : {"ControlIn", "InvalidProperty", "StatusCode", "UIActive"})
            EXPECT_TRUE(t.info.find(std::string_view(hidden))->hidden) << hidden;
    }
    // Output can only be read, while the filter's ValueIn can only be written; its samples are not
    // available through dispatch.
    EXPECT_FALSE(CFFTCtrl::fftInterface().find(std::string_view("Output"))->writable());
    EXPECT_FALSE(
        CFIRFilterCtrl::firFilterInterface().find(std::string_view("ValueIn"))->readable());
    EXPECT_TRUE(CFFTCtrl::fftEvents().find(-600) == nullptr) << "no stock events";
    // The same event name has a different DISPID in each block, 1 in the filter and 4 in the FFT,
    // so a sink must look up the name in the table of the block it listens to.
    EXPECT_EQ(CFIRFilterCtrl::firFilterEvents().find(1)->name, "DataReady");
    EXPECT_EQ(CFFTCtrl::fftEvents().find(4)->name, "DataReady");
}

} // namespace
} // namespace korvex::testing
