#pragma once
// Message boxes of the module itself, shown where no container is at hand (self-registration,
// a control without a site). A host installs a handler; without one the text goes to the
// standard error stream and the answer is IDOK.

#include "core/host/container_requests.h"

#include <functional>

namespace korvex::host {

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs `handler` (an empty one restores the default); returns the previous one.
MessageBoxHandler setModuleMessageBoxHandler(MessageBoxHandler handler);
int showModuleMessageBox(const MessageBoxRequest& request);

} // namespace korvex::host
