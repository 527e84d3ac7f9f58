/*
 * Turns the JSON text of a panel document into a PanelDocument and back again.
 * PanelDocument::parse checks the text's size, reads it through readDocumentJson, then passes one
 * Reader through the section readers, which fill the document and add to the Reader's shared
 * problem list. Most faults are collected so that one PanelError can report them together, while
 * unreadable JSON, a root that is no object and a newer format version throw at once. Checks here
 * concern shape and range, so an endpoint is split into its two halves without looking up the
 * control it names. PanelDocument::toJson goes the other way: it builds an ordered tree, leaves
 * out members at their defaults and lets writeJson lay out the text.
 */
#include "panel/panel_document.h"

#include "core/automation/interface_info.h"
#include "core/automation/safearray.h"
#include "core/persist/json_reader.h"
#include "core/persist/persist_error.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <span>

namespace korvex::panel {

using Json = nlohmann::ordered_json;
using automation::SafeArray;
using automation::Variant;

namespace {

// Puts one problem on a line, with no newline after the last. PanelError uses the result as its
// what() text.
std::string joinPaths(const std::vector<Problem>& problems) {
    std::string text;
    for (const Problem& p : problems) {
        if (!text.empty()) text += '\n';
        text += p.text();
    }
    return text;
}

// Collects problems while walking the document.
class Reader {
public:
    std::vector<Problem> problems;

    void problem(const std::string& path, std::string message) {
        problems.push_back({path, std::move(message)});
    }

    // Reports members of `object` that are not in `known`.
    void onlyKnown(const Json& object, const std::string& path,
                   std::initializer_list<const char*> known) {
        // Goes on after a hit, so two misspelt members give two problems. The root is checked with
        // an empty path, which makes its members read "/name".
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool found = false;
            for (const char* k : known)
                found = found || it.key() == k;
            if (!found) problem(path + "/" + it.key(), "unknown member \"" + it.key() + "\"");
        }
    }

    // A missing member and one of the wrong type both return nullopt, so callers can apply
    // value_or without looking further. A missing member is reported at the object's path, and
    // only when required; a wrong type is reported at the member's own path and still refuses the
    // document.
    std::optional<std::string> string(const Json& object, const char* key, const std::string& path,
                                      bool required) {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) problem(path, std::string("missing \"") + key + "\"");
            return std::nullopt;
        }
        if (!it->is_string()) {
            problem(path + "/" + key, "must be a string");
            return std::nullopt;
        }
        return it->get<std::string>();
    }

    // An absent member is no problem here: the nullopt lets the caller choose the default. A
    // member that is present goes through integerValue for its type and range, both bounds
    // included.
    std::optional<long long> integer(const Json& object, const char* key, const std::string& path,
                                     long long low, long long high) {
        const auto it = object.find(key);
        if (it == object.end()) return std::nullopt;
        return integerValue(*it, path + "/" + key, low, high);
    }

    // Takes the value itself instead of a key, so that array elements such as those of "rect" and
    // "size" can be checked too. A number stored as floating point is refused even when it has no
    // fraction.
    std::optional<long long> integerValue(const Json& j, const std::string& path, long long low,
                                          long long high) {
        if (!j.is_number_integer()) {
            problem(path, "must be a whole number");
            return std::nullopt;
        }
        long long v = 0;
        if (j.is_number_unsigned()) {
            const auto u = j.get<unsigned long long>();
            // A plain cast would turn 18446744073709551615 into -1, which could pass a range that
            // allows negatives. Clamped to the largest long long, it fails the upper bound below
            // instead.
            v = u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                    ? std::numeric_limits<long long>::max()
                    : static_cast<long long>(u);
        } else {
            v = j.get<long long>();
        }
        if (v < low || v > high) {
            problem(path,
                    "must be between " + std::to_string(low) + " and " + std::to_string(high));
            return std::nullopt;
        }
        return v;
    }

    std::optional<double> number(const Json& object, const char* key, const std::string& path) {
        const auto it = object.find(key);
        if (it == object.end()) return std::nullopt;
        // The type test comes first because get<double>() throws on a value that is not a number.
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            problem(path + "/" + key, "must be a finite number");
            return std::nullopt;
        }
        return it->get<double>();
    }

    std::optional<bool> boolean(const Json& object, const char* key, const std::string& path) {
        const auto it = object.find(key);
        if (it == object.end()) return std::nullopt;
        if (!it->is_boolean()) {
            problem(path + "/" + key, "must be true or false");
            return std::nullopt;
        }
        return it->get<bool>();
    }

    // The member is required wherever this is called. string() has already reported a missing or
    // non-string member, so the early return adds no second problem for the same fault.
    std::optional<Endpoint> endpoint(const Json& object, const char* key, const std::string& path) {
        const std::optional<std::string> text = string(object, key, path, true);
        if (!text) return std::nullopt;
        std::optional<Endpoint> e = parseEndpoint(*text);
        if (!e) problem(path + "/" + key, "must read Name.Member, not \"" + *text + "\"");
        return e;
    }
};

