/*
 * Registers the scale object types in a type library and checks that each listed name has a
 * dispatch interface, a dual interface and a class entry whose default is the dual one. It then
 * searches the printed library for selected help texts and names.
 */
#include "objects/objects_typelib.h"

#include "core/automation/typelib.h"

#include <gtest/gtest.h>

namespace korvex::objects {
namespace {

TEST(ScaleObjectTypes, EveryObjectHasItsDispatchDualAndClassEntries) {
    automation::TypeLibrary library;
    registerScaleObjectTypes(library);
    registerScaleObjectTypes(library); // harmless twice
    for (const char* name : {"LinearScale", "CircularScale", "MajorTick", "MinorTick", "Pointer"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(library.hasInterface(std::string("I") + name));
        EXPECT_TRUE(library.hasInterface(std::string("_Dual") + name));
        const auto* coclass = library.findCoclass(name);
        // Stops before the null pointer would be dereferenced below.
        ASSERT_NE(coclass, nullptr);
        EXPECT_EQ(coclass->defaultInterface, std::string("_Dual") + name);
        EXPECT_FALSE(coclass->control);
        EXPECT_TRUE(coclass->noncreatable);
    }
    // The search proves only that each text occurs somewhere in the output, not under which type.
    const std::string text = library.print();
    for (const char* expected :
         {"Dual interface for CLinearScale", "Circular scale used in CKnob and CAnalogMeter",
          "SetAll", "fHighAlarmValue",
          "Returns the text of the label at the major tick specified by sIndex", "_NumOfTicks",
          "_Direction"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

} // namespace
} // namespace korvex::objects
