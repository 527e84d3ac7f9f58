/*
 * Keeps one first-in, first-out queue for the module. Posting only stores a message; its handler
 * runs in a later pump. The queue holds plain page pointers, so a page must be forgotten before it
 * is destroyed.
 */
#include "pages/page_messages.h"

#include "pages/property_page.h"

#include <algorithm>
#include <deque>

namespace korvex::pages {
namespace {

std::deque<PageMessage>& queue() {
    static std::deque<PageMessage> messages;
    return messages;
}

} // namespace

void postPageMessage(const PageMessage& message) {
    if (message.page != nullptr) queue().push_back(message);
}

void pumpPageMessages() {
    // Bounded so that pages posting to each other forever cannot hang the caller.
    for (int delivered = 0; !queue().empty() && delivered < 10000; ++delivered) {
        // Copied and removed before delivery, because the handler may post or forget messages and
        // so change the queue.
        PageMessage message = queue().front();
        queue().pop_front();
        message.page->onPageMessage(message);
    }
}

void forgetPageMessages(const PropertyPage* page) {
    std::erase_if(queue(), [page](const PageMessage& m) { return m.page == page; });
}

bool pageMessagesPending() {
    return !queue().empty();
}

} // namespace korvex::pages
