/*
 * Checks late-bound calls on an automation object, using a small test class whose member table
 * ties DISPIDs and names to C++ accessors and lambdas. A call looks up the member, converts the
 * arguments to the declared types, runs the handler and converts what it returns or throws into a
 * result. The tests use two ways in: invoke reports failure in its result, while put throws an
 * AutomationError. Many of them then read the object's public fields to see what really reached
 * it.
 */
#include "core/automation/convert.h"
#include "core/automation/dispatch.h"
#include "core/automation/member_table.h"

#include <gtest/gtest.h>

#include <map>

namespace korvex::automation {
namespace {

// A small automation object covering every kind of member.
class Gauge : public Dispatch {
public:
    const InterfaceInfo& interfaceInfo() const override {
        using namespace types;
        // Built on the first call and then shared by all Gauge objects, which is why the handlers
        // receive the object as a parameter instead of capturing one. A modifier such as
        // libraryName applies to the member declared just before it, so reordering the chain would
        // move it to another member.
        static const InterfaceInfo info =
            MemberTable<Gauge>("_DGauge", "Dispatch interface for a test gauge")
                .property(1, "Value", kFloat, &Gauge::value, &Gauge::setValue, "The value")
                .bindable()
                .property(2, "Caption", kBstr, &Gauge::caption, &Gauge::setCaption)
                .getter(3, "Count", kLong, &Gauge::count)
                .putter(4, "Clear", kLong, [](Gauge& g, std::int32_t n) { g.count_ = -n; })
                .property(5, "PropertyValid", kBool, {{"dispidProperty", kLong}},
                          &Gauge::propertyValid, &Gauge::setPropertyValid)
                .method(6, "Scale", kVoid, {{"pfValue", byRef(kFloat)}}, &Gauge::scale)
                .method(7, "Sum", kDouble, {{"a", kDouble}, {"b", kDouble, true}},
                        [](Gauge&, std::span<Variant> args) {
                            // An omitted optional argument arrives as VT_ERROR, and reading it
                            // with r8() would throw, so it is replaced by 0 first.
                            const double b = args[1].vt() == VT_ERROR ? 0.0 : args[1].r8();
                            return Variant(args[0].r8() + b);
                        })
                .getter(8, "Info", kVariant, {{"varIndex", kVariant}},
                        [](Gauge&, const Variant& index) {
                            // The index is declared as a Variant and so arrives unconverted. The
                            // handler converts it and answers an unusable index with an empty
                            // value instead of an error.
                            auto i = toLong(index);
                            return i && *i == 1 ? Variant(std::int32_t{480}) : Variant();
                        })
                .property(9, "Color", kOleColor, &Gauge::color, &Gauge::setColor)
                .putter(10, "ShowControl", kBool, [](Gauge& g, bool v) { g.shown_ = v; })
                .hidden()
                .libraryName("ShowCtrl")
                .method(11, "Fail", kVoid, {}, [](Gauge&) { throw std::runtime_error("boom"); })
                .property(0, "_Caption", kBstr, &Gauge::caption, &Gauge::setCaption)
                .build();
        // The table gives DISPID 0 and DISPID 2 the same caption accessors, so writing the default
        // member changes Caption.
        return info;
    }

    float value() const { return value_; }
    // Throws before the assignment, so a rejected value leaves the old one in place. The 102 is
    // the help context that the caller gets back.
    void setValue(float v) {
        if (v < 0)
            throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, "Value must not be negative", 102);
        value_ = v;
    }
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c) { caption_ = c; }
    std::int32_t count() const { return count_; }
    // The map holds just the DISPIDs marked invalid, so one that was never set counts as valid.
    bool propertyValid(std::int32_t d) const { return !invalid_.count(d); }
    void setPropertyValid(std::int32_t d, bool valid) {
        if (valid)
            invalid_.erase(d);
        else
            invalid_[d] = true;
    }
    // Writes through the pointer, which is how the result gets back into the caller's Variant.
    void scale(float* pf) { *pf *= 2.0f; }
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c) { color_ = c; }

    float value_ = 1.0f;
    std::string caption_;
    std::int32_t count_ = 3;
    std::map<std::int32_t, bool> invalid_;
    std::uint32_t color_ = 0;
    bool shown_ = false;
};

