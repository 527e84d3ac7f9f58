#include "qt_widgets.h"

#include "core/control/control_base.h"
#include "qt_enumerations.h"

#include <cctype>
#include <set>
#include <sstream>

namespace korvex::typegen {

using namespace automation;

namespace {

// Members of QObject, QWidget, QPaintDevice and ControlWidget (and their Q_PROPERTYs) that a
// generated member must not hide.
const std::set<std::string>& reservedNames() {
    static const std::set<std::string> names = {
        // QObject
        "blockSignals", "children", "connect", "deleteLater", "destroyed", "disconnect",
        "dumpObjectInfo", "dumpObjectTree", "dynamicPropertyNames", "event", "eventFilter",
        "findChild", "findChildren", "inherits", "installEventFilter", "isSignalConnected",
        "isWidgetType", "isWindowType", "killTimer", "metaObject", "moveToThread", "objectName",
        "objectNameChanged", "parent", "property", "receivers", "removeEventFilter", "sender",
        "senderSignalIndex", "setObjectName", "setParent", "setProperty", "signalsBlocked",
        "startTimer", "thread", "timerEvent", "tr", "customEvent", "childEvent",
        // QPaintDevice
        "colorCount", "depth", "devType", "devicePixelRatio", "devicePixelRatioF", "height",
        "heightMM", "logicalDpiX", "logicalDpiY", "paintEngine", "paintingActive", "physicalDpiX",
        "physicalDpiY", "width", "widthMM", "metric",
        // QWidget
        "acceptDrops", "accessibleDescription", "accessibleName", "actions", "activateWindow",
        "addAction", "addActions", "adjustSize", "autoFillBackground", "backgroundRole",
        "backingStore", "baseSize", "childAt", "childrenRect", "childrenRegion", "clearFocus",
        "clearMask", "close", "contentsMargins", "contentsRect", "contextMenuPolicy", "create",
        "createWinId", "cursor", "customContextMenuRequested", "destroy", "effectiveWinId",
        "enabled", "ensurePolished", "focus", "focusNextChild", "focusPolicy", "focusPreviousChild",
        "focusProxy", "focusWidget", "font", "fontInfo", "fontMetrics", "foregroundRole",
        "frameGeometry", "frameSize", "fullScreen", "geometry", "grab", "grabGesture",
        "grabKeyboard", "grabMouse", "grabShortcut", "graphicsEffect", "graphicsProxyWidget",
        "hasFocus", "hasHeightForWidth", "hasMouseTracking", "hasTabletTracking", "heightForWidth",
        "hide", "inputMethodHints", "inputMethodQuery", "insertAction", "insertActions",
        "isActiveWindow", "isAncestorOf", "isEnabled", "isEnabledTo", "isFullScreen", "isHidden",
        "isLeftToRight", "isMaximized", "isMinimized", "isModal", "isRightToLeft", "isTopLevel",
        "isVisible", "isVisibleTo", "isWindow", "isWindowModified", "keyboardGrabber", "layout",
        "layoutDirection", "locale", "lower", "mapFrom", "mapFromGlobal", "mapFromParent", "mapTo",
        "mapToGlobal", "mapToParent", "mask", "maximized", "maximumHeight", "maximumSize",
        "maximumWidth", "minimized", "minimumHeight", "minimumSize", "minimumSizeHint",
        "minimumWidth", "modal", "mouseGrabber", "mouseTracking", "move", "nativeParentWidget",
        "nextInFocusChain", "normalGeometry", "overrideWindowFlags", "overrideWindowState",
        "palette", "parentWidget", "pos", "previousInFocusChain", "raise", "rect",
        "releaseKeyboard", "releaseMouse", "releaseShortcut", "removeAction", "render", "repaint",
        "resize", "restoreGeometry", "saveGeometry", "screen", "scroll", "setAcceptDrops",
        "setAttribute", "setAutoFillBackground", "setBackgroundRole", "setBaseSize",
        "setContentsMargins", "setContextMenuPolicy", "setCursor", "setDisabled", "setEnabled",
        "setFixedHeight", "setFixedSize", "setFixedWidth", "setFocus", "setFocusPolicy",
        "setFocusProxy", "setFont", "setForegroundRole", "setGeometry", "setGraphicsEffect",
        "setHidden", "setLayout", "setLayoutDirection", "setLocale", "setMask", "setMaximumHeight",
        "setMaximumSize", "setMaximumWidth", "setMinimumHeight", "setMinimumSize",
        "setMinimumWidth", "setMouseTracking", "setPalette", "setScreen", "setSizeIncrement",
        "setSizePolicy", "setStatusTip", "setStyle", "setStyleSheet", "setTabOrder", "setToolTip",
        "setUpdatesEnabled", "setVisible", "setWhatsThis", "setWindowTitle", "show",
        "showFullScreen", "showMaximized", "showMinimized", "showNormal", "size", "sizeHint",
        "sizeIncrement", "sizePolicy", "stackUnder", "statusTip", "style", "styleSheet",
        "testAttribute", "toolTip", "underMouse", "unsetCursor", "update", "updateGeometry",
        "updatesEnabled", "visible", "visibleRegion", "whatsThis", "winId", "window", "windowFlags",
        "windowHandle", "windowIcon", "windowModality", "windowOpacity", "windowRole",
        "windowState", "windowTitle", "x", "y",
        // ControlWidget and TypedControl
        "adopt", "control", "controlEvent", "controlEventFired", "edited", "errorString", "fromBag",
        "fromStream", "get", "helpRequested", "invoke", "isValid", "presentSoon", "presented",
        "progId", "put", "refused", "saveBag", "saveStream", "setDisplayName", "setErrorString",
        "setUserMode", "showPropertyPages", "userMode", "read", "write", "call", "readObject",
        "pointerValue", "setPointerValue", "toBool", "toInt", "toDouble", "toString", "toColor",
        "toVariant", "colorValue", "textValue", "variantValue", "writeBack", "changeEvent",
        "syncValue", "kProgId"};
    return names;
}

bool isCppKeyword(const std::string& word) {
    static const std::set<std::string> words = {
        "and",      "auto",     "bool",    "break",  "case",     "catch",  "char",    "class",
        "const",    "continue", "default", "delete", "do",       "double", "else",    "enum",
        "explicit", "export",   "false",   "float",  "for",      "friend", "goto",    "if",
        "inline",   "int",      "long",    "new",    "not",      "or",     "private", "protected",
        "public",   "return",   "short",   "signed", "signals",  "slots",  "static",  "struct",
        "switch",   "template", "this",    "throw",  "true",     "try",    "typedef", "union",
        "unsigned", "using",    "virtual", "void",   "volatile", "while",  "emit"};
    return words.count(word) != 0;
}

// One name per member of a class; a property's name and its setter are taken together.
class Names {
public:
    bool free(const std::string& n) const {
        return !isCppKeyword(n) && !reservedNames().count(n) && !used_.count(n);
    }
    void reserve(const std::string& n) { used_.insert(n); }
    std::string take(const std::string& preferred, const std::string& word) {
        for (const std::string& c : {preferred, "control" + word})
            if (free(c)) return reserve(c), c;
        std::string c = preferred + "_";
        while (!free(c))
            c += "_";
        reserve(c);
        return c;
    }
    // A property and its setter "set" + Name, as uic calls it.
    std::string takeProperty(const std::string& preferred, const std::string& word, bool writable) {
        for (const std::string& c : {preferred, "control" + word})
            if (free(c) && (!writable || free("set" + upperFirst(c)))) {
                reserve(c);
                if (writable) reserve("set" + upperFirst(c));
                return c;
            }
        std::string c = preferred + "Property";
        while (!free(c) || (writable && !free("set" + upperFirst(c))))
            c += "_";
        reserve(c);
        if (writable) reserve("set" + upperFirst(c));
        return c;
    }

private:
    std::set<std::string> used_;
};

enum class Kind { Void, Bool, Int, Enum, Double, String, Color, Font, Variant, Object };

struct QtType {
    Kind kind = Kind::Void;
    std::string cpp; // "double", "QColor", "::korvex::Pointer"

