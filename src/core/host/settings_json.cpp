#include "core/host/settings_json.h"

#include "core/host/settings_error.h"
#include "core/host/settings_key_path.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_map>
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

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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

// "line L, column C" of the character at 1-based byte `byte` (the parser's position; one past
// the end for a truncated text). Columns count characters, not bytes.
std::string textPosition(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's explanation without its own prefix and position.
std::string parserReason(const Json::exception& error) {
    const std::string what = error.what();
    const std::size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Reads the text for the parser and remembers how far it has read, so that a parser event can
// be placed in the text.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
    reference operator*() const { return *at_; }
    TrackingIterator& operator++() {
        *furthest_ = ++at_;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) {
        return a.at_ == b.at_;
    }

private:
    const char* at_;
    const char** furthest_;
};

// The offset of the opening quote of the string that ends just before `end`.
std::size_t stringStart(std::string_view text, std::size_t end) {
    std::size_t i = std::min(end, text.size());
    if (i > 0) --i; // the closing quote
    while (i > 0) {
        --i;
        if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) return i;
    }
    return 0;
}

class Decoder {
public:
    Decoder(const std::string& source, std::string_view text) : source_(source), text_(text) {}

    // Names the place in the text: the member at `path` when the parser saw it.
    [[noreturn]] void fail(const std::string& path, const std::string& where,
                           const std::string& what) const {
        auto it = memberOffsets_.find(path);
        const std::string place =
            it == memberOffsets_.end() ? where : textPosition(text_, it->second + 1) + ": " + where;
        fail(place, what);
    }
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw SettingsError("settings file " + source_ + " is corrupt: " + where + ": " + what,
                            SettingsFault::Corrupt);
    }

    SettingValue decodeValue(const Json& json, const std::string& path,
                             const std::string& where) const {
        if (json.is_string()) return json.get<std::string>();
        if (json.is_number_integer()) {
            auto wide =
                json.is_number_unsigned()
                    ? static_cast<long long>(std::min<unsigned long long>(
                          json.get<unsigned long long>(), std::numeric_limits<long long>::max()))
                    : json.get<long long>();
            if (wide < std::numeric_limits<std::int32_t>::min() ||
                wide > std::numeric_limits<std::int32_t>::max()) {
                fail(path, where, "integer does not fit in 32 bits");
            }
            return static_cast<std::int32_t>(wide);
        }
        if (json.is_object() && json.size() == 1 && json.contains("binary") &&
            json["binary"].is_string()) {
            const std::string& hex = json["binary"].get_ref<const std::string&>();
            if (hex.size() % 2 != 0) fail(path, where, "binary data has an odd number of digits");
            SettingBytes bytes(hex.size() / 2);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                int hi = hexValue(hex[2 * i]);
                int lo = hexValue(hex[2 * i + 1]);
                if (hi < 0 || lo < 0) fail(path, where, "binary data is not hexadecimal");
                bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
            }
            return bytes;
        }
        fail(path, where, "a value must be a string, a 32-bit integer or {\"binary\": hex}");
    }

    void decodeNode(const Json& json, SettingsTree::Node& node, const std::string& path,
                    const std::string& where, int depth) const {
        if (depth > 512) fail(path, where, "keys nested too deeply");
        if (!json.is_object()) fail(path, where, "a key must be a JSON object");
        for (const auto& [member, content] : json.items()) {
            const std::string memberPath = path + "/" + member;
            if (member == "values") {
                if (!content.is_object()) fail(memberPath, where, "\"values\" must be an object");
                for (const auto& [name, value] : content.items()) {
                    const std::string valuePath = memberPath + "/" + name;
                    if (node.value(name))
                        fail(valuePath, where, "value \"" + name + "\" appears twice");
                    node.values.emplace_back(
                        name, decodeValue(value, valuePath, where + " value " + name));
                }
            } else if (member == "keys") {
                if (!content.is_object()) fail(memberPath, where, "\"keys\" must be an object");
                for (const auto& [name, child] : content.items()) {
                    const std::string childPath = memberPath + "/" + name;
                    std::string childWhere = where + "\\" + name;
                    if (name.empty() || name.size() > kMaxKeyNameLength ||
                        name.find('\\') != std::string::npos) {
                        fail(childPath, childWhere, "invalid key name");
                    }
                    if (node.child(name)) fail(childPath, childWhere, "key appears twice");
                    SettingsTree::Node& added = node.children.emplace_back();
                    added.name = name;
                    decodeNode(child, added, childPath, childWhere, depth + 1);
                }
            } else {
                fail(memberPath, where, "unexpected member \"" + member + "\"");
            }
        }
    }

    // Parses the text, noting where each member's name starts.
    Json parse() {
        const char* furthest = text_.data();
        std::vector<std::string> members; // the path of the member being read
        std::size_t lastMember = 0;
        auto note = [&](int depth, Json::parse_event_t event, Json& parsed) {
            if (event == Json::parse_event_t::key && depth > 0) {
                members.resize(static_cast<std::size_t>(depth - 1));
                members.push_back(parsed.get<std::string>());
                std::string path;
                for (const std::string& name : members)
                    path += "/" + name;
                lastMember = stringStart(text_, static_cast<std::size_t>(furthest - text_.data()));
                memberOffsets_.try_emplace(std::move(path), lastMember);
            }
            return true;
        };
        const TrackingIterator first(text_.data(), &furthest);
        const TrackingIterator last(text_.data() + text_.size(), &furthest);
        try {
            return Json::parse(first, last, note);
        } catch (const Json::parse_error& error) {
            fail(textPosition(text_, error.byte), "not valid JSON (" + parserReason(error) + ")");
        } catch (const Json::exception& error) {
            // A number beyond any floating-point range (out_of_range.406): the member it is
            // the value of.
            fail(textPosition(text_, lastMember + 1),
                 "not valid JSON (" + parserReason(error) + ")");
        }
    }

    SettingsTree decode() {
        const Json doc = parse();
        if (!doc.is_object()) fail("line 1, column 1", "not a JSON object");
        auto version = doc.find("korvex-settings");
        if (version == doc.end() || !version->is_number_integer()) {
            fail("/korvex-settings", "document", "no \"korvex-settings\" format number");
        }
        if (version->get<long long>() != kFormatVersion) {
            fail("/korvex-settings", "document", "unknown format " + version->dump());
        }
        SettingsTree tree;
        for (const auto& [member, content] : doc.items()) {
            if (member == "korvex-settings") continue;
            if (member != "keys" || !content.is_object()) {
                fail("/" + member, "document", "unexpected member \"" + member + "\"");
            }
            for (const auto& [rootName, root] : content.items()) {
                const std::string rootPath = "/keys/" + rootName;
                auto& roots = tree.roots();
                auto it =
                    std::find_if(roots.begin(), roots.end(), [&key = rootName](const auto& n) {
                        return sameSettingsName(n.name, key);
                    });
                if (it == roots.end()) fail(rootPath, rootName, "not a root key");
                if (!it->values.empty() || !it->children.empty())
                    fail(rootPath, rootName, "key appears twice");
                decodeNode(root, *it, rootPath, it->name, 0);
            }
        }
        return tree;
    }

private:
    const std::string& source_;
    std::string_view text_;
    std::unordered_map<std::string, std::size_t> memberOffsets_;
};

} // namespace

std::string encodeSettings(const SettingsTree& tree) {
    Json keys = Json::object();
    for (const SettingsTree::Node& root : tree.roots()) {
        if (!root.values.empty() || !root.children.empty()) keys[root.name] = encodeNode(root);
    }
    Json doc = Json::object();
    doc["korvex-settings"] = kFormatVersion;
    doc["keys"] = std::move(keys);
    return doc.dump(2) + "\n";
}

SettingsTree decodeSettings(std::string_view text, const std::string& source) {
    return Decoder(source, text).decode();
}

} // namespace korvex::host
