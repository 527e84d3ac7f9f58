#pragma once
// Reading back a dataset of a Logger's HDF5 file (for replay and checks): its dimensions and
// its values as doubles in C order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::blocks {

struct LoggedDataset {
    std::vector<std::uint64_t> dims;
    std::vector<double> values;
};

// Nothing when the file is not HDF5, has no such dataset, or the dataset is not one or two
// dimensions of at most 2^28 numbers.
std::optional<LoggedDataset> readLoggedDataset(const std::string& path, const std::string& name);

} // namespace korvex::blocks
