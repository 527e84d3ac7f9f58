#pragma once
// The wire graph of a panel: blocks as nodes, wires as edges from source to target. Loops of
// data wires are refused (each one named); a trigger wire that closes a loop is delivered one
// iteration late. Both are found in time linear in the blocks and wires, since a hostile
// document may hold thousands of each.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace korvex::panel {

using WireEdge = std::pair<std::size_t, std::size_t>; // from, to (block indices)

struct WireCycles {
    std::vector<std::vector<std::size_t>> cycles; // each as blocks, the first repeated last
    std::size_t unlisted = 0;                     // further cycles found but not listed
};

// Cycles of `edges` among `count` blocks, at most `listed` of them spelt out.
WireCycles findCycles(std::size_t count, std::span<const WireEdge> edges, std::size_t listed);

// The strongly connected component of each block: two blocks share one exactly when each
// reaches the other, so the edge a -> b closes a loop exactly when a and b share one.
std::vector<std::size_t> loopComponents(std::size_t count, std::span<const WireEdge> edges);

} // namespace korvex::panel
