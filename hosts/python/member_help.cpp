#include "member_help.h"

namespace korvex::python {

using namespace automation;

namespace {

const char* accessText(const MemberInfo& m) {
    switch (m.kind) {
    case MemberKind::Property: return "property";
    case MemberKind::PropertyGet: return "read-only property";
    case MemberKind::PropertyPut: return "write-only property";
    case MemberKind::Method: return "method";
    }
    return "";
}

} // namespace

std::string memberSignature(const MemberInfo& m) {
    std::string s = m.name;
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

} // namespace korvex::python
