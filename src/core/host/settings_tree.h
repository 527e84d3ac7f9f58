#pragma once
// The data of the settings store: a tree of keys, each holding named values and subkeys, with
// the predefined roots always present. Names keep the case they were first written in and are
// looked up without regard to case. Key paths are parsed by SettingsKeyPath (invalid paths throw
// std::invalid_argument).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvex::host {

// A named value: a string, a 32-bit integer or binary data.
using SettingBytes = std::vector<std::uint8_t>;
using SettingValue = std::variant<std::string, std::int32_t, SettingBytes>;

class SettingsTree {
public:
    struct Node {
        std::string name;
        std::vector<std::pair<std::string, SettingValue>> values;
        std::vector<Node> children;

        Node* child(std::string_view childName);
        const Node* child(std::string_view childName) const;
        const SettingValue* value(std::string_view valueName) const;
        friend bool operator==(const Node&, const Node&) = default;
    };

    SettingsTree();

    bool keyExists(std::string_view keyPath) const;
    // Creates the key and every missing key above it; an existing key is left as it is.
    void createKey(std::string_view keyPath);
    // Deletes the key with all its subkeys and values. False when it does not exist; a root
    // key cannot be deleted (false).
    bool deleteKey(std::string_view keyPath);
    // Names of the direct subkeys / of the values, in the order they were created; empty when
    // the key does not exist.
    std::vector<std::string> subkeys(std::string_view keyPath) const;
    std::vector<std::string> valueNames(std::string_view keyPath) const;

    // The value, or null when the key or the value does not exist. "" names the default value.
    const SettingValue* value(std::string_view keyPath, std::string_view valueName) const;
    // Writes the value, creating the key when missing.
    void setValue(std::string_view keyPath, std::string_view valueName, SettingValue value);
    // False when the key or the value does not exist.
    bool deleteValue(std::string_view keyPath, std::string_view valueName);

    const std::vector<Node>& roots() const { return roots_; }
    std::vector<Node>& roots() { return roots_; }

    friend bool operator==(const SettingsTree&, const SettingsTree&) = default;

private:
    const Node* find(std::string_view keyPath) const;
    Node* find(std::string_view keyPath);
    Node& findOrCreate(std::string_view keyPath);

    std::vector<Node> roots_;
};

} // namespace korvex::host
