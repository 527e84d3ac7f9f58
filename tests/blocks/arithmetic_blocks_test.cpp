// Constant, ScaleOffset and Select: what a run puts out, and the house rule for refused values.
#include "block_fixture.h"

#include "blocks/constant_ctrl.h"
#include "blocks/scale_offset_ctrl.h"
#include "blocks/select_ctrl.h"
#include "core/automation/error.h"

#include <cmath>

namespace korvex::testing {
namespace {

using namespace blocks;
using automation::AutomationError;
using automation::Variant;
using E = BlockEvents;

TEST(ConstantTest, EveryTriggeredRunPutsOutTheValueAndFiresTheBlockEventsInOrder) {
    auto block = automation::makeRef<CConstantCtrl>();
    // Attached before the first write, so the empty list below proves that an unwired write fires
    // nothing.
    EventRecorder events(*block);
    block->setValue(Variant(2.5));
    EXPECT_TRUE(events.events.empty()) << "not wired: a write only stores";
    EXPECT_TRUE(block->valueOut().isEmpty());

    block->setInvalidProperty(CConstantCtrl::kDispControlIn); // a trigger wire: wired mode
    // Writing the trigger is what runs the block; the value stored earlier reaches the output only
    // now.
    block->setControlIn(Variant(true));
    EXPECT_EQ(block->valueOut().r8(), 2.5);
    // The whole list is compared because the order is part of the contract. The error event is
    // fired on a clean run too, ahead of the data, and then carries "No Errors".
    EXPECT_EQ(events.ids(),
              (std::vector<automation::DispId>{E::kInvalidateGroup, E::kRunBlock, E::kErrorOut,
                                               E::kDataReady, E::kControlOut}));
    EXPECT_EQ(events.lastErrorText(), "No Errors");

    // An array by name through the dispatch interface, taken at the next trigger.
    block->put("Value", doubles({1, 2, 3}));
    // With a trigger wired a write does not run the block, so the output still shows the value of
    // the last run.
    EXPECT_EQ(block->valueOut().r8(), 2.5);
    block->setControlIn(Variant(true));
    EXPECT_EQ(doublesOf(block->valueOut()), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(events.count(E::kDataReady), 2);
}

TEST(ConstantTest, RefusedValuesRaiseUnwiredAndSetTheStatusWired) {
    auto block = automation::makeRef<CConstantCtrl>();
    block->setValue(Variant(4.0));
    // Text, a NaN, an array with one infinite element and an empty value. A single bad element
    // refuses the whole array.
    const Variant refused[] = {Variant("four"), Variant(std::nan("")),
                               doubles({1, std::numeric_limits<double>::infinity()}), Variant()};
    for (const Variant& v : refused) {
        Variant args[1] = {v};
        // Going through invoke turns the error into a result, so that both the code and the
        // description can be checked without catching an exception.
        const automation::InvokeResult r =
            block->invoke("Value", automation::InvokeKind::PropertyPut, args);
        EXPECT_EQ(r.hr, automation::CTL_E_INVALIDPROPERTYVALUE) << v.debugString();
        EXPECT_NE(r.description.find("Value must be"), std::string::npos);
        // The earlier value must survive each refusal.
        EXPECT_EQ(block->value().r8(), 4.0);
    }

    wire(*block);
    EventRecorder events(*block);
    block->setValue(Variant("four")); // wired: stored status, the write's slot runs the block
    EXPECT_EQ(block->value().r8(), 4.0);
    // The same refused text gives a different code here than unwired: the wired block reports a
    // type mismatch through its error event instead of raising an invalid property value.
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{automation::TYPE_E_TYPEMISMATCH}));
    EXPECT_EQ(block->statusCode(), 0) << "the report clears it";
}

TEST(ScaleOffsetTest, ScalesNumbersAndArraysElementByElement) {
    struct Case {
        double gain, offset;
        Variant in;
        std::vector<double> expected;
        bool array;
    };
    const std::vector<float> floats = {1.0f, -2.0f, 0.5f};
    // The output is gain * in + offset. The third case gives 10 * 1 - 1 = 9, 10 * -2 - 1 = -21 and
    // 10 * 0.5 - 1 = 4. Integers and floats come out as doubles, an array gives an array, and
    // large values pass through unchanged at gain 1.
    const Case cases[] = {
        {2, 1, Variant(3.0), {7}, false},
        {-0.5, 0, Variant(std::int16_t{4}), {-2}, false},
        {10, -1, Variant(automation::SafeArray::ofFloats(floats)), {9, -21, 4}, true},
        {1, 0, doubles({1e300, -1e300}), {1e300, -1e300}, true},
    };
    auto block = automation::makeRef<CScaleOffsetCtrl>();
    for (const Case& c : cases) {
        block->setGain(c.gain);
        block->setOffset(c.offset);
        block->setValueIn(c.in);
        // The block is not wired, so the input write only stores and the run has to be asked for.
        const Variant out = block->operateAndRead();
        if (c.array)
            EXPECT_EQ(doublesOf(out), c.expected);
        else
            EXPECT_EQ(out.r8(), c.expected.front());
    }
    block->setUnit("mV");
    EXPECT_EQ(block->get("Unit").bstr(), "mV");
    // The limit is 64 characters: 65 are refused and 64 are accepted.
    EXPECT_THROW(block->setUnit(std::string(65, 'x')), AutomationError);
    EXPECT_NO_THROW(block->setUnit(std::string(64, 'x')));
    EXPECT_THROW(block->setUnit("\xff\xfe"), AutomationError) << "the store keeps UTF-8 text only";
    EXPECT_THROW(block->setGain(INFINITY), AutomationError);
    // The last case left the gain at 1, so this shows that the refused infinity did not replace
    // it.
    EXPECT_EQ(block->gain(), 1.0);
}

TEST(ScaleOffsetTest, WiredInputWriteRunsTheBlockAndARefusedInputPassesNothingOn) {
    auto block = automation::makeRef<CScaleOffsetCtrl>();
    block->setGain(3);
    wire(*block);
    EventRecorder events(*block);
    block->setValueIn(Variant(2.0));
    EXPECT_EQ(block->valueOut().r8(), 6.0);
    EXPECT_EQ(events.count(E::kDataReady), 1);

    events.clear();
    block->setValueIn(Variant("not a number"));
    // The refused write still runs the block, because the run is what reports the error; only the
    // data event is held back, and the output keeps the 6 from before.
    EXPECT_EQ(events.count(E::kRunBlock), 1);
    EXPECT_EQ(events.count(E::kDataReady), 0) << "the old value is not passed on again";
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{automation::TYPE_E_TYPEMISMATCH}));
    EXPECT_EQ(block->valueOut().r8(), 6.0);

    events.clear();
    block->setValueIn(Variant(1.0));
    EXPECT_EQ(block->valueOut().r8(), 3.0);
    // The refusal was cleared when it was reported, so the next good input runs with code 0.
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{0}));

    // With a trigger wired the refusal waits, in the block's own words, for the next report.
    block->setInvalidProperty(CScaleOffsetCtrl::kDispControlIn);
    block->setValueIn(Variant::null());
    // The write did not run the block this time, so the refusal and its text stay stored until the
    // trigger.
    EXPECT_NE(block->refusalDetail().find("Input data is not the correct format."),
              std::string::npos);
    // Cleared before the trigger, so that the codes below belong to that run alone.
    events.clear();
    block->setControlIn(Variant(true));
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{automation::TYPE_E_TYPEMISMATCH}));
    // Reporting consumes the detail text along with the status, so a later run does not repeat it.
    EXPECT_TRUE(block->refusalDetail().empty());

    // Unwired, the same input raises 380 with message 219.
    auto direct = automation::makeRef<CScaleOffsetCtrl>();
    // Caught by hand because EXPECT_THROW checks only the type, and here the code and the help
    // context matter.
    try {
        direct->setValueIn(Variant("x"));
        FAIL() << "no error raised";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), automation::CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_EQ(e.helpContext(), 219u);
    }
}

