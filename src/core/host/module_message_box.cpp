/*
 * Holds one shared message box handler behind a mutex and falls back to standard error when it is
 * empty.
 */
#include "core/host/module_message_box.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace korvex::host {

namespace {

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageBoxHandler& installedHandler() {
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

MessageBoxHandler setModuleMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(handlerMutex());
    return std::exchange(installedHandler(), std::move(handler));
}

int showModuleMessageBox(const MessageBoxRequest& request) {
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex());
        // The call below uses this copy after the lock is released, so that a handler can itself
        // show a box or install another handler without deadlocking.
        handler = installedHandler();
    }
    if (handler) return handler(request);
    std::fprintf(stderr, "%s%s%s\n", request.caption.c_str(), request.caption.empty() ? "" : ": ",
                 request.text.c_str());
    return IDOK;
}

} // namespace korvex::host
