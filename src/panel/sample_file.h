#pragma once
// Reading recorded samples for replay: a column of a CSV file or of a NumPy .npy array. The
// files are outside input: a malformed or oversized file gives a SampleFileError with a clear
// message, never a crash.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::panel {

class SampleFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxSampleFileBytes = std::size_t{256} << 20;

// Column `column` (0-based) of a CSV text: numbers separated by commas, semicolons, tabs or
// blanks, one row a line; a first line that is not numeric is a header and skipped; empty
// lines and lines starting with '#' are skipped.
std::vector<float> parseCsvColumn(std::string_view text, int column);

// Column `column` of an .npy file's bytes: float16/32/64, int8..int64, uint8..uint64 or bool,
// either byte order, C or Fortran order, one or two dimensions (a 1-D array is column 0).
std::vector<float> parseNpyColumn(std::string_view bytes, int column);

// Column `column` of .npy bytes or CSV text, told apart by their content; other binary data
// (an .npz archive, an image) is refused saying what it is.
std::vector<float> parseSampleBytes(std::string_view bytes, int column);

// The column of a file, by its content (parseSampleBytes).
std::vector<float> readSampleFile(const std::filesystem::path& path, int column);

// Replays samples block by block, wrapping round when `loop`.
class SampleReplay {
public:
    SampleReplay(std::vector<float> samples, int blockSize, bool loop);
    // The next block; empty once a replay without loop has run out.
    std::vector<float> next();
    std::size_t position() const { return position_; }
    // A replay without loop that has given its last sample.
    bool exhausted() const { return !loop_ && position_ >= samples_.size(); }

private:
    std::vector<float> samples_;
    std::size_t blockSize_;
    bool loop_;
    std::size_t position_ = 0;
};

} // namespace korvex::panel
