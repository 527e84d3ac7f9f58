/*
 * Decides which enumeration, if any, a property takes, and writes the C++ class that declares them
 * all. The lookup goes from the most explicit evidence to the least and gives null when nothing
 * fits. qtEnumerationType and qtEnumerationHolder have to agree on class and enumeration names,
 * since one spells the references to what the other declares.
 */
#include "qt_enumerations.h"

#include "core/control/control_base.h"

#include <cctype>
#include <sstream>

namespace korvex::typegen {

using namespace automation;

namespace {

// Takes the identifier after the last occurrence of the phrase, stopping at the first other
// character: "enumerated types in BORDER_STYLE." yields BORDER_STYLE without the full stop.
const EnumInfo* enumerationNamedInHelp(const TypeLibrary& library, const std::string& help) {
    static const std::string phrase = "enumerated types in ";
    const std::size_t at = help.rfind(phrase);
    if (at == std::string::npos) return nullptr;
    const std::size_t start = at + phrase.size();
    std::size_t end = start;
    while (end < help.size() &&
           (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '_'))
        ++end;
    return library.findEnumeration(help.substr(start, end - start));
}

// Bool, colours and by-reference values are excluded, so help text that mentions an enumeration
// cannot turn them into one.
bool integral(const TypeDesc& t) {
    return !t.byRef && (t.base == BaseType::Short || t.base == BaseType::Long ||
                        t.base == BaseType::UnsignedChar);
}

// One line of a comment: a help string's line breaks become spaces, and it ends in no
// backslash (which would continue the comment onto the next line).
std::string oneLine(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != '\r') out += ch == '\n' ? ' ' : ch;
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

} // namespace

const EnumInfo* memberEnumeration(const TypeLibrary& library, const InterfaceInfo& owner,
                                  const MemberInfo& m) {
    if (m.isMethod() || !integral(m.type)) return nullptr;
    // An alias that names no enumeration is no failure; the search goes on with the help string.
    if (m.type.alias != nullptr)
        if (const EnumInfo* e = library.findEnumeration(m.type.alias)) return e;
    if (const EnumInfo* e = enumerationNamedInHelp(library, m.help)) return e;
    if (m.dispid == control::DISPID_BORDERSTYLE) return library.findEnumeration("BORDER_STYLE");
    const std::string& name = m.typeLibraryName();
    // The twin must have another dispid than DISPID_VALUE, so the recursion ends after one step.
    // The size test keeps a bare "_" from looking for an empty name.
    if (m.dispid == DISPID_VALUE && name.size() > 1 && name[0] == '_')
        for (const MemberInfo& twin : owner.members())
            if (twin.dispid != DISPID_VALUE && twin.typeLibraryName() == name.substr(1))
                return memberEnumeration(library, owner, twin);
    return nullptr;
}

std::string qtEnumerationType(const EnumInfo& e) {
    return "korvex::qt::Enums::" + e.name;
}

std::string qtEnumerationHolder(const TypeLibrary& library) {
    std::ostringstream out;
    out << "// The enumerations of the type library, with the library's names and values. The "
           "widgets'\n"
           "// enumerated properties take these types, so Designer offers their constants by "
           "name, QMetaEnum\n"
           "// gives names and values, and setProperty() takes a constant's name or its "
           "number. The\n"
           "// underlying type is fixed: a number the library does not name is still a value, "
           "and reaches\n"
           "// the control, which refuses or ignores it by its own rules.\n"
           "class Enums {\n    Q_GADGET\npublic:\n";
    // The map key names the enum here while qtEnumerationType uses e.name, so the two must be
    // equal.
    for (const auto& [name, e] : library.enumerations()) {
        if (!e.help.empty()) out << "    // " << oneLine(e.help) << "\n";
        out << "    enum " << name << " : std::int32_t {\n";
        for (const EnumConstant& k : e.constants) {
            out << "        " << k.name << " = " << k.value << ",";
            if (!k.help.empty()) out << " // " << oneLine(k.help);
            out << "\n";
        }
        // Q_ENUM has to follow the declaration of its enum inside the Q_GADGET class.
        out << "    };\n    Q_ENUM(" << name << ")\n";
    }
    out << "};\n\n";
    return out.str();
}

} // namespace korvex::typegen