// Accepts ASCII letters, digits and underscore, with no digit in front; the underscore counts as a
// letter, so "_a1" passes and "1a" does not. A dot is refused, which matters because parseEndpoint
// ends the control's name at the first dot.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > DocumentLimits::kMaxNameLength) return false;
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// A setting's JSON value as the variant a script would pass: numbers as double (whole numbers
// as long), booleans, strings, arrays of numbers as double arrays (arrays of equal-length arrays
// of numbers as 2-D arrays).
std::optional<Variant> variantOf(const Json& j) {
    if (j.is_boolean()) return Variant(j.get<bool>());
    // Has to come before the is_number() test, which is true for whole numbers as well and would
    // turn them into doubles.
    if (j.is_number_integer()) {
        const long long v = j.is_number_unsigned()
                                ? static_cast<long long>(std::min<unsigned long long>(
                                      j.get<unsigned long long>(), 1ull << 62))
                                : j.get<long long>();
        // The variant's long has 32 bits, so 2147483647 stays a long while 2147483648 becomes the
        // double 2147483648.0.
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(v));
        return Variant(static_cast<double>(v));
    }
    if (j.is_number()) return Variant(j.get<double>());
    if (j.is_string()) return Variant(j.get<std::string>());
    // Null, an object and an empty array have no variant form. readControls turns the nullopt into
    // a problem at the setting's path.
    if (!j.is_array() || j.empty()) return std::nullopt;
    if (j.front().is_array()) {
        // The first row sets the width for the whole array. A row of another length, a row that is
        // no array and rows without elements make the value unusable.
        const std::size_t cols = j.front().size();
        std::vector<double> values;
        for (const Json& row : j) {
            if (!row.is_array() || row.size() != cols || cols == 0) return std::nullopt;
            for (const Json& x : row) {
                if (!x.is_number()) return std::nullopt;
                // Values are gathered row by row: [[1, 2, 3], [4, 5, 6]] becomes 1 to 6 with 2
                // rows and 3 columns. jsonOf reads them back with the same r * cols + c order.
                values.push_back(x.get<double>());
            }
        }
        return Variant(SafeArray::ofDoubles2D(static_cast<std::uint32_t>(j.size()),
                                              static_cast<std::uint32_t>(cols), values));
    }
    std::vector<double> values;
    for (const Json& x : j) {
        if (!x.is_number()) return std::nullopt;
        values.push_back(x.get<double>());
    }
    return Variant(SafeArray::ofDoubles(values));
}

// The way back from variantOf for the types that function makes. Array elements are read as
// doubles, so an array passed in has to hold doubles.
Json jsonOf(const Variant& value) {
    const Variant& v = value.deref();
    if (v.isArray()) {
        const SafeArray& a = v.array();
        if (a.dims() == 2) {
            // Bound 0 is taken as the column count, the index that runs fastest. Six elements with
            // a count of 3 give 6 / 3 = 2 rows.
            const std::uint32_t cols = a.bound(0).count;
            Json rows = Json::array();
            // The max() keeps an array with no columns from dividing by zero.
            for (std::size_t r = 0; r < a.elementCount() / std::max<std::uint32_t>(cols, 1); ++r) {
                Json row = Json::array();
                for (std::uint32_t c = 0; c < cols; ++c)
                    row.push_back(a.data<double>()[r * cols + c]);
                rows.push_back(std::move(row));
            }
            return rows;
        }
        Json values = Json::array();
        for (double x : a.data<double>())
            values.push_back(x);
        return values;
    }
    switch (v.vt()) {
    case automation::VT_BOOL:
        return v.boolean();
    case automation::VT_I4:
        return v.i4();
    case automation::VT_R8:
        return v.r8();
    case automation::VT_BSTR:
        return v.bstr();
    // Other variant types are written as null, which variantOf does not accept as a setting when
    // the text is read again.
    default:
        return nullptr;
    }
}

