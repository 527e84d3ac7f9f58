/*
 * Chooses the writer for a target's format; a null result comes with the reason in `failure`,
 * which is cleared first so an earlier one cannot linger.
 */
#include "blocks/log_writer.h"

#include <algorithm>
#include <cerrno>

namespace korvex::blocks {

std::unique_ptr<LogWriter> openLogWriter(const LogTarget& target,
                                         std::optional<LogFailure>& failure) {
    failure.reset();
    switch (target.format) {
    case LOG_FORMAT_CSV:
        return openCsvLog(target, failure);
    case LOG_FORMAT_NPY:
        return openNpyLog(target, failure);
    case LOG_FORMAT_HDF5:
        return openHdf5Log(target, failure);
    }
    failure = LogFailure{EINVAL, "Unknown log format."};
    return nullptr;
}

// Columns of 3, 1 and 5 samples take 5 rows; no columns take 0.
std::size_t recordRows(std::span<const BlockValue* const> columns) {
    std::size_t rows = 0;
    for (const BlockValue* c : columns)
        rows = std::max(rows, c->size());
    return rows;
}

} // namespace korvex::blocks
