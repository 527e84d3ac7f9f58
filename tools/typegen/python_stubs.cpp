/*
 * Builds Python source text from the type model by string concatenation and puts it into a
 * template in place of two markers. Small helpers turn names, types and help strings into Python
 * spelling, writeClass joins them into one class per model class, and writePythonStubs collects
 * the classes, the create() overloads and the run-time interface table. Both markers are replaced
 * before the first file is written, so a template that cannot be read or lacks a marker throws
 * while the output directory is still untouched.
 */
#include "python_stubs.h"

#include "write_file.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace korvex::typegen {

using namespace automation;

namespace {

// "self" is no Python keyword, but each generated signature starts with it, so a parameter of that
// name has to be renamed as well.
const std::set<std::string>& pythonKeywords() {
    static const std::set<std::string> words = {
        "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
        "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
        "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
        "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield",    "self"};
    return words;
}

// Drops the characters that cannot stand in an identifier, then falls back to "arg" and the index
// when nothing is left or a digit leads: "2nd" at index 1 becomes arg1. A keyword gains an
// underscore, so "from" becomes from_. The index matters only for the fallback, which is why
// member and event names simply pass 0.
std::string pyName(const std::string& name, std::size_t index) {
    std::string out;
    for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') out += ch;
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])))
        out = "arg" + std::to_string(index);
    if (pythonKeywords().count(out)) out += '_';
    return out;
}

// What Python reads back (`result`) or passes in.
std::string pyType(const TypeDesc& t, const ClassModel* owner, DispId id, bool argument) {
    // Tested before the base type, so a by-reference Long is ByRef and not int.
    if (t.byRef) return "ByRef";
    switch (t.base) {
    case BaseType::Void:
        return "None";
    case BaseType::Variant:
        return "Any";
    case BaseType::Bstr:
        return "str";
    case BaseType::Short:
    case BaseType::Long:
    case BaseType::Handle:
    case BaseType::UnsignedChar:
        return "int";
    case BaseType::Float:
    case BaseType::Double:
        return "float";
    case BaseType::Bool:
        return "bool";
    case BaseType::OleColor:
        return argument ? "_Color" : "int";
    case BaseType::SafeArray:
        return "npt.NDArray[Any]";
    case BaseType::Font:
    case BaseType::Dispatch:
        // The dispid finds the class of the returned object, and the answer is the underscore
        // alias that writePythonStubs adds after the classes. Parameters pass no owner, so an
        // object parameter stays "Dispatch | None".
        if (owner) {
            auto it = owner->objectClass.find(id);
            if (it != owner->objectClass.end()) return "_" + it->second;
        }
        return "Dispatch | None";
    }
    return "Any";
}

// The result serves as the body of the def or class line written before it, so empty text still
// has to yield a statement, the "..." line.
std::string docstring(const std::string& text, const char* indent) {
    if (text.empty()) return std::string(indent) + "...\n";
    std::string body;
    // Each quote is escaped singly, so neither three quotes in a row nor one at the very end of
    // the help can close the literal early.
    for (char ch : text) {
        if (ch == '\\')
            body += "\\\\";
        else if (ch == '"')
            body += "\\\"";
        else if (ch != '\r')
            body += ch;
    }
    std::string out = std::string(indent) + "\"\"\"";
    for (char ch : body) {
        out += ch;
        if (ch == '\n') out += indent;
    }
    return out + "\"\"\"\n";
}

std::string params(const std::vector<ParamInfo>& list) {
    std::string s = "self";
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string n = pyName(list[i].name, i);
        // Python rejects a repeated parameter name, so a clash gains underscores until it is new:
        // two parameters called x become x and x_.
        while (!seen.insert(n).second)
            n += '_';
        s += ", " + n + ": " + pyType(list[i].type, nullptr, 0, true);
        if (list[i].optional) s += " = ...";
    }
    return s;
}

// The parameters as the signature of __getitem__ sees them: one index, or a tuple of them.
std::string indexType(const std::vector<ParamInfo>& list) {
    // obj[a] hands __getitem__ the bare index and obj[a, b] a tuple, so one Short gives int and
    // two give tuple[int, int]. The list must not be empty; writeClass gets here only for a
    // property that has parameters.
    if (list.size() == 1) return pyType(list[0].type, nullptr, 0, true);
    std::string s = "tuple[";
    for (std::size_t i = 0; i < list.size(); ++i)
        s += (i ? ", " : "") + pyType(list[i].type, nullptr, 0, true);
    return s + "]";
}

// A parameterised property reads as an object that is called or indexed (Graph.Plot(0),
// Graph.Plot[0]); its class is named after owner and member.
void writeIndexedProperty(std::ostringstream& out, const ClassModel& c, const MemberInfo& m,
                          const std::string& className) {
    const std::string result = pyType(m.type, &c, m.dispid, false);
    out << "class " << className << ":\n"
        << docstring(m.help.empty() ? c.name + "." + m.name : m.help, "    ")
        << "    name: str\n    dispid: int\n";
    if (m.readable())
        out << "    def __call__(" << params(m.params) << ") -> " << result << ": ...\n"
            << "    def __getitem__(self, index: " << indexType(m.params) << ") -> " << result
            << ": ...\n";
    // Reading has a call form and an index form, but writing only the index form, because Python
    // cannot assign to a call.
    if (m.writable())
        out << "    def __setitem__(self, index: " << indexType(m.params)
            << ", value: " << pyType(m.type, &c, m.dispid, true) << ") -> None: ...\n";
    out << "\n";
}

