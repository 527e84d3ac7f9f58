// The general blocks as classes of the module: created by ProgID, described in the type
// library, stored and loaded, refusing hostile stores whole.
#include "block_fixture.h"

#include "blocks/compare_ctrl.h"
#include "blocks/constant_ctrl.h"
#include "blocks/moving_average_ctrl.h"
#include "blocks/scale_offset_ctrl.h"
#include "core/automation/typelib.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"
#include "core/registry/class_ids.h"
#include "core/registry/class_table.h"
#include "resources/string_table.h"

namespace korvex::testing {
namespace {

using namespace blocks;
using automation::Variant;

// Drives the class test below, so a new block is covered by it only once its ProgID is added here.
const char* const kProgIds[] = {
    "KORVEX.ConstantCtrl", "KORVEX.ScaleOffsetCtrl",   "KORVEX.CompareCtrl", "KORVEX.SelectCtrl",
    "KORVEX.FormulaCtrl",  "KORVEX.MovingAverageCtrl", "KORVEX.LoggerCtrl",
};

// Checks for each ProgID that the class table, the type library, the string resources and the
// block's own port list agree with one another. They are separate tables, so a block can be added
// to one and forgotten in another.
TEST(BlockClassesTest, EveryBlockIsACreatableClassWithItsTypesAndPorts) {
    const automation::TypeLibrary& library = automation::typeLibrary();
    for (const char* progId : kProgIds) {
        // Names the ProgID in each failure, which the assertions in the loop would not do by
        // themselves.
        SCOPED_TRACE(progId);
        const registry::ClassInfo* info = registry::ClassTable::instance().find(progId);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(registry::fixedClassId(progId));
        EXPECT_EQ(info->miscStatus, registry::kMiscStatusIconic);
        EXPECT_NE(resources::loadString(info->userTypeNameId).find("Control (Quanmet Inc.)"),
                  std::string::npos);
        automation::Ref<control::ControlBase> control =
            registry::ClassTable::instance().create(progId);
        // The class table returns the common control base; the cast proves that the class really
        // is a general block before its ports are used.
        auto* block = dynamic_cast<GeneralBlockControl*>(control.get());
        ASSERT_NE(block, nullptr);
        const std::string name = block->controlClass().name;
        // The class name ties the tables together: the coclass is listed under it, and the
        // dispatch interface under the same name with _D in front.
        EXPECT_EQ(library.coclasses().count(name), 1u);
        EXPECT_EQ(library.dispatchInterfaces().count("_D" + name), 1u);
        EXPECT_EQ(block->picture().width(), 16);
        EXPECT_EQ(block->picture().height(), 16);
        // Every port names a member or event of the block; every input is a slot.
        bool hasOutput = false;
        // Ids of event ports are looked up in the event table and all others in the member table,
        // hence the early continue. Inputs must also have a slot, and as slotOf has to be above
        // zero, a zero would mean that a write to that port reaches no slot.
        for (const BlockPort& port : block->ports()) {
            if (port.kind == PortKind::Event) {
                EXPECT_NE(block->eventInfo().find(port.dispid), nullptr) << port.dispid;
                continue;
            }
            EXPECT_NE(block->interfaceInfo().find(port.dispid), nullptr) << port.dispid;
            if (port.kind == PortKind::Input) {
                EXPECT_GT(block->block().slotOf(port.dispid), 0) << port.dispid;
            }
            hasOutput |= port.kind == PortKind::Output;
        }
        EXPECT_TRUE(hasOutput);
        // Every slot is listed as an input.
        for (automation::DispId input : block->block().layout().inputs)
            EXPECT_TRUE(std::any_of(
                block->ports().begin(), block->ports().end(),
                [&](const BlockPort& p) { return p.kind == PortKind::Input && p.dispid == input; }))
                << "slot " << input;
        // The common members sit where the table puts them.
        EXPECT_EQ(block->interfaceInfo().find("IterationTime") != nullptr, name == "Logger");
        EXPECT_EQ(block->orvaneInfo(Variant(std::int32_t{1})).i4(), 480);
    }
}

TEST(BlockClassesTest, SettingsRoundTripThroughTheStore) {
    auto constant = automation::makeRef<CConstantCtrl>();
    // 0.1 here and the gain of one third below have no exact binary form, so they come back equal
    // only if the store writes enough digits; 1e-300 tests a far exponent.
    constant->setValue(doubles({0.1, -2, 1e-300}));
    auto scale = automation::makeRef<CScaleOffsetCtrl>();
    scale->setGain(1.0 / 3.0);
    scale->setOffset(-273.15);
    // A unit outside ASCII shows that the text survives the store as UTF-8.
    scale->setUnit("\u00b0C");
    auto compare = automation::makeRef<CCompareCtrl>();
    compare->setThreshold(2.5);
    compare->setHysteresis(0.125);
    compare->setDirection(COMPARE_DIRECTION_BELOW);
    auto average = automation::makeRef<CMovingAverageCtrl>();
    average->setWindowLength(64);
    average->setDecimation(16);

    // The list type is spelled out because the pointers have four different types and would not
    // deduce to one. The Refs above own the blocks and outlive the loop.
    for (control::ControlBase* block : std::initializer_list<control::ControlBase*>{
             constant.get(), scale.get(), compare.get(), average.get()}) {
        persist::PropertyBag bag;
        block->save(bag);
        // The ProgID is rebuilt from the class name, so Constant becomes KORVEX.ConstantCtrl; a
        // class that breaks this pattern cannot be added to the loop as it is.
        automation::Ref<control::ControlBase> copy = registry::ClassTable::instance().create(
            std::string("KORVEX.") + block->controlClass().name + "Ctrl");
        copy->load(bag);
        persist::PropertyBag again;
        copy->save(again);
        // Comparing the two stores covers each setting that save writes without naming it. A
        // setting that save leaves out would not show up here.
        EXPECT_EQ(again.toJson(), bag.toJson()) << block->controlClass().name;
    }
    // Checked against the literal values as well, because two equal stores alone would not show
    // that the numbers in the block are still the ones that were set.
    EXPECT_EQ(doublesOf(constant->value()), (std::vector<double>{0.1, -2, 1e-300}));
}

TEST(BlockClassesTest, HostileStoresAreRefusedWholeAndLeaveTheBlockAsItWas) {
    struct Case {
        const char* progId;
        const char* json;
    };
    // Each row is well-formed JSON, so the refusal is about the value: wrong type, not finite, out
    // of range or not parsable. "[1, 2" is a complete JSON string whose content lacks its closing
    // bracket. The row with Gain "2" and Offset "x" matters most: its gain is good, yet must not
    // be taken when the offset fails, so load has to check everything before it changes anything.
    const Case cases[] = {
        {"KORVEX.ConstantCtrl", R"({"Value": "[1, nan]"})"},
        {"KORVEX.ConstantCtrl", R"({"Value": "[1, 2"})"},
        {"KORVEX.ConstantCtrl", R"({"Value": 5})"},
        {"KORVEX.ScaleOffsetCtrl", R"({"Gain": "inf"})"},
        {"KORVEX.ScaleOffsetCtrl", R"({"Gain": "2", "Offset": "x"})"},
        {"KORVEX.CompareCtrl", R"({"Hysteresis": "-1"})"},
        {"KORVEX.CompareCtrl", R"({"Direction": 7})"},
        {"KORVEX.MovingAverageCtrl", R"({"WindowLength": 0})"},
        {"KORVEX.MovingAverageCtrl", R"({"Decimation": 2000000000})"},
        {"KORVEX.FormulaCtrl", R"({"Expression": "sin("})"},
        {"KORVEX.LoggerCtrl", R"({"Format": 9})"},
        {"KORVEX.LoggerCtrl", R"({"Names": "Time"})"},
    };
    for (const Case& c : cases) {
        // A new block for each row, so that one case cannot hide or cause a change in the next.
        automation::Ref<control::ControlBase> block =
            registry::ClassTable::instance().create(c.progId);
        // The state is captured through save, the same route as afterwards, so the comparison
        // needs no knowledge of the members of each class.
        persist::PropertyBag before;
        block->save(before);
        EXPECT_THROW(block->load(persist::PropertyBag::fromJson(c.json)), persist::PersistError)
            << c.progId << " " << c.json;
        persist::PropertyBag after;
        block->save(after);
        EXPECT_EQ(after.toJson(), before.toJson()) << c.json;
    }
}

} // namespace
} // namespace korvex::testing
