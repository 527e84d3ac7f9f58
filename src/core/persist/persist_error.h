#pragma once
// Refused stored data: truncated, mangled, oversized or of the wrong type.

#include <stdexcept>
#include <string>

namespace korvex::persist {

class PersistError : public std::runtime_error {
public:
    explicit PersistError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace korvex::persist