    bool byConstRef() const {
        return kind == Kind::String || kind == Kind::Color || kind == Kind::Font ||
               kind == Kind::Variant || kind == Kind::Object;
    }
    std::string param() const { return byConstRef() ? "const " + cpp + "&" : cpp; }
    // moc can carry it in a signal or slot.
    bool metaType() const { return kind != Kind::Object; }
};

QtType qtType(const TypeDesc& t, const ClassModel* owner, DispId id) {
    switch (t.base) {
    case BaseType::Void:
        return {Kind::Void, "void"};
    case BaseType::Variant:
        if (t.alias != nullptr && std::string(t.alias) == "VARIANT_BOOL")
            return {Kind::Bool, "bool"};
        return {Kind::Variant, "QVariant"};
    case BaseType::SafeArray:
        return {Kind::Variant, "QVariant"};
    case BaseType::Bstr:
        return {Kind::String, "QString"};
    case BaseType::Short:
    case BaseType::Long:
    case BaseType::Handle:
    case BaseType::UnsignedChar:
        return {Kind::Int, "int"};
    case BaseType::Float:
    case BaseType::Double:
        return {Kind::Double, "double"};
    case BaseType::Bool:
        return {Kind::Bool, "bool"};
    case BaseType::OleColor:
        return {Kind::Color, "QColor"};
    case BaseType::Font:
        if (owner == nullptr) return {Kind::Font, "QFont"};
        [[fallthrough]];
    case BaseType::Dispatch:
        if (owner != nullptr) {
            auto it = owner->objectClass.find(id);
            if (it != owner->objectClass.end()) return {Kind::Object, "::korvex::" + it->second};
        }
        return {Kind::Object, "::korvex::Object"};
    }
    return {Kind::Variant, "QVariant"};
}

// A Qt value as the automation argument the member converts.
std::string toAutomation(const QtType& t, const std::string& name) {
    switch (t.kind) {
    case Kind::Bool:
    case Kind::Double:
        return "automation::Variant(" + name + ")";
    case Kind::Int:
    case Kind::Enum:
        return "automation::Variant(static_cast<std::int32_t>(" + name + "))";
    case Kind::String:
        return "textValue(" + name + ")";
    case Kind::Color:
        return "colorValue(" + name + ")";
    case Kind::Font:
        return "variantValue(QVariant(" + name + "))";
    case Kind::Object:
        return "automation::Variant(" + name + ".ref())";
    default:
        return "variantValue(" + name + ")";
    }
}

// An automation value as the Qt type.
std::string fromAutomation(const QtType& t, const std::string& expr) {
    switch (t.kind) {
    case Kind::Bool:
        return "toBool(" + expr + ")";
    case Kind::Int:
        return "toInt(" + expr + ")";
    case Kind::Enum:
        return "static_cast<" + t.cpp + ">(toInt(" + expr + "))";
    case Kind::Double:
        return "toDouble(" + expr + ")";
    case Kind::String:
        return "toString(" + expr + ")";
    case Kind::Color:
        return "toColor(" + expr + ")";
    case Kind::Font:
        return "toFont(" + expr + ")";
    case Kind::Object:
        return "objectFrom<" + t.cpp + ">(" + expr + ")";
    default:
        return "toVariant(" + expr + ")";
    }
}

std::string comment(const std::string& text, const char* indent) {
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

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (ch == '\n') {
            out += "\\n";
            continue;
        }
        out += ch;
    }
    return out + "\"";
}

std::string paramName(const std::string& name, std::size_t index, std::set<std::string>& seen) {
    std::string out;
    for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') out += ch;
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])))
        out = "arg" + std::to_string(index);
    if (isCppKeyword(out) || out == "value" || out == "args" || out == "name") out += '_';
    while (!seen.insert(out).second)
        out += '_';
    return out;
}