// The document as a person lays it out: two-space indents, an array of plain values (a rect,
// samples) on one line.
constexpr std::size_t kLineWidth = 100;

// Writes j from the current position and adds no newline after it. The caller has already written
// the indent or key in front, and depth is the level of the line where the value starts: nested
// lines go to depth + 1 and the closing bracket returns to depth.
void writeJson(const Json& j, int depth, std::string& out) {
    const auto newline = [&](int level) {
        out += '\n';
        out.append(static_cast<std::size_t>(2 * level), ' ');
    };
    if (j.is_object() && !j.empty()) {
        // A small object of plain values (a wire, a source) fits on one line.
        if (std::none_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); })) {
            // Built apart from out, because its length decides whether it is used. When it is too
            // long it is dropped and the object is written again below with one member on a line.
            std::string line = "{";
            for (const auto& [key, value] : j.items())
                line += (line.size() > 1 ? ", " : "") + Json(key).dump() + ": " +
                        value.dump(-1, ' ', false, Json::error_handler_t::replace);
            line += '}';
            // The indent counts towards the width, a key in front of the object does not. At depth
            // 2 the indent is 4, so a line of 96 bytes still fits in 100 and one of 97 is split.
            if (line.size() + static_cast<std::size_t>(2 * depth) <= kLineWidth) {
                out += line;
                return;
            }
        }
        out += '{';
        bool first = true;
        for (const auto& [key, value] : j.items()) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            // Dumping the key as a JSON string adds the quotes and escapes characters such as
            // quotes and backslashes.
            out += Json(key).dump();
            out += ": ";
            writeJson(value, depth + 1, out);
        }
        newline(depth);
        out += '}';
    } else if (j.is_array() && !j.empty()) {
        // An array without nested objects or arrays stays on one line whatever its length, since
        // kLineWidth is applied to objects alone. One nested element is enough to put the elements
        // on lines of their own.
        const bool flat =
            std::none_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); });
        out += '[';
        bool first = true;
        for (const Json& element : j) {
            if (!first) out += flat ? ", " : ",";
            first = false;
            if (!flat) newline(depth + 1);
            writeJson(element, depth + 1, out);
        }
        if (!flat) newline(depth);
        out += ']';
    } else {
        // Plain values end here, and so do empty objects and arrays, which come out as {} and [].
        // The replace handler writes U+FFFD for bytes that are not valid UTF-8, where the default
        // handler would throw.
        out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

// Indexed by the value of WireTransform: readWires casts a position to the enum and transformName
// looks the name up by it. The order has to follow the enum, and the loop in readWires counts
// these three entries, so a new name needs its bound raised too.
const char* kTransformNames[] = {"none", "magnitude", "bins"};

// The document's JSON, read in one linear pass; the lists of controls, wires and sources are
// refused as soon as they grow past their limits.
Json readDocumentJson(std::string_view text) {
    persist::JsonLimits limits;
    limits.maxDepth = DocumentLimits::kMaxDepth;
    // Gives the longest length allowed for the list at path. A path of one key is a member of the
    // root, so a list called "wires" deeper down, say in a control's properties, falls through to
    // the last return and has no length limit.
    limits.lengthAt = [](std::span<const persist::JsonStep> path) -> std::size_t {
        if (path.size() == 1 && !path[0].isIndex) {
            if (path[0].key == "controls") return DocumentLimits::kMaxControls;
            if (path[0].key == "wires") return DocumentLimits::kMaxWires;
            if (path[0].key == "sources") return DocumentLimits::kMaxSources;
        }
        return std::numeric_limits<std::size_t>::max();
    };
    try {
        return persist::readJson(text, limits);
    } catch (const persist::JsonReadError& e) {
        using Kind = persist::JsonReadError::Kind;
        // Turns the reader's errors into PanelError, so callers of parse have one kind of
        // exception to handle for a refused document. A syntax error has no JSON path; its place
        // in the text goes into the message.
        switch (e.kind()) {
        case Kind::Syntax:
            throw PanelError("", "not a JSON document: " +
                                     persist::jsonTextPosition(text, e.offset()) + ": " + e.what());
        case Kind::TooDeep:
            throw PanelError(e.pointer(), "the document nests deeper than " +
                                              std::to_string(DocumentLimits::kMaxDepth) +
                                              " levels");
        case Kind::TooLong: {
            // lengthAt limits three lists, so a pointer that is neither /controls nor /wires has
            // to be /sources.
            const char* what = e.pointer() == "/controls" ? " controls"
                               : e.pointer() == "/wires"  ? " wires"
                                                          : " sources";
            const std::size_t limit = e.pointer() == "/controls" ? DocumentLimits::kMaxControls
                                      : e.pointer() == "/wires"  ? DocumentLimits::kMaxWires
                                                                 : DocumentLimits::kMaxSources;
            throw PanelError(e.pointer(), "more than " + std::to_string(limit) + what);
        }
        default:
            throw PanelError(e.pointer(), e.what());
        }
    }
}

// Without a "controls" member the list stays empty and nothing is reported. An entry with faults
// is still appended and the loop goes on, so faults in later controls are found in the same pass.
void readControls(Reader& r, const Json& doc, PanelDocument& out) {
    const auto it = doc.find("controls");
    if (it == doc.end()) return;
    if (!it->is_array()) return r.problem("/controls", "must be an array");
    if (it->size() > DocumentLimits::kMaxControls)
        return r.problem("/controls",
                         "more than " + std::to_string(DocumentLimits::kMaxControls) + " controls");
    // Holds lower-case names, because findControl compares without regard to case: "Knob1" and
    // "KNOB1" count as the same name. A name that fails validName is not entered.
    std::set<std::string> names;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& c = (*it)[i];
        const std::string path = "/controls/" + std::to_string(i);
        if (!c.is_object()) {
            r.problem(path, "must be an object");
            continue;
        }
        r.onlyKnown(c, path, {"name", "progId", "rect", "tabIndex", "properties", "set"});
        ControlEntry entry;
        if (auto name = r.string(c, "name", path, true)) {
            entry.name = *name;
            if (!validName(*name))
                r.problem(path + "/name", "\"" + *name +
                                              "\" is not a name (letters, digits and _, "
                                              "starting with a letter, at most 64)");
            else if (!names.insert(automation::lowerCase(*name)).second)
                r.problem(path + "/name", "the name \"" + *name + "\" is used twice");
        }
        if (auto progId = r.string(c, "progId", path, true)) entry.progId = *progId;
        const auto rect = c.find("rect");
        if (rect == c.end()) {
            r.problem(path, "missing \"rect\"");
        } else if (!rect->is_array() || rect->size() != 4) {
            r.problem(path + "/rect", "must be [x, y, width, height]");
        } else {
            long long v[4] = {};
            bool ok = true;
            for (int k = 0; k < 4; ++k) {
                // The first two numbers are a position and may be negative; the last two are a
                // width and height and start at 0, so an empty rectangle is accepted.
                const long long low = k < 2 ? -DocumentLimits::kMaxPanelSide : 0;
                auto n = r.integerValue((*rect)[static_cast<std::size_t>(k)],
                                        path + "/rect/" + std::to_string(k), low,
                                        DocumentLimits::kMaxPanelSide);
                ok = ok && n.has_value();
                // The 0 fills the slot of a refused number. It does not reach the entry, since ok
                // is false by then.
                v[k] = n.value_or(0);
            }
            // The product is formed in long long and tested before anything is narrowed to int.
            // The document stores a size where the entry stores edges: [10, 20, 100, 50] becomes
            // left 10, top 20, right 110, bottom 70.
            if (ok && v[2] * v[3] > DocumentLimits::kMaxPanelPixels)
                r.problem(path + "/rect", std::to_string(v[2]) + " x " + std::to_string(v[3]) +
                                              " pixels are more than a control may have (" +
                                              std::to_string(DocumentLimits::kMaxPanelPixels) +
                                              ")");
            else if (ok)
                entry.rect = {static_cast<int>(v[0]), static_cast<int>(v[1]),
                              static_cast<int>(v[0] + v[2]), static_cast<int>(v[1] + v[3])};
        }
        // A control without a tab index takes its position in the list. toJson leaves the member
        // out by the same rule, so the two have to change together.
        entry.tabIndex = static_cast<int>(
            r.integer(c, "tabIndex", path, 0, 1 << 20).value_or(static_cast<long long>(i)));
        if (const auto props = c.find("properties"); props != c.end()) {
            if (!props->is_object()) {
                r.problem(path + "/properties", "must be an object");
            } else {
                try {
                    // PropertyBag reads its own JSON text, hence the dump. Its PersistError is
                    // caught here and becomes a problem of this control, so the remaining controls
                    // are still checked.
                    entry.properties = persist::PropertyBag::fromJson(props->dump());
                } catch (const persist::PersistError& e) {
                    r.problem(path + "/properties", e.what());
                }
            }
        }
        if (const auto set = c.find("set"); set != c.end()) {
            if (!set->is_object()) {
                r.problem(path + "/set", "must be an object of property paths and values");
            } else {
                // The ordered JSON type keeps members as they stand in the document, so settings
                // are stored in the order they were written. One that cannot be converted is
                // reported and left out.
                for (auto s = set->begin(); s != set->end(); ++s) {
                    std::optional<Variant> v = variantOf(s.value());
                    if (!v)
                        r.problem(path + "/set/" + s.key(),
                                  "must be a number, true/false, a string or an array of numbers");
                    else
                        entry.settings.push_back({s.key(), std::move(*v)});
                }
            }
        }
        out.controls.push_back(std::move(entry));
    }
}

