#pragma once
// The filter lab (generator -> FIR -> Select -> FFT -> Graph, a knob on the cutoff, a switch on
// the bypass, a Led on the Compare alarm) as an editing model, for every editing test.

#include "panel/editing/document_model.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korvex::panel::editing::testing {

inline std::filesystem::path dataFolder() {
    return std::filesystem::path(KORVEX_SOURCE_DIR) / "tests/editing/data";
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline DocumentModel filterLab() {
    return DocumentModel::open(dataFolder() / "filter_lab.json");
}

} // namespace korvex::panel::editing::testing
