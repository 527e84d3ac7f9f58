// A small instrument panel with the typed C++ wrappers: a Knob's value moves a BarMeter's
// pointer into its alarm zone, an alarm lamp (a Led run as a dataflow block) reports through
// typed events, and a Graph plots a sine. Each control is written as a PNG into the folder
// given on the command line.
//
//   instrument_panel OUTPUT_DIR
#include <korvex/korvex.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: instrument_panel OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    try {
        korvex::Container panel; // user mode: the controls behave as at run time
        korvex::Knob gain(panel, "Gain");
        korvex::BarMeter level(panel, "Level");
        korvex::Graph graph(panel, "Signal");

        gain.setCaption("Gain");
        gain.circularScale().setMaxValue(10.0f);
        gain.pointer().setValue(7.5f);

        // The meter's alarm zone starts at 6; the knob's value moves its pointer there.
        level.linearScale().setHighAlarmValue(6.0f);
        level.pointer(0).setValue(gain.pointer().value());
        std::printf("meter shows %.2f\n", level.pointer(0).value());

        // The lamp as a dataflow block: each value written runs it, and its events say so.
        korvex::Led lamp(panel, "Alarm");
        lamp.onRunBlock([] { std::printf("lamp block runs\n"); });
        lamp.onDataTrue([](std::int32_t nGroup) { std::printf("lamp on (group %d)\n", nGroup); });
        lamp.setInvalidProperty(6);
        lamp.setValue(
            korvex::Variant(level.pointer(0).value() > level.linearScale().highAlarmValue()));

        // A sine on plot 0 of the Graph, x from 0 to 10.
        std::vector<float> x(200), y(200);
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = 10.0f * static_cast<float>(i) / static_cast<float>(x.size() - 1);
            y[i] = 8.0f * std::sin(x[i]);
        }
        graph.xAxis().linearScale().setMaxValue(10.0f);
        graph.plot(0).setVisible(true);
        graph.updatePlot(0, static_cast<std::int32_t>(x.size()), korvex::SafeArray::ofFloats(x),
                         korvex::SafeArray::ofFloats(y));
        graph.drawPlots();

        for (const auto& [control, file] :
             {std::pair<korvex::Control, std::string>{gain, "knob.png"},
              {level, "bar_meter.png"},
              {lamp, "lamp.png"},
              {graph, "graph.png"}}) {
            if (!control.savePng(out + "/" + file)) {
                std::fprintf(stderr, "instrument_panel: cannot write %s/%s\n", out.c_str(),
                             file.c_str());
                return 1;
            }
            std::printf("wrote %s/%s\n", out.c_str(), file.c_str());
        }
    } catch (const korvex::AutomationError& e) {
        std::fprintf(stderr, "instrument_panel: 0x%08X %s\n", static_cast<unsigned>(e.scode()),
                     e.description().c_str());
        return 1;
    }
    return 0;
}
