#pragma once
// The exception of the dual interface: an automation error with its code, description and help
// context. Dispatch::invoke turns it into an InvokeResult carrying the same three values.

#include "core/automation/hresult.h"

#include <cstdint>
#include <exception>
#include <string>

namespace korvex::automation {

class AutomationError : public std::exception {
public:
    explicit AutomationError(HRESULT scode, std::string description = {},
                             std::uint32_t helpContext = 0)
        : scode_(scode), description_(std::move(description)), helpContext_(helpContext) {}

    HRESULT scode() const noexcept { return scode_; }
    const std::string& description() const noexcept { return description_; }
    std::uint32_t helpContext() const noexcept { return helpContext_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    HRESULT scode_;
    std::string description_;
    std::uint32_t helpContext_;
};

} // namespace korvex::automation
