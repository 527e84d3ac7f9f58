/*
 * Checks the name conversion and the class model that the generators read. One test runs
 * lowerCamel over a table of names; the fixture's tests compare the result of buildTypeModel()
 * with the registered classes and follow object members to the class they return. The fixture
 * builds one model before its first test and frees it after the last, and its tests just read it,
 * so they can run in any order.
 */
#include "type_model.h"

#include "core/registry/class_table.h"

#include <gtest/gtest.h>

namespace korvex::typegen {
namespace {

TEST(TypeModelNames, LowerCamelKeepsWordsOfCapitalRuns) {
    // A run of capitals counts as one word whose last capital starts the next: "DVMValue" splits
    // as DVM and Value, "XAxis" as X and Axis. Names that begin with a lower-case letter or an
    // underscore, and the empty name, must come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Value", "value"},
        {"DVMValue", "dvmValue"},
        {"XAxis", "xAxis"},
        {"hWnd", "hWnd"},
        {"ID", "id"},
        {"LowAlarmValue", "lowAlarmValue"},
        {"_Caption", "_Caption"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(lowerCamel(name), expected) << name;
}

class TypeModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_ = new TypeModel(buildTypeModel()); }
    static void TearDownTestSuite() { delete model_; }
    static TypeModel* model_;
};
TypeModel* TypeModelTest::model_ = nullptr;

TEST_F(TypeModelTest, EveryRegisteredClassIsAControlOfTheModel) {
    // Classes are compared by index, so this fixes the model's order as well as its content. The
    // size check has to be an ASSERT, because the loop indexes controls with the registry's count.
    const auto classes = registry::ClassTable::instance().classes();
    ASSERT_EQ(model_->controls.size(), classes.size());
    for (std::size_t i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(model_->controls[i].progId, classes[i]->progId);
        EXPECT_TRUE(model_->controls[i].control);
        EXPECT_NE(model_->controls[i].dispatch, nullptr);
    }
    // The type library's lower-case class gets a C++-style wrapper name.
    const ClassModel* slider = model_->find("Slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->coclass, "slider");
}

TEST_F(TypeModelTest, ObjectMembersAreTypedByTheObjectsTheyReturn) {
    struct Case {
        const char* owner;
        const char* member;
        const char* expected;
    };
    const Case cases[] = {
        {"Led", "OnLabel", "Label"},
        {"Knob", "CircularScale", "CircularScale"},
        {"Graph", "XAxis", "Axis"},
        {"Graph", "Plot", "Plot"},
        {"Axis", "LinearScale", "LinearScale"},
        {"Label", "Font", "Font"},
        {"BarMeter", "Pointer", "Pointer"},
    };
    for (const Case& c : cases) {
        const ClassModel* owner = model_->find(c.owner);
        ASSERT_NE(owner, nullptr) << c.owner;
        // Members are looked up by their type library spelling ("XAxis", not "xAxis"); the dispid
        // found here is then the key into objectClass.
        const automation::MemberInfo* member = owner->dispatch->find(c.member);
        ASSERT_NE(member, nullptr) << c.owner << "." << c.member;
        auto found = owner->objectClass.find(member->dispid);
        ASSERT_NE(found, owner->objectClass.end()) << c.owner << "." << c.member;
        EXPECT_EQ(found->second, c.expected) << c.owner << "." << c.member;
    }
    const ClassModel* font = model_->find("Font");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->coclass.empty()); // an interface outside the library's classes
    EXPECT_NE(font->dispatch->find("Bold"), nullptr);
}

} // namespace
} // namespace korvex::typegen
