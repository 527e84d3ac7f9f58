#pragma once
// What a panel document that loads does silently, each with the JSON path of the member it is
// about:
// - a wire transform or scale that does not apply to that kind of wire (a scale on a wire whose
//   transform is not "bins", a transform on a value that is not an array);
// - a value the target converts to nothing useful (a boolean into a numbered input such as the
//   FIR's Type, an array into a number);
// - an FFT fed blocks whose length is not a power of two (it transforms the largest power of two
//   that fits and ignores the rest);
// - in a short dry run: data that lies outside the visible scale of a chart or a meter, blocks
//   that never ran (and what they waited for), and the run's failures.
//
//   auto panel = Panel::load("lab.json");           // PanelError: the document's problems
//   for (const Problem& w : panel::warnings(*panel)) ...
//
// The dry run drives the panel passed in (its controls keep what the run left them): pass a
// panel loaded for the check. A panel with I/O blocks or a Logger gets no dry run: it would
// connect to its brokers and devices, publish and write, or create and replace log files.

#include "panel/panel_problem.h"

#include <vector>

namespace korvex::panel {

class Panel;

inline constexpr int kDryRunIterations = 3;

std::vector<Problem> warnings(Panel& panel, int dryRunIterations = kDryRunIterations);

} // namespace korvex::panel
