#include "cpp_wrappers.h"

#include <cctype>
#include <set>
#include <sstream>

namespace korvex::typegen {

using namespace automation;

namespace {

const std::set<std::string>& cppKeywords() {
    static const std::set<std::string> words = {
        "alignas",   "alignof",   "and",      "asm",      "auto",      "bool",      "break",
        "case",      "catch",     "char",     "class",    "concept",   "const",     "consteval",
        "constexpr", "constinit", "continue", "co_await", "co_return", "co_yield",  "decltype",
        "default",   "delete",    "do",       "double",   "else",      "enum",      "explicit",
        "export",    "extern",    "false",    "float",    "for",       "friend",    "goto",
        "if",        "inline",    "int",      "long",     "mutable",   "namespace", "new",
        "noexcept",  "not",       "nullptr",  "operator", "or",        "private",   "protected",
        "public",    "register",  "requires", "return",   "short",     "signed",    "sizeof",
        "static",    "struct",    "switch",   "template", "this",      "throw",     "true",
        "try",       "typedef",   "typeid",   "typename", "union",     "unsigned",  "using",
        "virtual",   "void",      "volatile", "while",    "xor"};
    return words;
}

// Names of the handle classes that a generated member must not hide.
const std::set<std::string>& baseNames() {
    static const std::set<std::string> names = {
        "get",           "put",        "call",         "invoke", "dispatch",   "ref",
        "interfaceName", "control",    "container",    "name",   "render",     "savePng",
        "connect",       "disconnect", "connectEvent", "create", "objectFrom", "progId"};
    return names;
}

std::string safeParam(const std::string& name, std::size_t index) {
    std::string out;
    for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') out += ch;
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])))
        out = "arg" + std::to_string(index);
    if (cppKeywords().count(out) || out == "args" || out == "handler" || out == "result" ||
        out == "detail" || out == "automation")
        out += '_';
    return out;
}

// Picks each member's C++ name once per class: the usual spelling, else the type library's,
// else with underscores appended.
class Names {
public:
    std::string take(const std::string& preferred, const std::string& fallback) {
        for (std::string candidate : {preferred, fallback}) {
            if (!cppKeywords().count(candidate) && !baseNames().count(candidate) &&
                used_.insert(candidate).second)
                return candidate;
        }
        std::string candidate = preferred + "_";
        while (!used_.insert(candidate).second)
            candidate += "_";
        return candidate;
    }

private:
    std::set<std::string> used_;
};

struct Writer {
    const TypeModel& model;
    std::ostringstream decl; // class bodies
    std::ostringstream defs; // member definitions

    std::string valueType(const TypeDesc& t, const ClassModel* owner, DispId id) const {
        switch (t.base) {
        case BaseType::Void:
            return "void";
        case BaseType::Variant:
            return "Variant";
        case BaseType::Bstr:
            return "std::string";
        case BaseType::Short:
            return "std::int16_t";
        case BaseType::Long:
        case BaseType::Handle:
            return "std::int32_t";
        case BaseType::Float:
            return "float";
        case BaseType::Double:
            return "double";
        case BaseType::Bool:
            return "bool";
        case BaseType::OleColor:
            return "Color";
        case BaseType::UnsignedChar:
            return "std::uint8_t";
        case BaseType::SafeArray:
            return "SafeArray";
        case BaseType::Font:
        case BaseType::Dispatch:
            if (owner) {
                auto it = owner->objectClass.find(id);
                if (it != owner->objectClass.end()) return it->second;
            }
            return "Object";
        }
        return "Variant";
    }
    bool isObject(const TypeDesc& t) const {
        return t.base == BaseType::Font || t.base == BaseType::Dispatch;
    }
    std::string paramType(const ParamInfo& p) const {
        const std::string v = valueType(p.type, nullptr, 0);
        if (p.type.byRef) return v + "&";
        if (isObject(p.type)) return "const Object&";
        if (v == "Variant" || v == "std::string" || v == "SafeArray") return "const " + v + "&";
        return v;
    }
    static std::string comment(const std::string& text, const char* indent) {
        if (text.empty()) return {};
        std::string out = std::string(indent) + "// ";
        for (char ch : text) {
            if (ch == '\n')
                out += std::string("\n") + indent + "// ";
            else if (ch != '\r')
                out += ch;
        }
        return out + "\n";
    }