// "_Caption" (a hidden default member) becomes "DefaultCaption".
std::string wordOf(const MemberInfo& m) {
    const std::string& name = m.typeLibraryName();
    const std::size_t start = name.find_first_not_of('_');
    if (start == 0 || start == std::string::npos) return name;
    return "Default" + upperFirst(name.substr(start));
}

struct ClassWriter {
    const ClassModel& c;
    const TypeLibrary& library;
    Names names;
    std::ostringstream properties; // Q_PROPERTY lines
    std::ostringstream getters;    // public:
    std::ostringstream slots;      // public slots:
    std::ostringstream plain;      // public: (members moc cannot carry)
    std::ostringstream signalDecls;
    std::ostringstream defs;
    std::ostringstream events; // the body of controlEventFired

    // The first pointer of a gauge: the member returning a Pointer.
    const MemberInfo* gaugePointer() const {
        for (const MemberInfo& m : c.dispatch->members()) {
            auto it = c.objectClass.find(m.dispid);
            if (it != c.objectClass.end() && it->second == "Pointer" && m.readable()) return &m;
        }
        return nullptr;
    }

    std::string indexList(const std::vector<ParamInfo>& params,
                          const std::vector<std::string>& pnames) const {
        std::string s = "{";
        for (std::size_t i = 0; i < params.size(); ++i)
            s += (i ? ", " : "") + toAutomation(qtType(params[i].type, nullptr, 0), pnames[i]);
        return s + "}";
    }