// Appends wires in document order. Whether an endpoint's control exists is not tested here, so a
// wire to an unknown name gets through parse.
void readWires(Reader& r, const Json& doc, PanelDocument& out) {
    const auto it = doc.find("wires");
    if (it == doc.end()) return;
    if (!it->is_array()) return r.problem("/wires", "must be an array");
    if (it->size() > DocumentLimits::kMaxWires)
        return r.problem("/wires",
                         "more than " + std::to_string(DocumentLimits::kMaxWires) + " wires");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& w = (*it)[i];
        const std::string path = "/wires/" + std::to_string(i);
        if (!w.is_object()) {
            r.problem(path, "must be an object");
            continue;
        }
        r.onlyKnown(
            w, path,
            {"from", "to", "value", "arg", "group", "transform", "scale", "row", "xSpacing"});
        WireEntry wire;
        if (auto e = r.endpoint(w, "from", path)) wire.from = *e;
        if (auto e = r.endpoint(w, "to", path)) wire.to = *e;
        wire.value = r.string(w, "value", path, false).value_or("");
        // The argument may be a name or a number from 0 to 31. A number is kept as its decimal
        // text, so 2 and "2" give the same entry, and toJson writes either one as the string "2".
        if (const auto arg = w.find("arg"); arg != w.end()) {
            if (arg->is_string())
                wire.arg = arg->get<std::string>();
            else if (auto n = r.integerValue(*arg, path + "/arg", 0, 31))
                wire.arg = std::to_string(*n);
        }
        if (!wire.value.empty() && !wire.arg.empty())
            r.problem(path, "give either \"value\" or \"arg\", not both");
        // The bounds are those of a 32-bit int, -2147483648 to 2147483647, so the cast below loses
        // nothing. An absent group stays unset, which differs from group 0.
        if (auto g = r.integer(w, "group", path, -(1ll << 31), (1ll << 31) - 1))
            wire.group = static_cast<int>(*g);
        if (auto t = r.string(w, "transform", path, false)) {
            bool known = false;
            for (int k = 0; k < 3; ++k)
                if (*t == kTransformNames[k]) {
                    // The position in kTransformNames is the enum's value.
                    wire.transform = static_cast<WireTransform>(k);
                    known = true;
                }
            if (!known)
                r.problem(path + "/transform",
                          "unknown transform \"" + *t + "\" (none, magnitude or bins)");
        }
        if (auto s = r.number(w, "scale", path)) wire.scale = *s;
        if (auto row = r.integer(w, "row", path, 0, 31)) wire.row = static_cast<int>(*row);
        if (auto spacing = r.string(w, "xSpacing", path, false)) {
            if (*spacing == "rate")
                wire.xSpacingFromRate = true;
            else
                r.problem(path + "/xSpacing", "the only value is \"rate\"");
        }
        out.wires.push_back(std::move(wire));
    }
}

