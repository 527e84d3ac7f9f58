#pragma once
// The three forms a Logger writes, behind one interface. A writer is opened with its columns'
// names (fixed for the life of the file) and takes one record a run: the iteration's time and
// each column's samples. A record is written whole or not at all, and is with the system when
// write() returns.
//
//   CSV   a header "Time,<names>", then one row a sample: the record's time, then each column's
//         sample (an empty cell where a column's block is shorter).
//   .npy  one float64 array of shape (rows, 1 + columns), rows as in the CSV (NaN for a missing
//         sample); the header's row count is brought up to date after every record.
//   HDF5  a dataset "Time" (one entry a record) and one dataset a column, of shape
//         (records, samples a record), the width fixed by the first record.

#include "blocks/block_value.h"
#include "blocks/log_file.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvex::blocks {

enum LogFormat : std::int16_t {
    LOG_FORMAT_CSV = 0,
    LOG_FORMAT_NPY = 1,
    LOG_FORMAT_HDF5 = 2,
};

class LogWriter {
public:
    virtual ~LogWriter() = default;
    // `columns` holds one value for each name the writer was opened with.
    virtual std::optional<LogFailure> write(double time,
                                            std::span<const BlockValue* const> columns) = 0;
    // Rows in the file (CSV, .npy: samples; HDF5: records), counting those there before.
    virtual std::uint64_t rows() const = 0;
};

struct LogTarget {
    LogFormat format = LOG_FORMAT_CSV;
    std::string path;
    bool append = false;
    std::vector<std::string> names;
};

// Opens the target; on failure answers null and sets `failure`.
std::unique_ptr<LogWriter> openLogWriter(const LogTarget& target,
                                         std::optional<LogFailure>& failure);

// The form-specific openers behind openLogWriter.
std::unique_ptr<LogWriter> openCsvLog(const LogTarget& target, std::optional<LogFailure>& failure);
std::unique_ptr<LogWriter> openNpyLog(const LogTarget& target, std::optional<LogFailure>& failure);
std::unique_ptr<LogWriter> openHdf5Log(const LogTarget& target, std::optional<LogFailure>& failure);

// The rows a record takes in the CSV and .npy forms: its longest column.
std::size_t recordRows(std::span<const BlockValue* const> columns);

} // namespace korvex::blocks
