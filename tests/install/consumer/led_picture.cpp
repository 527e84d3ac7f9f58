// Creates a Led by its ProgID in a headless container, switches it on and writes its picture.
#include "core/control/control_base.h"
#include "core/control/offscreen_render.h"
#include "core/control/property_path.h"
#include "core/gfx/png.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace korvex;
    if (argc != 2) {
        std::fputs("usage: led_picture FILE.png\n", stderr);
        return 2;
    }
    host::HeadlessContainer container;
    container.setUserMode(true);
    // An unknown ProgID shows up as an empty reference here, so it is tested before use.
    automation::Ref<control::ControlBase> led =
        registry::ClassTable::instance().create("KORVEX.LedCtrl");
    if (!led) {
        std::fputs("KORVEX.LedCtrl is not registered\n", stderr);
        return 1;
    }
    // The control gets its site before its state is reset and its properties are set, and gives it
    // up at the end while the container still exists.
    led->setSite(container.createSite("Led1"));
    led->resetState();
    for (const char* name : {"ColorOn", "Value"}) {
        // The first letter picks the value: ColorOn gets 65280, which is 0x00FF00, and Value gets
        // 1. Both are passed as text, so setting them relies on conversion to the property's type.
        const char* value = name[0] == 'C' ? "65280" : "1"; // green, on
        if (!control::putPropertyPath(*led, name, automation::Variant(value)).ok()) {
            std::fprintf(stderr, "cannot set %s\n", name);
            return 1;
        }
    }
    if (!gfx::writePng(control::renderControl(*led, {48, 48}), argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    led->setSite(nullptr);
    return 0;
}