void readSources(Reader& r, const Json& doc, PanelDocument& out) {
    const auto it = doc.find("sources");
    if (it == doc.end()) return;
    if (!it->is_array()) return r.problem("/sources", "must be an array");
    if (it->size() > DocumentLimits::kMaxSources)
        return r.problem("/sources",
                         "more than " + std::to_string(DocumentLimits::kMaxSources) + " sources");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& s = (*it)[i];
        const std::string path = "/sources/" + std::to_string(i);
        if (!s.is_object()) {
            r.problem(path, "must be an object");
            continue;
        }
        SourceEntry source;
        // Which member is present decides the kind, and "block" is looked for first. An entry with
        // both is read as a block, and its "file" is then reported as an unknown member.
        if (s.contains("block")) {
            r.onlyKnown(s, path, {"block"});
            source.kind = SourceEntry::Kind::Block;
            source.block = r.string(s, "block", path, true).value_or("");
        } else if (s.contains("file")) {
            r.onlyKnown(s, path,
                        {"name", "file", "column", "blockSize", "loop", "sampleRate", "to"});
            source.kind = SourceEntry::Kind::File;
            source.name = r.string(s, "name", path, false).value_or("");
            source.file = r.string(s, "file", path, true).value_or("");
            if (source.file.empty() && s.contains("file")) r.problem(path + "/file", "is empty");
            source.column = static_cast<int>(r.integer(s, "column", path, 0, 4095).value_or(0));
            source.blockSize =
                static_cast<int>(r.integer(s, "blockSize", path, 0, 1 << 20).value_or(0));
            source.loop = r.boolean(s, "loop", path).value_or(false);
            if (auto rate = r.number(s, "sampleRate", path)) {
                // An explicit 0 is refused, so a rate that is not known is expressed by leaving
                // the member out. toJson keeps to this by writing the rate when it is above 0.
                if (!(*rate > 0.0 && *rate <= 1e9))
                    r.problem(path + "/sampleRate", "must be above 0 and at most 1e9");
                else
                    source.sampleRate = *rate;
            }
            if (auto e = r.endpoint(s, "to", path)) source.to = *e;
        } else {
            r.problem(path, "a source names a \"block\" or a \"file\"");
            // An entry of neither kind has nothing more to check, so it is reported once and not
            // appended.
            continue;
        }
        out.sources.push_back(std::move(source));
    }
}

