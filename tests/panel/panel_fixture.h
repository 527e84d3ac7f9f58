#pragma once
// Shared helpers of the panel tests: example paths, documents built from parts, spectra.

#include "panel/panel.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korvex::testing {

inline std::filesystem::path examplePanel(const std::string& name) {
    return std::filesystem::path(KORVEX_SOURCE_DIR) / "examples" / "panels" / name;
}

// A document around the given controls, wires and sources (JSON fragments).
inline std::string panelJson(const std::string& controls, const std::string& wires = "",
                             const std::string& sources = "", const std::string& extra = "") {
    return R"({"format": "korvex-panel", "version": 1, "controls": [)" + controls +
           R"(], "wires": [)" + wires + R"(], "sources": [)" + sources + "]" + extra + "}";
}

// The bin with the largest amplitude of a packed real spectrum (DC excluded).
inline std::size_t peakBin(const std::vector<float>& packed) {
    std::size_t best = 1;
    float bestPower = -1;
    for (std::size_t k = 1; k < packed.size() / 2; ++k) {
        const float p = packed[2 * k] * packed[2 * k] + packed[2 * k + 1] * packed[2 * k + 1];
        if (p > bestPower) {
            bestPower = p;
            best = k;
        }
    }
    return best;
}

} // namespace korvex::testing