class DispatchTest : public ::testing::Test {
protected:
    // GoogleTest creates a new fixture for each test, so every test starts with a value of 1 and a
    // count of 3.
    Ref<Gauge> gauge = makeRef<Gauge>();
};

TEST_F(DispatchTest, ByDispidAndByNameAnyCase) {
    Variant args[] = {Variant(2.5f)};
    EXPECT_EQ(gauge->invoke(1, InvokeKind::PropertyPut, args).hr, S_OK);
    EXPECT_FLOAT_EQ(gauge->value_, 2.5f);
    EXPECT_EQ(gauge->get("vALUE"), Variant(2.5f));
    EXPECT_EQ(gauge->idOfName("caption"), 2);
    EXPECT_EQ(gauge->idOfName("ShowCtrl"), 10); // the type library's spelling resolves too
    EXPECT_EQ(gauge->idOfName("Nothing"), std::nullopt);
}

TEST_F(DispatchTest, ArgumentsConvertAsThePlatformWould) {
    gauge->put("Value", "12.5");
    EXPECT_FLOAT_EQ(gauge->value_, 12.5f);
    gauge->put("Caption", 42);
    EXPECT_EQ(gauge->caption_, "42");
    gauge->put(0, 1.5); // default member
    EXPECT_EQ(gauge->caption_, "1.5");
    // OLE_COLOR takes the bits of a negative long (a system colour written as VT_I4).
    gauge->put("Color", static_cast<std::int32_t>(0x8000000FU));
    EXPECT_EQ(gauge->color_, 0x8000000FU);
    EXPECT_EQ(gauge->get("Color"), Variant(std::uint32_t{0x8000000FU}));
    // 2147483663 is 2^31 + 15, the same bits as 0x8000000F. It exceeds the largest signed 32-bit
    // value, so a conversion through a signed long would overflow.
    gauge->put("Color", 2147483663.0);
    EXPECT_EQ(gauge->color_, 0x8000000FU);
}

TEST_F(DispatchTest, FailuresCarryCodes) {
    struct Case {
        const char* label;
        DispId id;
        InvokeKind kind;
        std::vector<Variant> args;
        HRESULT hr;
    };
    // Argument counts and types are rejected before the handler runs. A member that exists but
    // lacks the requested access gives the same code as an unknown DISPID, and a standard
    // exception from a handler becomes DISP_E_EXCEPTION instead of escaping.
    const Case cases[] = {
        {"unknown DISPID", 99, InvokeKind::PropertyGet, {}, DISP_E_MEMBERNOTFOUND},
        {"put on read-only", 3, InvokeKind::PropertyPut, {Variant(1)}, DISP_E_MEMBERNOTFOUND},
        {"get on write-only", 4, InvokeKind::PropertyGet, {}, DISP_E_MEMBERNOTFOUND},
        {"put without value", 1, InvokeKind::PropertyPut, {}, DISP_E_BADPARAMCOUNT},
        {"get with extra argument", 1, InvokeKind::PropertyGet, {Variant(1)}, DISP_E_BADPARAMCOUNT},
        {"missing required index", 5, InvokeKind::PropertyGet, {}, DISP_E_BADPARAMCOUNT},
        {"text that is no number",
         1,
         InvokeKind::PropertyPut,
         {Variant("abc")},
         DISP_E_TYPEMISMATCH},
        {"overflowing float", 1, InvokeKind::PropertyPut, {Variant(1e300)}, DISP_E_OVERFLOW},
        {"object for a float",
         1,
         InvokeKind::PropertyPut,
         {Variant(Ref<Dispatch>())},
         DISP_E_TYPEMISMATCH},
        {"by-value for by-ref", 6, InvokeKind::Method, {Variant(1.0f)}, DISP_E_TYPEMISMATCH},
        {"other exception", 11, InvokeKind::Method, {}, DISP_E_EXCEPTION},
    };
    for (const Case& c : cases) {
        // Copied because the table is const and invoke takes arguments it may write to.
        std::vector<Variant> args = c.args;
        const InvokeResult r = gauge->invoke(c.id, c.kind, args);
        EXPECT_EQ(r.hr, c.hr) << c.label << ": " << r.description;
    }
    // Still the initial value, so none of the failed puts reached the setter's assignment.
    EXPECT_FLOAT_EQ(gauge->value_, 1.0f);
    // An unknown name has its own code, distinct from that of an unknown DISPID.
    EXPECT_EQ(gauge->invoke("nope", InvokeKind::PropertyGet, {}).hr, DISP_E_UNKNOWNNAME);
}