void readRun(Reader& r, const Json& doc, PanelDocument& out) {
    const auto it = doc.find("run");
    if (it == doc.end()) return;
    if (!it->is_object()) return r.problem("/run", "must be an object");
    r.onlyKnown(*it, "/run", {"iterations", "until", "rate", "stopOnError"});
    // The 1 applies when "run" is present without a usable iteration count. With no "run" at all,
    // the function has returned and the document keeps its initial settings.
    out.run.iterations = static_cast<int>(
        r.integer(*it, "iterations", "/run", 0, DocumentLimits::kMaxIterations).value_or(1));
    if (auto rate = r.number(*it, "rate", "/run")) {
        // 0 lies below the allowed range but has a meaning of its own, so it is let through before
        // the range is tested.
        if (*rate != 0.0 &&
            !(*rate >= DocumentLimits::kMinRate && *rate <= DocumentLimits::kMaxRate))
            r.problem("/run/rate", "must be 0 (as fast as possible) or from 0.001 to 1000000 "
                                   "iterations per second");
        else
            out.run.rate = *rate;
    }
    out.run.stopOnError = r.boolean(*it, "stopOnError", "/run").value_or(false);
    if (auto until = r.string(*it, "until", "/run", false)) {
        // "iterations" is accepted without an assignment, which leaves until at the value the
        // document started with.
        if (*until == "sources-end")
            out.run.until = RunSettings::Until::SourcesEnd;
        else if (*until != "iterations")
            r.problem("/run/until", "must be \"iterations\" or \"sources-end\"");
    }
}

} // namespace

