#pragma once
// The pages' private window messages and the module-wide queue they are posted to. A page is
// a headless object, so "posting to a window" queues the message for the page; the queue is
// pumped after every user action and after every apply, as a message loop would.

#include <cstdint>

namespace korvex::pages {

class PropertyPage;

inline constexpr unsigned kMsgColorButtonOpen = 0x1234;
inline constexpr unsigned kMsgPageRefresh = 0x1634;

// Hints of the refresh message (lParam).
enum RefreshHint : std::intptr_t {
    kRefreshFromTicks = 1,
    kRefreshFromCircularScale = 2,
    kRefreshFromLabels = 4,
    kRefreshFromLinearScale = 8,
};

struct PageMessage {
    PropertyPage* page = nullptr;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    int fieldId = 0; // the item the message is posted to (a colour button); 0: the page
};

void postPageMessage(const PageMessage& message);
// Delivers the queued messages (and any they post) in order.
void pumpPageMessages();
// Drops the queued messages of a page that goes away.
void forgetPageMessages(const PropertyPage* page);
bool pageMessagesPending();

} // namespace korvex::pages