TEST(SelectTest, PassesTheInputSelectedBySelectBAsItWasWritten) {
    auto block = automation::makeRef<CSelectCtrl>();
    wire(*block);
    EventRecorder events(*block);
    // SelectB has not been set, so A is the selected input and its array goes out as it is.
    block->setValueA(doubles({1, 2}));
    EXPECT_EQ(doublesOf(block->valueOut()), (std::vector<double>{1, 2}));
    // Writing the input that is not selected still runs the block, which puts out A again.
    block->setValueB(Variant("bypassed"));
    EXPECT_EQ(doublesOf(block->valueOut()), (std::vector<double>{1, 2}));
    block->put("SelectB", Variant(true));
    EXPECT_EQ(block->valueOut().bstr(), "bypassed");
    // One data event for each of the three writes: A, B and the switch.
    EXPECT_EQ(events.count(E::kDataReady), 3);

    // An object is refused; an input never written has nothing to pass on.
    auto fresh = automation::makeRef<CSelectCtrl>();
    wire(*fresh);
    EventRecorder freshEvents(*fresh);
    // This selects B, which has not been written: the block runs but has no value to announce.
    fresh->setSelectB(true);
    EXPECT_EQ(freshEvents.count(E::kRunBlock), 1);
    EXPECT_EQ(freshEvents.count(E::kDataReady), 0);
    // The block itself serves as the object; it is refused, so B stays empty instead of holding a
    // reference to its own block.
    fresh->setValueB(Variant(automation::Ref<automation::Dispatch>(fresh)));
    EXPECT_TRUE(fresh->valueB().isEmpty());
    // Only the last code counts, since the earlier run has already added its own to the list.
    EXPECT_EQ(freshEvents.errorCodes().back(), automation::TYPE_E_TYPEMISMATCH);
}

} // namespace
} // namespace korvex::testing