    void member(const MemberInfo& m, bool gauge) {
        // The widget's own font and enabled state are the control's.
        if (m.dispid == control::DISPID_FONT || m.dispid == control::DISPID_ENABLED) return;
        if (m.dispid == control::DISPID_HWND) return; // the widget's window is Qt's
        if (m.isMethod() && lowerCamel(wordOf(m)) == "showPropertyPages") return;
        std::string word = wordOf(m);
        // A gauge's value() is its first pointer's; the control's own Value is its block input.
        std::string preferred = lowerCamel(word);
        if (gauge && preferred == "value") preferred = "inputValue", word = "InputValue";
        const EnumInfo* enumeration = memberEnumeration(library, *c.dispatch, m);
        const QtType type = enumeration ? QtType{Kind::Enum, qtEnumerationType(*enumeration)}
                                        : qtType(m.type, &c, m.dispid);
        std::vector<std::string> pnames;
        std::set<std::string> seen;
        std::string params;
        bool metaParams = true;
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            pnames.push_back(paramName(m.params[i].name, i, seen));
            const QtType p = qtType(m.params[i].type, nullptr, 0);
            metaParams = metaParams && p.metaType() && !m.params[i].type.byRef;
            params += (i ? ", " : "") + p.param() + " " + pnames.back();
        }
        const std::string id = std::to_string(m.dispid);
        const std::string help = comment(
            m.hidden ? (m.help.empty() ? "(hidden)" : m.help + " (hidden)") : m.help, "    ");
        const std::string index = indexList(m.params, pnames);
        const std::string member = quoted(m.typeLibraryName());