    // The argument array of a call; by-reference parameters go through holders.
    void writeArguments(const std::vector<ParamInfo>& params, const std::vector<std::string>& names,
                        const std::string& extra) {
        const std::size_t n = params.size() + (extra.empty() ? 0 : 1);
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].type.byRef)
                defs << "    Variant held" << i << " = detail::toVariant(" << names[i] << ");\n";
        defs << "    std::array<Variant, " << n << "> args{";
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (i) defs << ", ";
            if (params[i].type.byRef)
                defs << "Variant::byRef(held" << i << ")";
            else
                defs << "detail::toVariant(" << names[i] << ")";
        }
        if (!extra.empty())
            defs << (params.empty() ? "" : ", ") << "detail::toVariant(" << extra << ")";
        defs << "};\n";
    }
    void writeReadBack(const std::vector<ParamInfo>& params,
                       const std::vector<std::string>& names) {
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].type.byRef)
                defs << "    " << names[i] << " = detail::fromVariant<"
                     << valueType(params[i].type, nullptr, 0) << ">(held" << i << ");\n";
    }
    std::string resultOf(const std::string& type, const std::string& expr) const {
        if (type == "void") return "    " + expr + ";\n";
        if (type == "Object" || model.find(type))
            return "    return objectFrom<" + type + ">(" + expr + ");\n";
        return "    return detail::fromVariant<" + type + ">(" + expr + ");\n";
    }

    std::vector<std::string> paramNames(const std::vector<ParamInfo>& params) const {
        std::vector<std::string> names;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < params.size(); ++i) {
            std::string n = safeParam(params[i].name, i);
            while (!seen.insert(n).second)
                n += '_';
            names.push_back(n);
        }
        return names;
    }
    std::string signature(const std::vector<ParamInfo>& params,
                          const std::vector<std::string>& names) const {
        std::string s;
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (i) s += ", ";
            s += paramType(params[i]) + " " + names[i];
        }
        return s;
    }

    // A member's name as a C++ word: "_Caption" (a hidden default member) becomes
    // "DefaultCaption", since a leading underscore and a capital make a reserved name.
    static std::string wordOf(const MemberInfo& m) {
        const std::string& name = m.typeLibraryName();
        const std::size_t start = name.find_first_not_of('_');
        if (start == 0 || start == std::string::npos) return name;
        return "Default" + upperFirst(name.substr(start));
    }

    void writeMember(const ClassModel& c, const MemberInfo& m, Names& names) {
        const std::string word = wordOf(m);
        const std::string type = valueType(m.type, &c, m.dispid);
        const std::vector<std::string> pnames = paramNames(m.params);
        const std::string params = signature(m.params, pnames);
        const std::string id = std::to_string(m.dispid);
        const std::string help = comment(
            m.hidden ? (m.help.empty() ? "(hidden)" : m.help + " (hidden)") : m.help, "    ");
        if (m.isMethod()) {
            const std::string name = names.take(lowerCamel(word), word);
            decl << help << "    " << type << " " << name << "(" << params << ");\n";
            defs << "inline " << type << " " << c.name << "::" << name << "(" << params << ") {\n";
            writeArguments(m.params, pnames, "");
            defs << "    " << (type == "void" ? "" : "Variant result = ") << "invoke(" << id
                 << ", automation::InvokeKind::Method, args);\n";
            writeReadBack(m.params, pnames);
            if (type != "void") defs << resultOf(type, "result");
            defs << "}\n\n";
            return;
        }
        if (m.readable()) {
            const std::string name = names.take(lowerCamel(word), word);
            decl << help << "    " << type << " " << name << "(" << params << ") const;\n";
            defs << "inline " << type << " " << c.name << "::" << name << "(" << params
                 << ") const {\n";
            writeArguments(m.params, pnames, "");
            defs << "    Variant result = invoke(" << id
                 << ", automation::InvokeKind::PropertyGet, args);\n";
            writeReadBack(m.params, pnames);
            defs << resultOf(type, "result") << "}\n";
        }
        if (m.writable()) {
            const std::string name = names.take("set" + upperFirst(word), "Set" + word);
            std::string valueName = "value";
            for (const std::string& p : pnames)
                if (p == valueName) valueName = "newValue";
            const std::string valueParam =
                (isObject(m.type) ? std::string("const Object&")
                 : (type == "Variant" || type == "std::string" || type == "SafeArray")
                     ? "const " + type + "&"
                     : type) +
                " " + valueName;
            const std::string all = params.empty() ? valueParam : params + ", " + valueParam;
            if (!m.readable()) decl << help;
            decl << "    void " << name << "(" << all << ");\n";
            defs << "inline void " << c.name << "::" << name << "(" << all << ") {\n";
            writeArguments(m.params, pnames, valueName);
            defs << "    invoke(" << id << ", automation::InvokeKind::PropertyPut, args);\n";
            writeReadBack(m.params, pnames);
            defs << "}\n";
        }
        defs << "\n";
    }

    void writeEvent(const ClassModel& c, const EventInfo& e, Names& names) {
        const std::string name = names.take("on" + upperFirst(e.name), "On" + e.name);
        const std::vector<std::string> pnames = paramNames(e.params);
        std::string handlerSig;
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            if (i) handlerSig += ", ";
            const std::string v = valueType(e.params[i].type, nullptr, 0);
            handlerSig += (e.params[i].type.byRef ? v + "&" : v) + " " + pnames[i];
        }
        decl << comment(e.help.empty() ? "The " + e.name + " event." : e.help, "    ")
             << "    EventCookie " << name << "(std::function<void(" << handlerSig
             << ")> handler) const;\n";
        defs << "inline EventCookie " << c.name << "::" << name << "(std::function<void("
             << handlerSig << ")> handler) const {\n"
             << "    return connectEvent(" << e.dispid
             << ", [handler = std::move(handler)](std::span<Variant> args) {\n"
             << "        detail::requireArguments(args, " << e.params.size() << ");\n";
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            const std::string v = valueType(e.params[i].type, nullptr, 0);
            if (e.params[i].type.byRef)
                defs << "        detail::InOut<" << v << "> a" << i << "(args[" << i << "]);\n";
            else
                defs << "        " << v << " a" << i << " = detail::argumentAs<" << v << ">(args["
                     << i << "]);\n";
        }
        defs << "        handler(";
        for (std::size_t i = 0; i < e.params.size(); ++i)
            defs << (i ? ", " : "") << "a" << i << (e.params[i].type.byRef ? ".value" : "");
        defs << ");\n";
        for (std::size_t i = 0; i < e.params.size(); ++i)
            if (e.params[i].type.byRef) defs << "        a" << i << ".commit();\n";
        defs << "    });\n}\n\n";
    }

    void writeClass(const ClassModel& c) {
        Names names;
        decl << comment(c.help, "");
        if (c.control) {
            decl << "// ProgID \"" << c.progId << "\" (" << c.className << ").\n";
            decl << "class " << c.name << " : public Control {\npublic:\n"
                 << "    static constexpr const char* progId = \"" << c.progId << "\";\n"
                 << "    // A new " << c.name
                 << " in `container` (a container of its own when none is given), started from\n"
                 << "    // its reset values.\n"
                 << "    explicit " << c.name
                 << "(const Container& container = Container(), std::string name = {})\n"
                 << "        : Control(create(progId), container, std::move(name)) {}\n\n";
        } else {
            decl << "// Interface \"" << c.dispatch->name() << "\"";
            if (!c.reachedFrom.empty()) {
                decl << "; reached through ";
                for (std::size_t i = 0; i < c.reachedFrom.size(); ++i)
                    decl << (i ? ", " : "") << c.reachedFrom[i];
            }
            decl << ".\n";
            decl << "class " << c.name << " : public Object {\npublic:\n"
                 << "    " << c.name << "() = default;\n"
                 << "    explicit " << c.name
                 << "(automation::Ref<automation::Dispatch> object) : Object(std::move(object)) "
                    "{}\n\n";
        }
        defs << "// " << c.name << "\n\n";
        for (const MemberInfo& m : c.dispatch->members())
            writeMember(c, m, names);
        if (c.events) {
            decl << "\n    // Events: each call connects one handler and returns its cookie for "
                    "disconnect().\n";
            for (const EventInfo& e : c.events->events())
                writeEvent(c, e, names);
        }
        decl << "};\n\n";
    }
};

} // namespace