// The base class is initialized before the member, so joinPaths still sees the full list before it
// is moved into problems_.
PanelError::PanelError(std::vector<Problem> problems)
    : std::runtime_error(joinPaths(problems)), problems_(std::move(problems)) {}

// Splits at the first dot, so later dots belong to the member: "Bar1.Pointer(0).Value" gives the
// control "Bar1" and the member "Pointer(0).Value". Text with no dot, or with nothing before or
// after it, gives nullopt. The control part is not held to the rules of validName.
std::optional<Endpoint> parseEndpoint(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) return std::nullopt;
    return Endpoint{std::string(text.substr(0, dot)), std::string(text.substr(dot + 1))};
}

std::string endpointText(const Endpoint& e) {
    return e.control + "." + e.member;
}

// The value is used as an index without a check, so it has to be one that kTransformNames covers.
const char* transformName(WireTransform t) {
    return kTransformNames[static_cast<int>(t)];
}

// Searches from the front and returns null when no name matches. The pointer leads into controls,
// so adding or removing entries can leave it dangling.
const ControlEntry* PanelDocument::findControl(std::string_view name) const {
    for (const ControlEntry& c : controls)
        if (automation::equalsIgnoreCase(c.name, name)) return &c;
    return nullptr;
}

PanelDocument PanelDocument::parse(std::string_view json) {
    // Tested before any parsing, so an oversized text costs no more than this comparison. The
    // shift by 20 turns the limit from bytes into megabytes for the message.
    if (json.size() > DocumentLimits::kMaxBytes)
        throw PanelError("", "the document is larger than " +
                                 std::to_string(DocumentLimits::kMaxBytes >> 20) + " MB");
    Json doc = readDocumentJson(json);
    if (!doc.is_object()) throw PanelError("", "a panel document is a JSON object");

    Reader r;
    PanelDocument out;
    r.onlyKnown(doc, "",
                {"format", "version", "title", "size", "background", "controls", "wires", "sources",
                 "run"});
    // A wrong or missing format name is recorded and reading goes on, unlike a newer version,
    // which throws below and drops the problems gathered so far.
    const auto format = r.string(doc, "format", "", true);
    if (format && *format != kFormatName)
        r.problem("/format",
                  "\"" + *format + "\" is not a panel document (\"" + kFormatName + "\")");
    if (!doc.contains("version")) {
        r.problem("", "missing \"version\"");
    } else if (auto v =
                   r.integer(doc, "version", "", 1, std::numeric_limits<std::int32_t>::max())) {
        out.version = static_cast<int>(*v);
        // A newer document may mean things this program would get wrong: refuse it whole.
        if (*v > kFormatVersion)
            throw PanelError("/version", "format version " + std::to_string(*v) +
                                             " is newer than this program reads (" +
                                             std::to_string(kFormatVersion) + ")");
    }
    out.title = r.string(doc, "title", "", false).value_or("");
    if (const auto size = doc.find("size"); size != doc.end()) {
        if (!size->is_array() || size->size() != 2) {
            r.problem("/size", "must be [width, height]");
        } else {
            // Both sides are checked before the product is looked at, so a width and a height out
            // of range are both reported. Without a valid "size" the document keeps its initial
            // one.
            auto w = r.integerValue((*size)[0], "/size/0", 1, DocumentLimits::kMaxPanelSide);
            auto h = r.integerValue((*size)[1], "/size/1", 1, DocumentLimits::kMaxPanelSide);
            if (w && h && *w * *h > DocumentLimits::kMaxPanelPixels)
                r.problem("/size", std::to_string(*w) + " x " + std::to_string(*h) +
                                       " pixels are more than a panel may have (" +
                                       std::to_string(DocumentLimits::kMaxPanelPixels) + ")");
            else if (w && h)
                out.size = {static_cast<int>(*w), static_cast<int>(*h)};
        }
    }
    // The upper bound is the largest unsigned 32-bit value, 4294967295, which needs the long long
    // that integer() returns.
    if (auto bg = r.integer(doc, "background", "", 0, 0xffffffffll))
        out.background = static_cast<gfx::OleColor>(*bg);
    // The section readers do not use each other's results; their order sets the order in which
    // problems are listed.
    readControls(r, doc, out);
    readWires(r, doc, out);
    readSources(r, doc, out);
    readRun(r, doc, out);
    if (!r.problems.empty()) throw PanelError(std::move(r.problems));
    return out;
}

