#pragma once
// The settings file's text form:
//   {"korvex-settings": 1,
//    "keys": {"HKEY_LOCAL_MACHINE": {"keys": {"SOFTWARE": {...}},
//                                    "values": {"PATH": "/var/log", "Count": 5,
//                                               "Blob": {"binary": "00ff"}}}}}
// A string value is a JSON string, a 32-bit integer a JSON integer, binary data an object with
// its bytes in hexadecimal.

#include "core/host/settings_tree.h"

#include <string>
#include <string_view>

namespace korvex::host {

std::string encodeSettings(const SettingsTree& tree);
// Throws SettingsError naming `source` when the text is not a valid settings document: bad
// JSON, an unknown root or format version, a value of another type, an integer outside 32 bits,
// or two names that differ only in case.
SettingsTree decodeSettings(std::string_view text, const std::string& source);

} // namespace korvex::host