std::string cppWrappers(const TypeModel& model) {
    Writer w{model, {}, {}};
    for (const ClassModel* c : model.all())
        w.writeClass(*c);

    std::ostringstream out;
    out << "#pragma once\n"
           "// Typed wrappers of every Korvex control and sub-object, generated from the type "
           "library\n"
           "// "
        << TypeLibrary::kName << " " << TypeLibrary::kMajorVersion << "."
        << TypeLibrary::kMinorVersion
        << " by korvex-typegen. Do not edit: change the member tables and rebuild.\n"
           "//\n"
           "// Properties read as name() and write as setName(value); methods keep their names in\n"
           "// lower camel case; events connect typed handlers with onEventName(handler). Calls "
           "go by\n"
           "// DISPID through the dispatch interface and throw korvex::AutomationError.\n\n"
           "#include <korvex/object.h>\n\n"
           "namespace korvex {\n\n";
    for (const auto& [name, e] : model.library->enumerations()) {
        out << Writer::comment(e.help, "") << "enum " << name << " : std::int32_t {\n";
        for (const EnumConstant& k : e.constants)
            out << "    " << k.name << " = " << k.value << ",\n";
        out << "};\n\n";
    }
    for (const ClassModel* c : model.all())
        out << "class " << c->name << ";\n";
    out << "\n" << w.decl.str() << w.defs.str() << "} // namespace korvex\n";
    return out.str();
}

} // namespace korvex::typegen
