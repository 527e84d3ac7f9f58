/*
 * Turns type information into the text Python's help shows and into parameter names Python code
 * can write. A one-line signature is the common piece: a member's help adds its help string to it,
 * and an interface's help lists one for each visible member. Events are laid out separately.
 * Nothing is kept between calls.
 */
#include "member_help.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

namespace korvex::python {

using namespace automation;

namespace {

constexpr std::string_view kReservedNames[] = {
    "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
    "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield",    "self"};

// The same spelling as the stub generator's (tools/typegen).
std::string plainPythonName(const std::string& name, std::size_t index) {
    // Letters, digits and "_" stay, the rest is dropped: "Line-Width" gives "LineWidth". An empty
    // result, or one starting with a digit, is replaced: "3D" at index 1 gives "arg1". A reserved
    // word gains an underscore: "from" gives "from_".
    std::string out;
    for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') out += ch;
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])))
        out = "arg" + std::to_string(index);
    if (std::find(std::begin(kReservedNames), std::end(kReservedNames), out) !=
        std::end(kReservedNames))
        out += '_';
    return out;
}

const char* accessText(const MemberInfo& m) {
    switch (m.kind) {
    case MemberKind::Property:
        return "property";
    case MemberKind::PropertyGet:
        return "read-only property";
    case MemberKind::PropertyPut:
        return "write-only property";
    case MemberKind::Method:
        return "method";
    }
    return "";
}

} // namespace

std::string memberSignature(const MemberInfo& m) {
    std::string s = m.name;
    // A method shows its parentheses even when empty; a property shows them only when it takes
    // parameters.
    if (m.isMethod() || !m.params.empty()) {
        s += "(";
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            if (i) s += ", ";
            if (m.params[i].optional) s += "[optional] ";
            s += m.params[i].type.idlName() + " " + m.params[i].name;
        }
        s += ")";
    }
    s += " -> " + m.type.idlName() + "  [" + accessText(m) + "]";
    return s;
}

std::string memberDoc(const MemberInfo& m) {
    std::string s = memberSignature(m);
    if (!m.help.empty()) s += "\n    " + m.help;
    return s;
}

std::string interfaceDoc(const InterfaceInfo& info) {
    std::string s = info.name().empty() ? std::string("Automation object") : info.name();
    if (!info.help().empty()) s += ": " + info.help();
    s += "\n";
    // Goes over the members twice, properties first. The heading is written with the first visible
    // member of its group, so an empty group leaves none.
    for (bool methods : {false, true}) {
        bool heading = false;
        for (const MemberInfo& m : info.members()) {
            if (m.hidden || m.isMethod() != methods) continue;
            if (!heading) {
                s += methods ? "\nMethods:\n" : "\nProperties:\n";
                heading = true;
            }
            s += "  " + memberSignature(m) + "\n";
            if (!m.help.empty()) s += "      " + m.help + "\n";
        }
    }
    return s;
}

std::string eventsDoc(const EventInterfaceInfo& events) {
    std::string s = "\nEvents (connect(handler), or on(name, callback)):\n";
    for (const EventInfo& e : events.events()) {
        s += "  " + e.name + "(";
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            if (i) s += ", ";
            s += e.params[i].type.idlName() + " " + e.params[i].name;
        }
        s += ")\n";
        if (!e.help.empty()) s += "      " + e.help + "\n";
    }
    return s;
}

std::string pythonParamName(const std::vector<ParamInfo>& params, std::size_t index) {
    std::set<std::string> seen;
    std::string name;
    // Names every parameter up to the index, because a clash depends on the earlier ones: "x",
    // "x", "x" become "x", "x_", "x__". An index past the end gives the last parameter's name, and
    // an empty list gives an empty string.
    for (std::size_t i = 0; i <= index && i < params.size(); ++i) {
        name = plainPythonName(params[i].name, i);
        while (!seen.insert(name).second)
            name += '_';
    }
    return name;
}

} // namespace korvex::python
