/*
 * Turns a settings tree into JSON text and back. Encoding walks the nodes recursively and leaves
 * out empty parts; decoding has the text parsed first, checks the format number, then fills the
 * root keys that a new SettingsTree already has. Decoder keeps path_ in step with the member at
 * hand, and since a fault throws, the path stays as it was for fail to look up. Nesting is limited
 * twice, by the parser in JSON levels and by decodeNode in keys.
 */
#include "core/host/settings_json.h"

#include "core/host/settings_error.h"
#include "core/host/settings_key_path.h"
#include "core/persist/json_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_set>
#include <vector>

namespace korvex::host {

namespace {

using Json = nlohmann::ordered_json;
constexpr int kFormatVersion = 1;

const char kHexDigits[] = "0123456789abcdef";

std::string toHex(const SettingBytes& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text += kHexDigits[b >> 4];
        text += kHexDigits[b & 0xf];
    }
    return text;
}

// Takes both cases, although toHex writes lower case only; -1 marks a character that is no hex
// digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An empty key becomes {}, and members keep the tree's order because the JSON type is the ordered
// one.
Json encodeNode(const SettingsTree::Node& node) {
    Json out = Json::object();
    if (!node.values.empty()) {
        Json values = Json::object();
        for (const auto& [name, value] : node.values) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                values[name] = *text;
            } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
                values[name] = *number;
            } else {
                // The nested braces build an object with the single member "binary", the shape
                // decodeValue recognises.
                values[name] = Json{{"binary", toHex(std::get<SettingBytes>(value))}};
            }
        }
        out["values"] = std::move(values);
    }
    if (!node.children.empty()) {
        Json keys = Json::object();
        for (const SettingsTree::Node& child : node.children)
            keys[child.name] = encodeNode(child);
        out["keys"] = std::move(keys);
    }
    return out;
}

// JSON nesting of the deepest document the decoder takes: the root object, "keys", a root key,
// then two levels ("keys" and the key) for each of kMaxKeyDepth nested keys, its "values" and a
// binary value.
constexpr std::size_t kMaxKeyDepth = 512;
// This comes to 1029 levels. A key at depth 512 sits at level 3 + 2 * 512 = 1027, which leaves two
// for its "values" and a binary value. A key at depth 513 sits at level 1029, still within the
// limit, and is refused by decodeNode instead.
constexpr std::size_t kMaxJsonDepth = 3 + 2 * kMaxKeyDepth + 2;

// Decodes the document, keeping the path of the member being decoded so that a fault names its
// place in the text (found again only then).
class Decoder {
public:
    // Keeps a reference and a view, so both arguments must outlive the decoder.
    Decoder(const std::string& source, std::string_view text) : source_(source), text_(text) {}

