#pragma once
// The system's message texts of the result codes the library reports (the error report of a
// block run turns a negative status code into its text).

#include "core/automation/hresult.h"

#include <optional>
#include <string_view>

namespace korvex::control {

// The text of `code` without trailing white space, or nothing when the system has none.
std::optional<std::string_view> systemMessageText(automation::HRESULT code);

// The text of `code`, or "Unknown error".
std::string_view systemMessageTextOrUnknown(automation::HRESULT code);

} // namespace korvex::control