        if (m.isMethod()) {
            const std::string name = names.take(preferred, word);
            std::ostringstream& out = metaParams && type.metaType() ? slots : plain;
            const std::string result = type.kind == Kind::Void ? "void" : type.cpp;
            out << help << "    " << result << " " << name << "(" << params << ");\n";
            defs << result << " " << c.name << "::" << name << "(" << params << ") {\n";
            if (type.kind == Kind::Void) {
                defs << "    call(" << id << ", " << member << ", " << index << ");\n}\n\n";
            } else {
                defs << "    const std::optional<automation::Variant> r = call(" << id << ", "
                     << member << ", " << index << ");\n"
                     << "    return r ? " << fromAutomation(type, "*r") << " : " << type.cpp
                     << "();\n}\n\n";
            }
            return;
        }
        const bool property = m.readable() && m.params.empty() && type.kind != Kind::Object;
        std::string name;
        if (property) {
            name = names.takeProperty(preferred, word, m.writable());
            const bool designable = !m.hidden && type.kind != Kind::Variant;
            properties << "    Q_PROPERTY(" << type.cpp << " " << name << " READ " << name;
            if (m.writable()) properties << " WRITE set" << upperFirst(name);
            if (!designable) properties << " DESIGNABLE false";
            properties << ")\n";
        } else if (m.readable()) {
            name = names.take(preferred, word);
        }
        if (m.readable()) {
            getters << help << "    " << type.cpp << " " << name << "(" << params << ") const;\n";
            defs << type.cpp << " " << c.name << "::" << name << "(" << params << ") const {\n";
            if (type.kind == Kind::Object)
                defs << "    return readObject<" << type.cpp << ">(" << id << ", " << index
                     << ");\n}\n\n";
            else
                defs << "    return " << fromAutomation(type, "read(" + id + ", " + index + ")")
                     << ";\n}\n\n";
        }
        if (m.writable()) {
            const std::string setter =
                property
                    ? "set" + upperFirst(name)
                    : names.take("set" + upperFirst(name.empty() ? preferred : name), "Set" + word);
            const std::string all =
                params.empty() ? type.param() + " value" : params + ", " + type.param() + " value";
            std::ostringstream& out = metaParams && type.metaType() ? slots : plain;
            if (!m.readable()) out << help;
            out << "    void " << setter << "(" << all << ");\n";
            defs << "void " << c.name << "::" << setter << "(" << all << ") {\n"
                 << "    write(" << id << ", " << member << ", " << toAutomation(type, "value")
                 << ", " << index << ");\n}\n\n";
        }
    }

    void event(const EventInfo& e) {
        const std::string name = names.take(lowerCamel(e.name), e.name);
        std::set<std::string> seen;
        std::string params;
        std::ostringstream body;
        body << "    if (name == " << quoted(e.name) << ") {\n";
        if (!e.params.empty())
            body << "        if (args.size() < " << e.params.size() << ") return;\n";
        std::string call;
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            const std::string p = paramName(e.params[i].name, i, seen);
            const QtType t = qtType(e.params[i].type, nullptr, 0);
            const bool byRef = e.params[i].type.byRef;
            params += (i ? ", " : "") + (byRef ? t.cpp + "&" : t.param()) + " " + p;
            const std::string a = "a" + std::to_string(i);
            body << "        " << t.cpp << " " << a << " = "
                 << fromAutomation(t, "args[" + std::to_string(i) + "]") << ";\n";
            call += (i ? ", " : "") + a;
        }
        body << "        emit " << name << "(" << call << ");\n";
        for (std::size_t i = 0; i < e.params.size(); ++i)
            if (e.params[i].type.byRef) {
                const QtType t = qtType(e.params[i].type, nullptr, 0);
                body << "        writeBack(args[" << i << "], "
                     << toAutomation(t, "a" + std::to_string(i)) << ");\n";
            }
        body << "        return;\n    }\n";
        events << body.str();
        signalDecls << comment(e.help.empty() ? "The " + e.name + " event." : e.help, "    ")
                    << "    void " << name << "(" << params << ");\n";
    }

    std::string write() {
        const MemberInfo* pointer = gaugePointer();
        const bool gauge = pointer != nullptr;
        if (gauge)
            for (const char* n : {"value", "setValue", "valueChanged"})
                names.reserve(n);
        for (const MemberInfo& m : c.dispatch->members())
            member(m, gauge);
        if (c.events)
            for (const EventInfo& e : c.events->events())
                event(e);

        std::ostringstream decl;
        decl << comment(c.help, "") << "// ProgID \"" << c.progId << "\" (" << c.className
             << ").\nclass " << c.name << " : public TypedControl {\n    Q_OBJECT\n";
        if (gauge)
            decl << "    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged "
                    "USER true)\n";
        decl << properties.str() << "public:\n"
             << "    static constexpr const char* kProgId = " << quoted(c.progId) << ";\n"
             << "    // A new " << c.name << " with its reset values.\n"
             << "    explicit " << c.name << "(QWidget* parent = nullptr);\n"
             << "    // A " << c.name
             << " loaded from its stored positional stream or property bag (JSON); an\n"
             << "    // invalid widget (isValid() false, errorString()) when refused.\n"
             << "    static " << c.name
             << "* fromStream(const QByteArray& stream, QWidget* parent = nullptr);\n"
             << "    static " << c.name
             << "* fromBag(const QString& json, QWidget* parent = nullptr);\n\n";
        if (gauge)
            decl << "    // The first pointer's value (Pointer.Value), in every mode.\n"
                    "    double value() const;\n";
        decl << getters.str() << plain.str() << "\npublic slots:\n";
        if (gauge) decl << "    void setValue(double value);\n";
        decl << slots.str() << "\nsignals:\n";
        if (gauge)
            decl << "    // The first pointer's value changed (by input, setValue or the "
                    "control).\n    void valueChanged(double value);\n";
        decl << signalDecls.str() << "\nprotected:\n"
             << "    void controlEventFired(const std::string& name,\n"
             << "                           std::span<automation::Variant> args) override;\n";
        if (gauge) decl << "    void presented() override;\n";
        decl << "\nprivate:\n"
             << "    " << c.name
             << "(QWidget* parent, const QByteArray* stream, const QString* bag);\n";
        if (gauge) decl << "    void syncValue();\n    double shownValue_ = 0.0;\n";
        decl << "};\n\n";

        std::ostringstream out;
        out << "// " << c.name << "\n\n"
            << c.name << "::" << c.name << "(QWidget* parent) : " << c.name
            << "(parent, nullptr, nullptr) {}\n\n"
            << c.name << "::" << c.name
            << "(QWidget* parent, const QByteArray* stream, const QString* bag)\n"
            << "    : TypedControl(kProgId, parent, stream, bag) {\n"
            << (gauge ? "    shownValue_ = value();\n" : "") << "}\n\n"
            << c.name << "* " << c.name
            << "::fromStream(const QByteArray& stream, QWidget* parent) {\n"
            << "    return new " << c.name << "(parent, &stream, nullptr);\n}\n\n"
            << c.name << "* " << c.name << "::fromBag(const QString& json, QWidget* parent) {\n"
            << "    return new " << c.name << "(parent, nullptr, &json);\n}\n\n";
        if (gauge) {
            const std::string id = std::to_string(pointer->dispid);
            const char* indexed = pointer->params.empty() ? "false" : "true";
            out << "double " << c.name << "::value() const {\n    return pointerValue(" << id
                << ", " << indexed << ");\n}\n\n"
                << "void " << c.name << "::setValue(double value) {\n"
                << "    if (setPointerValue(" << id << ", " << indexed
                << ", value)) syncValue();\n}\n\n"
                << "void " << c.name << "::syncValue() {\n"
                << "    const double now = value();\n"
                << "    if (now == shownValue_) return;\n"
                << "    shownValue_ = now;\n"
                << "    emit valueChanged(now);\n}\n\n"
                << "void " << c.name << "::presented() {\n"
                << "    TypedControl::presented();\n    syncValue();\n}\n\n";
        }
        const bool anyEvent = c.events && !c.events->events().empty();
        out << defs.str() << "void " << c.name << "::controlEventFired("
            << (anyEvent ? "const std::string& name, std::span<automation::Variant> args"
                         : "const std::string&, std::span<automation::Variant>")
            << ") {\n"
            << events.str() << "}\n\n";
        definitions = out.str();
        return decl.str();
    }

    std::string definitions;
};

} // namespace

