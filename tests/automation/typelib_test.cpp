/*
 * Tests the text that a type library prints and the lookups it offers. Member and event tables are
 * registered in a local library, which derives the dispatch interface, the dual interface and the
 * coclass from them and prints them as IDL. The checks search for fragments of that text, so they
 * pin the exact layout of each part but not of the whole. Printing must also be independent of
 * registration order and escape help text.
 */
#include "core/automation/member_table.h"
#include "core/automation/typelib.h"

#include <gtest/gtest.h>

namespace korvex::automation {
namespace {

// Each member exercises one printing case: a bindable property, a hidden read-only one, a property
// with a parameter, plain methods, a write-only property with a different library name, and a
// by-reference parameter. Only the table matters here, so the accessors are stubs.
class Lamp : public Dispatch {
public:
    const InterfaceInfo& interfaceInfo() const override { return table(); }
    static const InterfaceInfo& table() {
        using namespace types;
        // Modifiers such as bindable, hidden and libraryName apply to the member added just before
        // them, so their place in the chain matters. The member added as ShowControl is printed as
        // ShowCtrl for this reason.
        static const InterfaceInfo info =
            MemberTable<Lamp>("_DLamp", "Dispatch interface for a lamp")
                .property(1, "ColorOn", kOleColor, &Lamp::color, &Lamp::setColor,
                          "Lamp color when on")
                .bindable()
                .getter(2, "StatusCode", kLong, &Lamp::status, "Status code")
                .hidden()
                .property(
                    3, "PropertyValid", kBool, {{"dispidProperty", kLong}},
                    [](Lamp&, std::int32_t) { return true; }, [](Lamp&, std::int32_t, bool) {})
                .method(4, "ShowPropertyPages", kBool, {}, [](Lamp&) { return false; })
                .putter(5, "ShowControl", kBool, [](Lamp&, bool) {})
                .libraryName("ShowCtrl")
                .method(6, "Window", kVoid, {{"pfData", byRef(kFloat)}, {"lNum", kLong}},
                        [](Lamp&, float*, std::int32_t) {})
                .build();
        return info;
    }
    std::uint32_t color() const { return 0; }
    void setColor(std::uint32_t) {}
    std::int32_t status() const { return 0; }
};

TEST(TypeLibrary, PrintsASmallInterfaceInBothForms) {
    TypeLibrary lib;
    registerCoreTypes(lib);
    const EventInterfaceInfo events =
        EventTable("_DLampEvents", "Event interface for a lamp")
            .event(1, "ValidateGroup", {{"nGroup", types::kLong}}, "Indicates output is valid.")
            .build();
    // One table feeds both forms: the dispatch interface keeps the table's own name, the dual
    // interface takes the name given here, and the events become the default source of the
    // coclass.
    lib.addAutomationClass(Lamp::table(), "_DualLamp", "Dual interface for CLamp", &events,
                           {.name = "Lamp", .help = "Lamp Control"});
    const std::string text = lib.print();

    // Adjacent literals join into one fragment, and a comma starts the next, so a lost comma would
    // silently merge two fragments into one that cannot match. In the dispatch form a property
    // with a parameter cannot be a variable, so PropertyValid appears under methods as a propget
    // and propput pair with the same id. In the dual form each member returns HRESULT, and its
    // result moves to a trailing [out, retval] pointer.
    const char* expected[] = {
        "    version(4.0),\n    lcid(1033),\n    helpstring(\"Quanmet Korvex\u00ae ActiveX "
        "Controls\")",
        "library KORVEXLib\n",
        // dispatch interface: properties as variables, others as methods
        "    dispinterface _DLamp {\n        properties:\n"
        "            [id(1), bindable, requestedit, helpstring(\"Lamp color when on\")] OLE_COLOR "
        "ColorOn;\n"
        "            [id(2), hidden, helpstring(\"Status code\"), readonly] long StatusCode;\n"
        "        methods:\n"
        "            [id(3), propget] VARIANT_BOOL PropertyValid(long dispidProperty);\n"
        "            [id(3), propput] void PropertyValid(long dispidProperty, VARIANT_BOOL "
        "newValue);\n"
        "            [id(4)] VARIANT_BOOL ShowPropertyPages();\n"
        "            [id(5), propput] void ShowCtrl(VARIANT_BOOL newValue);\n"
        "            [id(6)] void Window(float* pfData, long lNum);\n",
        // dual interface: HRESULT members with [out, retval]
        "    interface _DualLamp : IDispatch {\n"
        "        [id(1), propget, bindable, requestedit, helpstring(\"Lamp color when on\")] "
        "HRESULT ColorOn([out, retval] OLE_COLOR* pVal);\n"
        "        [id(1), propput, bindable, requestedit, helpstring(\"Lamp color when on\")] "
        "HRESULT ColorOn([in] OLE_COLOR newValue);\n"
        "        [id(2), propget, hidden, helpstring(\"Status code\")] HRESULT StatusCode([out, "
        "retval] long* pVal);\n"
        "        [id(3), propget] HRESULT PropertyValid([in] long dispidProperty, [out, retval] "
        "VARIANT_BOOL* pVal);\n",
        "        [id(4)] HRESULT ShowPropertyPages([out, retval] VARIANT_BOOL* pResult);\n",
        "helpstring(\"Dual interface for CLamp\")",
        "            [id(1), helpstring(\"Indicates output is valid.\")] void ValidateGroup(long "
        "nGroup);\n",
        "    coclass Lamp {\n        [default] interface _DualLamp;\n        dispinterface "
        "_DLamp;\n"
        "        [default, source] dispinterface _DLampEvents;\n",
        "    typedef [helpstring(\"Border types for each control\")] enum {\n"
        "        [helpstring(\"No border\")] BORDER_STYLE_NONE = 0,\n",
        "        [helpstring(\"Three dimensional (picture-frame) border\")] BORDER_STYLER_3D = 4\n"
        "    } BORDER_STYLE;\n",
    };
    // The failure message carries the whole printed text, since a missing fragment alone would not
    // show what was printed instead.
    for (const char* part : expected)
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n---\n" << text;
}

TEST(TypeLibrary, OrderDoesNotDependOnRegistrationOrder) {
    // Both libraries get the same entries, b in the reverse order of a.
    TypeLibrary a, b;
    const EnumInfo x{"AXIS_POS", "Axis positions", {{"AXIS_POS_TOP", 1, "Top"}}};
    const EnumInfo y{"DIGITAL_WINDOW", "Windows", {{"DIGITAL_WINDOW_HANNING", 1, "Hanning"}}};
    const ModuleInfo m{
        "KorvexAnalysis",
        "libkorvex.so",
        "Korvex Analysis Functions",
        {{"qmShellSort", types::kLong, {{"pfData", types::byRef(types::kFloat)}}, "Sort"}}};
    a.addEnumeration(x);
    a.addEnumeration(y);
    a.addModule(m);
    b.addModule(m);
    b.addEnumeration(y);
    b.addEnumeration(x);
    // If the second registration were added instead of replacing the first, the enumeration would
    // print twice in b and the texts would differ.
    b.addEnumeration(x); // registering twice replaces
    EXPECT_EQ(a.print(), b.print());
    const std::string text = a.print();
    // Entries come out sorted by name, so AXIS_POS precedes DIGITAL_WINDOW in either library.
    EXPECT_LT(text.find("AXIS_POS"), text.find("DIGITAL_WINDOW"));
    EXPECT_NE(
        text.find(
            "[entry(\"qmShellSort\"), helpstring(\"Sort\")] long qmShellSort(float* pfData);"),
        std::string::npos)
        << text;
}

TEST(TypeLibrary, ModuleLibraryHasBorderStyle) {
    // This is the library shared by the whole module, not a local one filled by the test, so it
    // shows that the core types are registered there too.
    const EnumInfo* e = typeLibrary().findEnumeration("BORDER_STYLE");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->constants.size(), 5u);
    EXPECT_EQ(e->constants[2].name, "BORDER_STYLE_SUNKEN");
    EXPECT_EQ(e->constants[2].help, "Sunken border");
}

TEST(TypeLibrary, HelpStringsAreEscaped) {
    TypeLibrary lib;
    lib.addEnumeration({"E", "say \"hi\"\nnow", {}});
    // The printed text must hold a backslash before each quote, and a backslash followed by n in
    // place of the line break; a raw line break would split the string.
    EXPECT_NE(lib.print().find("helpstring(\"say \\\"hi\\\"\\nnow\")"), std::string::npos);
}

} // namespace
} // namespace korvex::automation
