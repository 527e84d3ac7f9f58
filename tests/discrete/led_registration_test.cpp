/*
 * Pins what clients use to find and call the lamp control: its ProgID, the interfaces in its type
 * library and the dispatch ids of its members. Clients may keep these names and numbers, so
 * changing one can break them even though the control itself still works.
 */
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "discrete/led.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using namespace automation;

TEST(LedRegistrationTest, ProgIdCreatesALed) {
    // Lookup ignores case: the lower-case name finds the entry registered in mixed case.
    const registry::ClassInfo* info = registry::ClassTable::instance().find("korvex.ledctrl");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->progId, "KORVEX.LedCtrl");
    EXPECT_EQ(info->miscStatus, 0x00020191u);
    EXPECT_TRUE(info->insertable);
    Ref<control::ControlBase> created = registry::ClassTable::instance().create("KORVEX.LedCtrl");
    ASSERT_TRUE(created);
    EXPECT_NE(dynamic_cast<discrete::CLedCtrl*>(created.get()), nullptr);
    // An unknown ProgID gives an empty reference, not an exception.
    EXPECT_FALSE(registry::ClassTable::instance().create("KORVEX.NoSuchCtrl"));
    EXPECT_FALSE(registry::ClassTable::instance().add(*info)) << "a ProgID is taken once";
}

TEST(LedRegistrationTest, TypeLibraryHoldsTheLedAndLabelInterfaces) {
    TypeLibrary library;
    // The library starts empty, so what is found below was added by this call.
    discrete::CLedCtrl::registerTypes(library);
    for (const char* name : {"_DLed", "_DualLed", "_DLedEvents", "ILabel", "_DualLabel"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    const CoclassInfo* led = library.findCoclass("Led");
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->defaultInterface, "_DualLed");
    EXPECT_EQ(led->sourceInterface, "_DLedEvents");
    const std::string text = library.print();
    EXPECT_NE(text.find("Dual interface for CLed"), std::string::npos);
    EXPECT_NE(text.find("Dispatch interface for Korvex Led Control"), std::string::npos);
}

TEST(LedRegistrationTest, DispatchTableFollowsTheMemberTable) {
    const InterfaceInfo& info = discrete::CLedCtrl::ledInterface();
    const char* custom[] = {
        "ColorOn",   "ColorOff",          "OnLabel",       "Style",      "OffLabel", "Value",
        "ControlIn", "InvalidProperty",   "CancelBlock",   "StatusCode", "UIActive", "ShowHelp",
        "QuickHelp", "ShowPropertyPages", "PropertyValid", "OrvaneInfo"};
    // Ids follow the table order from 1, so custom[i] has id i + 1: ColorOn is 1 and OrvaneInfo
    // 16. A member inserted in the middle would shift the ids after it.
    for (int i = 0; i < 16; ++i) {
        const MemberInfo* m = info.find(DispId{i + 1});
        ASSERT_NE(m, nullptr) << i + 1;
        EXPECT_EQ(m->name, custom[i]);
    }
    // Hidden members can still be found by name; they just carry the flag.
    for (const char* hidden : {"ControlIn", "InvalidProperty", "StatusCode", "UIActive"})
        EXPECT_TRUE(info.find(std::string_view(hidden))->hidden) << hidden;
    // Stock members keep their standard ids, zero or negative, apart from the custom numbering.
    for (DispId stock : {0, -501, -513, -518, -512, -514, -504, -515, -551, -550, -552})
        EXPECT_NE(info.find(stock), nullptr) << stock;
    EXPECT_EQ(info.find(DispId{-513})->help, "Caption color");
}

} // namespace
} // namespace korvex::testing