void writeClass(std::ostringstream& out, const ClassModel& c) {
    // The helper classes of parameterised properties gather here and follow the class at top
    // level. Written straight to out, they would cut the class body in two.
    std::ostringstream indexed;
    out << "class " << c.name << "(" << (c.control ? "Control" : "Dispatch") << "):\n";
    std::string help = c.help;
    if (c.control) help += (help.empty() ? "" : "\n\n") + ("ProgID \"" + c.progId + "\".");
    out << docstring(help, "    ");
    if (c.control) out << "    PROG_ID: Literal[\"" << c.progId << "\"]\n";
    for (const MemberInfo& m : c.dispatch->members()) {
        const std::string name = pyName(m.typeLibraryName(), 0);
        const std::string result = pyType(m.type, &c, m.dispid, false);
        if (m.isMethod()) {
            out << "    def " << name << "(" << params(m.params) << ") -> " << result << ":\n"
                << docstring(m.help, "        ");
            continue;
        }
        // Must precede the colour and plain cases, which would drop the parameters. For Graph.Plot
        // the property returns _Graph_Plot, and that class carries the real signature.
        if (!m.params.empty()) {
            const std::string indexClass = "_" + c.name + "_" + name;
            writeIndexedProperty(indexed, c, m, indexClass);
            out << "    @property\n    def " << name << "(self) -> " << indexClass << ":\n"
                << docstring(m.help, "        ");
            continue;
        }
        // A colour reads as its stored integer and is written from more forms: a descriptor
        // says both, where a property setter of another type would not be understood.
        if (m.type.base == BaseType::OleColor && m.writable() && m.readable()) {
            out << "    " << name << ": _ColorProperty\n" << docstring(m.help, "    ");
            continue;
        }
        // The getter is written without asking readable(), since @name.setter needs a property of
        // that name to exist already.
        out << "    @property\n    def " << name << "(self) -> " << result << ":\n"
            << docstring(m.help, "        ");
        if (m.writable())
            out << "    @" << name << ".setter\n    def " << name
                << "(self, value: " << pyType(m.type, &c, m.dispid, true) << ") -> None: ...\n";
    }
    out << "\n" << indexed.str();
    if (c.events) {
        // Protocol matches by structure, so a handler object needs the methods and not this base
        // class.
        out << "class " << c.name << "Events(Protocol):\n"
            << docstring("The events of " + c.name +
                             ": an object with these methods can be given to connect().",
                         "    ");
        for (const EventInfo& e : c.events->events())
            out << "    def " << pyName(e.name, 0) << "(" << params(e.params) << ") -> None:\n"
                << docstring(e.help, "        ");
        out << "\n";
    }
}

std::string readTemplate(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the first occurrence only. A missing marker throws, as the stub would otherwise lack a
// whole section without notice.
void replaceMarker(std::string& text, const std::string& marker, const std::string& with) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) throw std::runtime_error("the stub template lacks " + marker);
    text.replace(at, marker.size(), with);
}

} // namespace

void writePythonStubs(const TypeModel& model, const std::string& templatePath,
                      const std::string& directory) {
    std::string stub = readTemplate(templatePath);

    // Type checkers try overloads in order, so the literal ProgIDs come first and the general str
    // form, which returns a plain Control, comes last.
    std::ostringstream overloads;
    for (const ClassModel& c : model.controls)
        overloads << "    @overload\n    def create(self, prog_id: Literal[\"" << c.progId
                  << "\"], name: str = ..., stream: bytes | None = ..., bag: dict[str, Any] | "
                     "str | None = ..., position: tuple[int, int] | None = ...) -> "
                  << c.name << ": ...\n";
    overloads << "    @overload\n    def create(self, prog_id: str, name: str = ..., stream: bytes "
                 "| None = ..., bag: dict[str, Any] | str | None = ..., position: tuple[int, int] "
                 "| None = ...) -> Control: ...";
    // The inserted text brings its own four-space indent, so the marker has to start in the
    // template's first column. The last overload has no line break because the one after the
    // marker remains.
    replaceMarker(stub, "# @create-overloads@", overloads.str());

    std::ostringstream classes;
    classes << "# The classes of the type library " << TypeLibrary::kName << " "
            << TypeLibrary::kMajorVersion << "." << TypeLibrary::kMinorVersion
            << ", generated by korvex-typegen. At run time\n"
               "# isinstance(obj, korvex.Knob) tells a control or sub-object by its interface.\n\n";
    for (const ClassModel* c : model.all())
        writeClass(classes, *c);
    // Members are annotated through these names, since a member may be called like the class
    // it returns (Label.Font -> Font), which would hide the class inside the class body.
    for (const ClassModel* c : model.all())
        classes << "_" << c->name << ": TypeAlias = " << c->name << "\n";
    replaceMarker(stub, "# @classes@", classes.str());
    writeFileIfChanged(directory + "/__init__.pyi", stub);

    std::ostringstream table;
    table << "# Generated by korvex-typegen from the type library: each class's dispatch "
             "interface and ProgID.\nINTERFACES = {\n";
    // A sub-object has no ProgID to create it by, so its second entry is None.
    for (const ClassModel* c : model.all())
        table << "    \"" << c->name << "\": (\"" << c->dispatch->name() << "\", "
              << (c->control ? "\"" + c->progId + "\"" : std::string("None")) << "),\n";
    table << "}\n";
    writeFileIfChanged(directory + "/_interfaces.py", table.str());
    // The empty py.typed file is the standard marker that tells type checkers the package ships
    // its own types.
    writeFileIfChanged(directory + "/py.typed", "");
}

} // namespace korvex::typegen
