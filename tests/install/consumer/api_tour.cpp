// The documented C++ interfaces of an installed Korvex, each used once and its result checked:
// the typed wrappers and the late-bound calls of <korvex/korvex.h> (a refused value caught as
// korvex::AutomationError), a panel document loaded and run, a property page applied to a
// control, and an analysis function. Prints "ok" when every check holds.
//
//   api_tour PANEL.json OUTPUT.png
#include <korvex/korvex.h>
#include <korvex/version.h>

#include "analysis/korvex_analysis.h"
#include "pages/control_pages.h"
#include "pages/page_renderer.h"
#include "panel/panel.h"
#include "resources/page_dialogs.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

namespace {

int failures = 0;

// Records a failure and returns, so later checks still run; code after a check cannot assume that
// it held.
void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

void typedWrappers() {
    korvex::Container panel;
    korvex::Knob gain(panel, "Gain");
    gain.circularScale().setMaxValue(10.0f);
    gain.pointer().setValue(7.5f);
    // 7.5 is exact in binary floating point and lies below the maximum of 10 set first, so a plain
    // comparison is enough.
    check(gain.pointer().value() == 7.5f, "Knob pointer value reads back");
    check(gain.interfaceName() == "_DKnob", "Knob interface name");
    check(gain.render().width() > 0, "Knob renders");
}

void lateBound() {
    korvex::Control dvm("KORVEX.DVMCtrl");
    dvm.put("Unit", "V");
    check(dvm.get("Unit").bstr() == "V", "DVM Unit reads back");
    try {
        dvm.put("Resolution", std::int16_t{-1});
        // Reached only if the put did not throw, which turns a missing refusal into a failure.
        check(false, "DVM refuses Resolution -1");
    } catch (const korvex::AutomationError& e) {
        // The cast compares the bit pattern; as a signed 32-bit number the same code is
        // -2146827908.
        check(static_cast<unsigned>(e.scode()) == 0x800A017CU, "refusal carries 0x800A017C");
    }
    try {
        korvex::Control unknown("KORVEX.NoSuchCtrl");
        check(false, "an unknown ProgID throws");
    } catch (const korvex::AutomationError& e) {
        check(e.scode() == korvex::kClassNotRegistered, "unknown ProgID: class not registered");
    }
}

void panelDocument(const char* path, const char* picture) {
    auto panel = korvex::panel::Panel::load(path);
    korvex::panel::RunReport report = panel->runner().run({.iterations = 2});
    check(report.ok(), "panel runs without failures");
    const korvex::panel::BlockReport* graph = report.block("Graph1");
    // The null test comes first because the check above does not stop the function, and a report
    // without Graph1 must count as a failure, not crash.
    check(graph != nullptr && graph->runs > 0, "the panel's Graph1 ran");
    check(korvex::gfx::writePng(panel->render(), picture), "panel picture written");
    // Only PanelError passes here. Another exception type would travel up to main and end the run.
    try {
        korvex::panel::Panel::load(std::string(path) + ".missing");
        check(false, "a missing document throws PanelError");
    } catch (const korvex::panel::PanelError&) {
    }
}

void propertyPages() {
    korvex::Container container;
    korvex::Control led("KORVEX.LedCtrl", container, "Lamp");
    // The frame works on a list of selected controls, here just one. It refers to the control
    // inside led, so the final read through led sees what the page wrote.
    const korvex::automation::Ref<korvex::control::ControlBase> selected[] = {
        korvex::automation::Ref<korvex::control::ControlBase>(&led.control())};
    auto frame = korvex::pages::openPropertyFrame(selected, &container.host());
    // The text goes into the page first and reaches the control with apply, hence the order of
    // these checks.
    check(frame->page(0).enterText(korvex::resources::kIdCaption, "Pump"), "Caption entered");
    check(frame->apply(), "page applied");
    check(led.get("Caption").bstr() == "Pump", "the page wrote Caption");
    check(korvex::pages::renderFrame(*frame).width() > 0, "frame renders");
}

void analysisFunction() {
    const float data[4] = {1, 2, 3, 6};
    float mean = 0, variance = 0, deviation = 0, meanDeviation = 0;
    qmStatistics(4, data, &mean, &variance, &deviation, &meanDeviation);
    // The mean is (1 + 2 + 3 + 6) / 4 = 3; the tolerance allows for rounding.
    check(std::fabs(mean - 3.0f) < 1e-6f, "qmStatistics mean");
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks wrong usage, while 1 marks a failed check or an unexpected exception.
    if (argc != 3) {
        std::fputs("usage: api_tour PANEL.json OUTPUT.png\n", stderr);
        return 2;
    }
    try {
        // The dot matters: "1.4" passes, but "10.0" does not.
        check(std::string(KORVEX_VERSION_STRING).starts_with("1."), "version 1");
        typedWrappers();
        lateBound();
        panelDocument(argv[1], argv[2]);
        propertyPages();
        analysisFunction();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unexpected exception: %s\n", e.what());
        return 1;
    }
    if (failures != 0) return 1;
    std::puts("ok");
    return 0;
}
