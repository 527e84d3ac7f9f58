/*
 * Turns a registry-style key path into a list of names headed by the long root name, and joins
 * such a list back into text. Parsing cuts the text at backslashes, checks each name as it is cut,
 * and resolves the root last. Root lookup uses the same case-blind comparison that is offered to
 * callers, so "hklm\software" and "HKLM\SOFTWARE" reach the same root.
 */
#include "core/host/settings_key_path.h"

#include <stdexcept>

namespace korvex::host {

namespace {

char foldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Long names are tried first, then the short forms: "hklm" equals no long name, then meets the
// third alias and gives "HKEY_LOCAL_MACHINE". The views returned refer to string literals, so they
// outlive the call; an empty view means the root is unknown.
std::string_view canonicalRoot(std::string_view name) {
    struct Alias {
        std::string_view shortName;
        std::string_view longName;
    };
    static constexpr Alias aliases[] = {{"HKCR", "HKEY_CLASSES_ROOT"},
                                        {"HKCU", "HKEY_CURRENT_USER"},
                                        {"HKLM", "HKEY_LOCAL_MACHINE"},
                                        {"HKU", "HKEY_USERS"},
                                        {"HKCC", "HKEY_CURRENT_CONFIG"}};
    for (std::string_view root : kSettingsRoots) {
        if (sameSettingsName(root, name)) return root;
    }
    for (const Alias& alias : aliases) {
        if (sameSettingsName(alias.shortName, name)) return alias.longName;
    }
    return {};
}

} // namespace

std::string foldSettingsName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = foldChar(c);
    return folded;
}

bool sameSettingsName(std::string_view a, std::string_view b) {
    // Folding never changes a length, so names of unequal size cannot match; this test also keeps
    // b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldChar(a[i]) != foldChar(b[i])) return false;
    }
    return true;
}

SettingsKeyPath SettingsKeyPath::parse(std::string_view text) {
    // A second trailing backslash stays in the text and yields an empty last name, which throws in
    // the loop.
    if (!text.empty() && text.back() == '\\') text.remove_suffix(1);
    if (text.empty()) throw std::invalid_argument("settings key path is empty");
    SettingsKeyPath path;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\\', start);
        std::string_view name =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (name.empty()) {
            throw std::invalid_argument("settings key path \"" + std::string(text) +
                                        "\" has an empty key name");
        }
        if (name.size() > kMaxKeyNameLength) {
            throw std::invalid_argument("settings key name longer than 255 characters in \"" +
                                        std::string(text) + "\"");
        }
        path.names.emplace_back(name);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::string_view root = canonicalRoot(path.names.front());
    if (root.empty()) {
        throw std::invalid_argument("settings key path \"" + std::string(text) +
                                    "\" does not start with a root key such as HKEY_LOCAL_MACHINE");
    }
    path.names.front() = std::string(root);
    return path;
}

std::string SettingsKeyPath::toString() const {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += '\\';
        text += name;
    }
    return text;
}

} // namespace korvex::host
