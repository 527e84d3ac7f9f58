/*
 * Checks reading and writing properties through a textual path, and the texts of the string table.
 * A path is split into steps, each of which may carry arguments in brackets; every step but the
 * last leads to a sub-object, and the last one is read or written, with text converted to the
 * property's type. Errors come back in the result's hr and are not thrown.
 */
#include "core/control/property_path.h"
#include "resources/string_table.h"

#include "test_controls.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

TEST(PropertyPathTest, DottedNamesReachSubObjectsAndValuesConvert) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    EXPECT_TRUE(control::putPropertyPath(*c, "Level", Variant("12")).ok());
    EXPECT_EQ(c->level(), 12);
    EXPECT_TRUE(control::putPropertyPath(*c, "Font.Size", Variant("14")).ok());
    EXPECT_EQ(c->fontHolder().description().sizePoints, 14.0);
    // Steps are matched without regard to case; Arial is the name a new control's font starts
    // with.
    EXPECT_EQ(control::getPropertyPath(*c, "font.name").value.bstr(), "Arial");
}

TEST(PropertyPathTest, IndexedStepsPassTheirArguments) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    // The default width from TestBlock::testClass, in twips and not in pixels.
    EXPECT_EQ(control::getPropertyPath(*c, "OrvaneInfo(1)").value.i4(), 2025);
    // The text "1" is converted to true, and the write switches wired mode on.
    EXPECT_TRUE(control::putPropertyPath(*c, "OrvaneInfo(6)", Variant("1")).ok());
    EXPECT_TRUE(control::getPropertyPath(*c, "OrvaneInfo(6)").value.boolean());
    EXPECT_TRUE(c->wiredMode());
    EXPECT_TRUE(control::getPropertyPath(*c, "Font.Name").ok());
    EXPECT_EQ(control::getPropertyPath(*c, "OrvaneInfo(x)").value.vt(), VT_EMPTY);
}

TEST(PropertyPathTest, FailuresCarryTheAutomationError) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    struct Case {
        const char* path;
        const char* value;
        HRESULT expected;
    };
    // Level is a number, so there is nothing for ".Text" to step into; "Font." ends in an empty
    // name, which no member has. "-1" converts well and is turned down later, by setLevel.
    const Case cases[] = {
        {"NoSuch", "1", DISP_E_UNKNOWNNAME},         {"Level", "abc", DISP_E_TYPEMISMATCH},
        {"Level.Text", "1", DISP_E_TYPEMISMATCH},    {"Font.", "1", DISP_E_UNKNOWNNAME},
        {"Level", "-1", CTL_E_INVALIDPROPERTYVALUE},
    };
    for (const Case& k : cases)
        EXPECT_EQ(control::putPropertyPath(*c, k.path, Variant(k.value)).hr, k.expected) << k.path;
}

TEST(StringTableTest, MessagesKeepTheirExactTexts) {
    // Spaces before a line break or at the end of a text are part of it and must survive edits to
    // the table.
    EXPECT_EQ(resources::loadString(100),
              "Led shape must be one of these\n0 (round) \n1 (rectangle)");
    EXPECT_EQ(resources::loadString(219), "Input data is not the correct format. ");
    EXPECT_EQ(resources::loadString(54), "4 - Three D");
    EXPECT_EQ(resources::loadString(61), "Rectangle");
    EXPECT_EQ(resources::loadString(1), "Korvex\u00ae Led Control (Quanmet Inc.)");
    // findString tells an absent id apart by returning no value.
    EXPECT_FALSE(resources::findString(122).has_value());
}

} // namespace
} // namespace korvex::testing