QtWidgetFiles qtWidgets(const TypeModel& model, const std::string& headerInclude) {
    std::ostringstream header;
    std::ostringstream source;
    header << "#pragma once\n"
              "// Qt widgets of every Korvex control, generated from the type library "
           << TypeLibrary::kName << " " << TypeLibrary::kMajorVersion << "."
           << TypeLibrary::kMinorVersion
           << "\n// by korvex-typegen. Do not edit: change the member tables and rebuild.\n"
              "//\n"
              "// Each is a QWidget with a Q_PROPERTY per readable property, a slot per setter "
              "and method and a\n"
              "// signal per event (a by-reference argument is a reference the slot may "
              "change); sub-objects are\n"
              "// the typed wrappers of <korvex/wrappers.h>. The gauges' value() is their first "
              "pointer's.\n"
              "// A property whose values are one of the library's enumerations has that "
              "enumeration's type,\n"
              "// korvex::qt::Enums::BORDER_STYLE and the others (Q_ENUM).\n\n"
              "#include \"qt/widgets/typed_control.h\"\n\n"
              "#include <korvex/wrappers.h>\n\n"
              "#include <QByteArray>\n#include <QColor>\n#include <QFont>\n#include <QString>\n"
              "#include <QVariant>\n\n#include <cstdint>\n\n"
              "namespace korvex::qt {\n\n"
           << qtEnumerationHolder(*model.library);
    source << "// Generated by korvex-typegen. Do not edit.\n"
           << "#include \"" << headerInclude << "\"\n\n"
           << "#include \"qt/widgets/widget_catalogue.h\"\n\n"
              "#include <optional>\n\n"
              "namespace korvex::qt {\n\n";
    std::ostringstream catalogue;
    for (const ClassModel& c : model.controls) {
        ClassWriter w{c, *model.library, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        header << w.write();
        source << w.definitions;
        catalogue << "        {\"korvex::qt::" << c.name << "\", " << quoted(c.progId) << ", "
                  << quoted(c.help)
                  << ",\n         [](QWidget* parent) -> ControlWidget* { return new " << c.name
                  << "(parent); }},\n";
    }
    header << "} // namespace korvex::qt\n";
    source << "std::span<const TypedWidgetClass> typedWidgetClasses() {\n"
              "    static const TypedWidgetClass classes[] = {\n"
           << catalogue.str() << "    };\n    return classes;\n}\n\n"
           << "} // namespace korvex::qt\n";
    return {header.str(), source.str()};
}

} // namespace korvex::typegen
