/*
 * Places a lamp control in a headless container and records the events it fires, in firing order,
 * as readable text that tests can compare.
 */
#pragma once
// A Led in a headless container with an event recorder.

#include "core/automation/events.h"
#include "core/host/headless_container.h"
#include "discrete/led.h"

#include <string>
#include <vector>

namespace korvex::testing {

using namespace automation;
using discrete::CLedCtrl;

// Looks the name up by event id; slot 0 is a filler since ids start at 1, and ids outside 1 to 7
// become "Event" plus the number. Ids 1, 2, 5 and 7 also show their integer argument: id 7 with 4
// gives "ValidateGroup(4)".
inline std::string ledEventName(DispId id, std::span<Variant> a) {
    static const char* names[] = {"?",        "DataTrue",        "DataFalse", "ControlOut",
                                  "RunBlock", "InvalidateGroup", "ErrorOut",  "ValidateGroup"};
    std::string n = (id >= 1 && id <= 7) ? names[id] : "Event" + std::to_string(id);
    if ((id == 1 || id == 2 || id == 5 || id == 7) && !a.empty())
        n.append("(").append(std::to_string(a[0].i4())).append(")");
    return n;
}

struct LedFixture {
    LedFixture() {
        site = container.createSite("Led1");
        led->setSite(site);
        led->events().connect(makeRef<CallbackSink>(
            [this](DispId id, std::span<Variant> a) { events.push_back(ledEventName(id, a)); }));
    }
    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<CLedCtrl> led = makeRef<CLedCtrl>();
    std::vector<std::string> events;
};

} // namespace korvex::testing
