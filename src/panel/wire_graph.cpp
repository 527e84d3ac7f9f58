/*
 * Searches a wire graph for loops in two ways, both over Adjacency lists built from the edges.
 * findCycles walks depth first and reports a cycle for each edge that leads back onto the current
 * path; loopComponents numbers the groups of blocks that reach one another. Both keep an explicit
 * stack in place of recursion, and both need every block index in the edges to be below count.
 */
#include "panel/wire_graph.h"

#include <algorithm>
#include <limits>

namespace korvex::panel {

namespace {

// Adjacency lists in one array: the targets of block b are next[first[b]] .. next[first[b+1]).
struct Adjacency {
    std::vector<std::size_t> first;
    std::vector<std::size_t> next;

    // Counts the edges of each block one place up, then sums: for 3 blocks and edges 0-1, 0-2, 2-0
    // the counts 0 2 0 1 become the starts 0 2 2 3, and next is 1 2 0.
    Adjacency(std::size_t count, std::span<const WireEdge> edges) : first(count + 1, 0) {
        for (const auto& [from, to] : edges)
            ++first[from + 1];
        for (std::size_t b = 0; b < count; ++b)
            first[b + 1] += first[b];
        next.resize(edges.size());
        // Write positions are a copy, so that first keeps the starts. Edges of one block stay in
        // their given order.
        std::vector<std::size_t> at(first.begin(), first.end() - 1);
        for (const auto& [from, to] : edges)
            next[at[from]++] = to;
    }
    std::size_t begin(std::size_t b) const { return first[b]; }
    std::size_t end(std::size_t b) const { return first[b + 1]; }
};

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

} // namespace

WireCycles findCycles(std::size_t count, std::span<const WireEdge> edges, std::size_t listed) {
    const Adjacency graph(count, edges);
    std::vector<int> state(count, 0);                   // 0 new, 1 on the path, 2 done
    std::vector<std::size_t> placeOnPath(count, kNone); // index in `path` while on it
    std::vector<std::size_t> path;
    WireCycles result;
    // Iterative depth-first search: a document can chain thousands of blocks.
    for (std::size_t root = 0; root < count; ++root) {
        if (state[root] != 0) continue;
        std::vector<std::pair<std::size_t, std::size_t>> stack{{root, graph.begin(root)}};
        state[root] = 1;
        placeOnPath[root] = path.size();
        path.push_back(root);
        while (!stack.empty()) {
            // These are references into the stack, so the edge is advanced before push_back, which
            // may move the elements.
            auto& [node, edge] = stack.back();
            if (edge < graph.end(node)) {
                const std::size_t to = graph.next[edge++];
                // The target is on the path, so the path from it to here closes a loop; a block
                // wired to itself gives the cycle a, a.
                if (state[to] == 1) {
                    if (result.cycles.size() < listed) {
                        std::vector<std::size_t> cycle(path.begin() + placeOnPath[to], path.end());
                        cycle.push_back(to);
                        result.cycles.push_back(std::move(cycle));
                    } else {
                        ++result.unlisted;
                    }
                } else if (state[to] == 0) {
                    state[to] = 1;
                    placeOnPath[to] = path.size();
                    path.push_back(to);
                    stack.push_back({to, graph.begin(to)});
                }
            } else {
                // A finished block is not entered again, which keeps the search linear; cycles
                // sharing finished blocks are therefore not all spelt out.
                state[node] = 2;
                placeOnPath[node] = kNone;
                path.pop_back();
                stack.pop_back();
            }
        }
    }
    return result;
}

// Edges 0-1, 1-0 and 1-2 give the components 1 1 0: blocks 0 and 1 share one, and block 2 has its
// own.
std::vector<std::size_t> loopComponents(std::size_t count, std::span<const WireEdge> edges) {
    // Tarjan's algorithm without recursion.
    const Adjacency graph(count, edges);
    std::vector<std::size_t> index(count, kNone), low(count, 0), component(count, kNone);
    std::vector<bool> onStack(count, false);
    std::vector<std::size_t> stack;
    std::size_t nextIndex = 0, nextComponent = 0;
    for (std::size_t root = 0; root < count; ++root) {
        if (index[root] != kNone) continue;
        std::vector<std::pair<std::size_t, std::size_t>> calls{{root, graph.begin(root)}};
        index[root] = low[root] = nextIndex++;
        stack.push_back(root);
        onStack[root] = true;
        while (!calls.empty()) {
            auto& [node, edge] = calls.back();
            if (edge < graph.end(node)) {
                const std::size_t to = graph.next[edge++];
                if (index[to] == kNone) {
                    index[to] = low[to] = nextIndex++;
                    stack.push_back(to);
                    onStack[to] = true;
                    calls.push_back({to, graph.begin(to)});
                } else if (onStack[to]) {
                    // A target already off the stack belongs to a finished component that cannot
                    // lead back here, so it must not lower low.
                    low[node] = std::min(low[node], index[to]);
                }
                continue;
            }
            // Copied because node refers into calls and dangles after the pop.
            const std::size_t done = node;
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[done]);
            // Nothing below this block on the stack can be reached from it, so it and everything
            // above it form one component.
            if (low[done] == index[done]) {
                std::size_t member = kNone;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[member] = false;
                    component[member] = nextComponent;
                } while (member != done);
                ++nextComponent;
            }
        }
    }
    return component;
}

} // namespace korvex::panel
