/*
 * Turns the record of a run into lookups and readable text. text() writes a summary line, one line
 * per block and then the failures, with codeText() and plural() formatting the parts. The report
 * itself is left unchanged.
 */
#include "panel/run_report.h"

#include "core/automation/interface_info.h"

#include <cstdio>

namespace korvex::panel {

namespace {

std::string plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

} // namespace

std::string codeText(std::int32_t code) {
    // Ten characters and the terminator fit; the cast prints a negative code as its 32-bit
    // pattern, -1 as 0xFFFFFFFF.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

// Ignores case and returns the first match, or null; the pointer holds only while blocks is left
// unchanged.
const BlockReport* RunReport::block(std::string_view name) const {
    for (const BlockReport& b : blocks)
        if (automation::equalsIgnoreCase(b.name, name)) return &b;
    return nullptr;
}

std::vector<const BlockReport*> RunReport::idleBlocks() const {
    std::vector<const BlockReport*> idle;
    for (const BlockReport& b : blocks)
        if (b.fed && b.runs == 0) idle.push_back(&b);
    return idle;
}

std::string RunReport::text() const {
    char line[200];
    std::snprintf(line, sizeof line, "%s in %.3f s (time %.6g s), %llu deliveries%s%s%s\n",
                  plural(iterations, "iteration").c_str(), seconds, time,
                  static_cast<unsigned long long>(deliveries),
                  sourcesEnded ? ", sources ended" : "", stopped ? ", stopped: " : "",
                  stopped ? stopReason.c_str() : "");
    std::string out = line;
    for (const BlockReport& b : blocks) {
        // The space after a single "run" stands in for the plural s, so that whatever follows
        // lines up.
        std::snprintf(line, sizeof line, "  %-16s %6d run%s", b.name.c_str(), b.runs,
                      b.runs == 1 ? " " : "s");
        out += line;
        if (b.errors > 0)
            out += ", " + plural(b.errors, "error") + ", last " + codeText(b.lastCode) + " " +
                   b.lastText;
        if (b.fed && b.runs == 0)
            out += b.waiting.empty() ? ", never ran" : ", never ran: waiting for " + b.waiting;
        out += '\n';
    }
    // Lists at most 20 failures; with 25, the line after them counts the other 5.
    for (std::size_t i = 0; i < failures.size() && i < 20; ++i) {
        const RunFailure& f = failures[i];
        out += "  iteration " + std::to_string(f.iteration) + ": " + f.control +
               (f.input.empty() ? "" : "." + f.input) + " " + codeText(f.code) + " " + f.text +
               "\n";
    }
    if (failures.size() > 20)
        out += "  ... " + std::to_string(failures.size() - 20) + " more failures\n";
    return out;
}

} // namespace korvex::panel