    // Searches the text for path_ and puts its position before the place; when the search finds
    // nothing, the place stands alone.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        std::string place = where;
        if (auto at = persist::jsonMemberOffset(text_, path_))
            place = persist::jsonTextPosition(text_, *at) + ": " + where;
        failAt(place, what);
    }
    [[noreturn]] void failAt(const std::string& place, const std::string& what) const {
        throw SettingsError("settings file " + source_ + " is corrupt: " + place + ": " + what,
                            SettingsFault::Corrupt);
    }

    SettingValue decodeValue(const Json& json, const std::string& where) const {
        if (json.is_string()) return json.get<std::string>();
        if (json.is_number_integer()) {
            // Unsigned numbers are capped before the cast. Without that, 18446744073709551615
            // would turn into -1 and pass the range check; capped, it is refused just as
            // 3000000000 is.
            auto wide =
                json.is_number_unsigned()
                    ? static_cast<long long>(std::min<unsigned long long>(
                          json.get<unsigned long long>(), std::numeric_limits<long long>::max()))
                    : json.get<long long>();
            if (wide < std::numeric_limits<std::int32_t>::min() ||
                wide > std::numeric_limits<std::int32_t>::max()) {
                fail(where, "integer does not fit in 32 bits");
            }
            return static_cast<std::int32_t>(wide);
        }
        // An object with a further member beside "binary" falls through to the failure below.
        if (json.is_object() && json.size() == 1 && json.contains("binary") &&
            json["binary"].is_string()) {
            const std::string& hex = json["binary"].get_ref<const std::string&>();
            if (hex.size() % 2 != 0) fail(where, "binary data has an odd number of digits");
            SettingBytes bytes(hex.size() / 2);
            // Two digits make a byte, high half first: "fF" gives 15 * 16 + 15 = 255.
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                int hi = hexValue(hex[2 * i]);
                int lo = hexValue(hex[2 * i + 1]);
                if (hi < 0 || lo < 0) fail(where, "binary data is not hexadecimal");
                bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
            }
            return bytes;
        }
        fail(where, "a value must be a string, a 32-bit integer or {\"binary\": hex}");
    }

    // `names` holds the key names from the root key down (for messages: "ROOT\A\B").
    void decodeNode(const Json& json, SettingsTree::Node& node, std::vector<std::string>& names,
                    std::size_t depth) {
        // Root keys are at depth 0, so 512 nested levels below a root pass and the 513th fails.
        if (depth > kMaxKeyDepth) fail(where(names), "keys nested too deeply");
        if (!json.is_object()) fail(where(names), "a key must be a JSON object");
        for (const auto& [member, content] : json.items()) {
            path_.push_back(member);
            if (member == "values") {
                if (!content.is_object()) fail(where(names), "\"values\" must be an object");
                // Names differing only in case are one name: a set keeps the check linear.
                std::unordered_set<std::string> seen;
                for (const auto& [name, value] : content.items()) {
                    path_.push_back(name);
                    if (!seen.insert(lowerCase(name)).second)
                        fail(where(names), "value \"" + name + "\" appears twice");
                    node.values.emplace_back(name,
                                             decodeValue(value, where(names) + " value " + name));
                    path_.pop_back();
                }
            } else if (member == "keys") {
                if (!content.is_object()) fail(where(names), "\"keys\" must be an object");
                std::unordered_set<std::string> seen;
                for (const auto& [name, child] : content.items()) {
                    path_.push_back(name);
                    // Pushed before the checks, so that their messages include the offending name.
                    names.push_back(name);
                    if (name.empty() || name.size() > kMaxKeyNameLength ||
                        name.find('\\') != std::string::npos) {
                        fail(where(names), "invalid key name");
                    }
                    if (!seen.insert(lowerCase(name)).second)
                        fail(where(names), "key appears twice");
                    // The reference stays good during the recursion, which adds children to the
                    // new node and not to this list.
                    SettingsTree::Node& added = node.children.emplace_back();
                    added.name = name;
                    decodeNode(child, added, names, depth + 1);
                    names.pop_back();
                    path_.pop_back();
                }
            } else {
                fail(where(names), "unexpected member \"" + member + "\"");
            }
            path_.pop_back();
        }
    }

    Json parse() const {
        try {
            return persist::readJson(text_, persist::JsonLimits{.maxDepth = kMaxJsonDepth});
        } catch (const persist::JsonReadError& e) {
            // Syntax faults are placed by offset alone; the others also name the JSON pointer, or
            // "document" when it is empty.
            if (e.kind() == persist::JsonReadError::Kind::Syntax)
                failAt(persist::jsonTextPosition(text_, e.offset()), e.what());
            failAt(persist::jsonTextPosition(text_, e.offset()) + ": " +
                       (e.pointer().empty() ? "document" : e.pointer()),
                   e.what());
        }
    }

    SettingsTree decode() {
        const Json doc = parse();
        // path_ is still empty here, so the place is given directly.
        if (!doc.is_object()) failAt("line 1, column 1", "not a JSON object");
        auto version = doc.find("korvex-settings");
        path_ = {"korvex-settings"};
        // The end test comes first, as the iterator must not be dereferenced when the member is
        // missing.
        if (version == doc.end() || !version->is_number_integer()) {
            fail("document", "no \"korvex-settings\" format number");
        }
        if (version->get<long long>() != kFormatVersion) {
            fail("document", "unknown format " + version->dump());
        }
        SettingsTree tree;
        // The format was checked above wherever its member stands, so the order of the members
        // does not matter.
        for (const auto& [member, content] : doc.items()) {
            if (member == "korvex-settings") continue;
            path_ = {member};
            if (member != "keys" || !content.is_object()) {
                fail("document", "unexpected member \"" + member + "\"");
            }
            for (const auto& [rootName, root] : content.items()) {
                path_ = {"keys", rootName};
                auto& roots = tree.roots();
                // Matches by sameSettingsName and decodes into the root found, so the tree keeps
                // its own spelling of the root's name.
                auto it =
                    std::find_if(roots.begin(), roots.end(), [&key = rootName](const auto& n) {
                        return sameSettingsName(n.name, key);
                    });
                if (it == roots.end()) fail(rootName, "not a root key");
                // A root that already has content was filled by an earlier member whose name
                // matches it too.
                if (!it->values.empty() || !it->children.empty())
                    fail(rootName, "key appears twice");
                std::vector<std::string> names{it->name};
                decodeNode(root, *it, names, 0);
            }
        }
        return tree;
    }

private:
    static std::string where(const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : "\\") + name;
        return text;
    }
    // Folds ASCII letters only, whatever the locale; bytes of other characters stay as they are.
    static std::string lowerCase(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    const std::string& source_;
    std::string_view text_;
    std::vector<std::string> path_; // member names from the document's root to the one decoded
};

} // namespace

std::string encodeSettings(const SettingsTree& tree) {
    Json keys = Json::object();
    for (const SettingsTree::Node& root : tree.roots()) {
        // Roots without content are left out, so an empty tree still yields a valid document, with
        // "keys" as an empty object.
        if (!root.values.empty() || !root.children.empty()) keys[root.name] = encodeNode(root);
    }
    Json doc = Json::object();
    // Goes in first, and the ordered JSON type keeps it at the top of the file.
    doc["korvex-settings"] = kFormatVersion;
    doc["keys"] = std::move(keys);
    return doc.dump(2) + "\n";
}

SettingsTree decodeSettings(std::string_view text, const std::string& source) {
    return Decoder(source, text).decode();
}

} // namespace korvex::host