TEST_F(DispatchTest, AutomationErrorKeepsDescriptionAndHelpContext) {
    Variant args[] = {Variant(-1.0f)};
    const InvokeResult r = gauge->invoke(1, InvokeKind::PropertyPut, args);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(r.description, "Value must not be negative");
    EXPECT_EQ(r.helpContext, 102u);
    EXPECT_FLOAT_EQ(gauge->value_, 1.0f);
    try {
        // Goes through the same setter, but here the code, text and help context travel in the
        // exception. The integer -3 is first converted to the declared float.
        gauge->put("Value", -3);
        FAIL() << "put must throw";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_EQ(e.helpContext(), 102u);
        EXPECT_STREQ(e.what(), "Value must not be negative");
    }
}

TEST_F(DispatchTest, ParameterisedProperties) {
    EXPECT_EQ(gauge->get("PropertyValid", 6), Variant(true));
    // The index comes first and the new value last.
    gauge->put("PropertyValid", "6", false); // index converted from text
    EXPECT_EQ(gauge->get("PropertyValid", 6), Variant(false));
    EXPECT_EQ(gauge->get("PropertyValid", 7), Variant(true));
    EXPECT_EQ(gauge->get("Info", "1"), Variant(std::int32_t{480}));
    EXPECT_EQ(gauge->get("Info", "not a number"), Variant());
}

TEST_F(DispatchTest, ByReferenceParameterChangesTheCallersValue) {
    Variant caller(1.25f);
    gauge->call("Scale", Variant::byRef(caller));
    EXPECT_EQ(caller, Variant(2.5f));
    // A caller variable of another type is converted in place first.
    Variant text("3");
    gauge->call("Scale", Variant::byRef(text));
    // The text became the float 3, was doubled, and stays a float: the caller's variable does not
    // return to text.
    EXPECT_EQ(text, Variant(6.0f));
}

TEST_F(DispatchTest, OptionalParametersAndMethodResults) {
    // The integers are converted to the declared doubles, so the result is a double as well.
    EXPECT_EQ(gauge->call("Sum", 1, 2), Variant(3.0));
    EXPECT_EQ(gauge->call("Sum", "1.5"), Variant(1.5));
    // A scripting host may read a property with a method call and call a method with a get.
    EXPECT_EQ(gauge->call("Count"), Variant(std::int32_t{3}));
    EXPECT_EQ(gauge->get("Sum", 2, 2), Variant(4.0));
}

TEST_F(DispatchTest, CallerArgumentsStayUnchanged) {
    // Passed by value, so the conversion of the text to a float must happen on a copy, unlike the
    // by-reference case above.
    Variant args[] = {Variant("7")};
    ASSERT_EQ(gauge->invoke(1, InvokeKind::PropertyPut, args).hr, S_OK);
    EXPECT_EQ(args[0], Variant("7"));
}

TEST(MemberTable, RepeatedDispidIsAProgrammingError) {
    // The whole chain sits in a lambda so that the check holds whether the duplicate is detected
    // when the second getter is added or in build().
    auto build = [] {
        return MemberTable<Gauge>("_DBad", "")
            .getter(1, "A", types::kFloat, &Gauge::value)
            .getter(1, "B", types::kFloat, &Gauge::value)
            .build();
    };
    EXPECT_THROW(build(), std::logic_error);
}

} // namespace
} // namespace korvex::automation
