#pragma once
// The settings store's failure: a file that cannot be read, parsed or written.

#include <stdexcept>

namespace korvex::host {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace korvex::host