std::string PanelDocument::toJson() const {
    // Members at their defaults are left out, as a person writing the document would.
    const PanelDocument defaults;
    Json doc = Json::object();
    doc["format"] = kFormatName;
    // Writes the current format version, not the version member, so a document read from an older
    // version is saved as the current one.
    doc["version"] = kFormatVersion;
    if (!title.empty()) doc["title"] = title;
    doc["size"] = {size.cx, size.cy};
    if (background != defaults.background) doc["background"] = background;
    Json cs = Json::array();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlEntry& c = controls[i];
        Json j = Json::object();
        j["name"] = c.name;
        j["progId"] = c.progId;
        // The edges go back to a position and a size: left 10, top 20, right 110, bottom 70 is
        // written as [10, 20, 100, 50], the form readControls takes.
        j["rect"] = {c.rect.left, c.rect.top, c.rect.width(), c.rect.height()};
        if (c.tabIndex != static_cast<int>(i)) j["tabIndex"] = c.tabIndex;
        // The bag gives its contents as text. Reading that text back makes it part of the tree, so
        // writeJson lays it out with the rest instead of writing one long string.
        if (c.properties.size() > 0)
            j["properties"] =
                persist::readJson(c.properties.toJson(), {.maxDepth = DocumentLimits::kMaxDepth});
        if (!c.settings.empty()) {
            Json set = Json::object();
            // Members are keyed by path, so when two settings share a path the later value
            // replaces the earlier one and keeps its place.
            for (const Setting& s : c.settings)
                set[s.path] = jsonOf(s.value);
            j["set"] = std::move(set);
        }
        cs.push_back(std::move(j));
    }
    doc["controls"] = std::move(cs);
    if (!wires.empty()) {
        Json ws = Json::array();
        for (const WireEntry& w : wires) {
            Json j = Json::object();
            j["from"] = endpointText(w.from);
            if (!w.value.empty()) j["value"] = w.value;
            if (!w.arg.empty()) j["arg"] = w.arg;
            // These tests ask whether the optional holds a value, so a group of 0, a scale of 0 or
            // row 0 is still written.
            if (w.group) j["group"] = *w.group;
            if (w.transform != WireTransform::None) j["transform"] = transformName(w.transform);
            if (w.scale) j["scale"] = *w.scale;
            if (w.row) j["row"] = *w.row;
            if (w.xSpacingFromRate) j["xSpacing"] = "rate";
            j["to"] = endpointText(w.to);
            ws.push_back(std::move(j));
        }
        doc["wires"] = std::move(ws);
    }
    if (!sources.empty()) {
        Json ss = Json::array();
        for (const SourceEntry& s : sources) {
            Json j = Json::object();
            if (s.kind == SourceEntry::Kind::Block) {
                j["block"] = s.block;
            } else {
                if (!s.name.empty()) j["name"] = s.name;
                j["file"] = s.file;
                if (s.column != 0) j["column"] = s.column;
                if (s.blockSize != 0) j["blockSize"] = s.blockSize;
                if (s.loop) j["loop"] = true;
                if (s.sampleRate > 0.0) j["sampleRate"] = s.sampleRate;
                j["to"] = endpointText(s.to);
            }
            ss.push_back(std::move(j));
        }
        doc["sources"] = std::move(ss);
    }
    // Filled with what differs from a fresh document, and added below only when something does, so
    // a panel with default run settings has no "run" member.
    Json runJson = Json::object();
    if (run.iterations != defaults.run.iterations) runJson["iterations"] = run.iterations;
    if (run.until == RunSettings::Until::SourcesEnd) runJson["until"] = "sources-end";
    if (run.rate != defaults.run.rate) runJson["rate"] = run.rate;
    if (run.stopOnError != defaults.run.stopOnError) runJson["stopOnError"] = run.stopOnError;
    if (!runJson.empty()) doc["run"] = std::move(runJson);
    std::string text;
    writeJson(doc, 0, text);
    // writeJson ends at the closing brace, so the final newline of the text is added here.
    return text + "\n";
}

} // namespace korvex::panel
