// The .npy form of the Logger: a float64 array (rows, 1 + columns) in C order. The header has
// room for any row count, and is rewritten after the rows of each record are down, so a file
// cut off anywhere loads with every record counted up to then.
#include "blocks/log_writer.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace korvex::blocks {

namespace {

// write() appends the doubles of buffer_ byte for byte while the header declares '<f8', so a
// big-endian build would have to swap them first.
static_assert(std::endian::native == std::endian::little, "the .npy data is written as it lies");

// The length is given because the last byte is a NUL: without it the view would end after seven
// bytes. The two bytes after the name are format version 1.0.
constexpr std::string_view kMagic("\x93NUMPY\x01\x00", 8);
constexpr std::size_t kHeaderSize = 128; // magic, length, dictionary padded to 64 bytes

// Gives exactly kHeaderSize bytes for any row count, so write() can replace the header without
// moving the rows. Here room is 128 - 8 - 2 = 118, stored low byte first: 117 bytes of padded
// dictionary and the newline.
std::string headerText(std::uint64_t rows, std::size_t width) {
    std::string dict = "{'descr': '<f8', 'fortran_order': False, 'shape': (" +
                       std::to_string(rows) + ", " + std::to_string(width) + "), }";
    const std::size_t room = kHeaderSize - kMagic.size() - 2;
    // resize() would also cut a longer text, but none occurs: the fixed part is 57 characters and
    // two 64-bit numbers add at most 40.
    dict.resize(room - 1, ' ');
    dict += '\n';
    std::string out(kMagic);
    out += static_cast<char>(room & 0xff);
    out += static_cast<char>(room >> 8);
    return out + dict;
}

// The row count and width of a header this writer can go on with: version 1 or 2, little-
// endian doubles in C order, two dimensions.
struct NpyShape {
    // Offset of the first row: magic, version and length field included, not just the dictionary.
    std::size_t headerSize = 0;
    std::uint64_t rows = 0;
    std::uint64_t width = 0;
};

// Looks for the exact spelling headerText() uses instead of parsing the dictionary, so the same
// content with other quotes or spacing is turned down. A failed read and a foreign file both give
// nullopt.
std::optional<NpyShape> readShape(const LogFile& file) {
    const std::optional<std::string> head = file.readAt(0, 12);
    if (!head || head->size() < 10 || head->compare(0, 6, "\x93NUMPY") != 0) return std::nullopt;
    // Through unsigned char, so that a length byte of 0x80 or more does not become negative where
    // char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>((*head)[i]); };
    std::size_t length = 0;
    std::size_t start = 10;
    // Version 1 has a two-byte length and its dictionary at offset 10; versions 2 and 3 have four
    // bytes and start at 12.
    if (byte(6) == 1) {
        length = byte(8) | (std::size_t{byte(9)} << 8);
    } else if (byte(6) == 2 || byte(6) == 3) {
        if (head->size() < 12) return std::nullopt;
        length = byte(8) | (std::size_t{byte(9)} << 8) | (std::size_t{byte(10)} << 16) |
                 (std::size_t{byte(11)} << 24);
        start = 12;
    } else {
        return std::nullopt;
    }
    // Bounds the read below, as a four-byte length could ask for almost 4 GiB.
    if (length > 65536) return std::nullopt;
    const std::optional<std::string> dict = file.readAt(start, length);
    if (!dict || dict->size() != length) return std::nullopt;
    if (dict->find("'descr': '<f8'") == std::string::npos ||
        dict->find("'fortran_order': False") == std::string::npos)
        return std::nullopt;
    const std::size_t shape = dict->find("'shape': (");
    if (shape == std::string::npos) return std::nullopt;
    // The 10 skips "'shape': (" itself. From "120, 3)" the first number stops at the comma and the
    // second at the bracket. One dimension, "5,)", fails for want of a second number; three, "2,
    // 3, 4)", fail because a comma follows the second.
    const char* p = dict->c_str() + shape + 10;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    const unsigned long long rows = std::strtoull(p, &end, 10);
    if (end == p || *end != ',' || errno) return std::nullopt;
    p = end + 1;
    const unsigned long long width = std::strtoull(p, &end, 10);
    if (end == p || *end != ')' || errno) return std::nullopt;
    return NpyShape{start + length, rows, width};
}

// open() has to succeed before write() is called. After each successful call rows_ equals the
// count in the header, and the file is 128 + rows_ * width_ * 8 bytes long.
class NpyLogWriter final : public LogWriter {
public:
    std::optional<LogFailure> open(const LogTarget& target) {
        if (std::optional<LogFailure> f = file_.open(target.path, !target.append)) return f;
        width_ = 1 + target.names.size();
        // Covers a new file and an empty one opened for appending.
        if (file_.size() == 0) return file_.append(headerText(0, width_));
        const std::optional<NpyShape> shape = readShape(file_);
        // The header size must match too: write() puts 128 bytes at offset 0, which would run over
        // the rows behind a shorter header.
        if (!shape || shape->headerSize != kHeaderSize || shape->width != width_) {
            const std::string path = target.path;
            file_.close();
            return LogFailure{EINVAL, "Cannot append to \"" + path +
                                          "\": it is not a .npy file of float64 rows of " +
                                          std::to_string(width_) + " columns written by a Logger."};
        }
        // Keeps the size computed below from overflowing: at most 2^40 values, or 2^43 bytes.
        // width_ is at least 1, so the division holds.
        if (shape->rows > (std::uint64_t{1} << 40) / width_) {
            file_.close();
            return LogFailure{EINVAL, "Cannot append to \"" + target.path +
                                          "\": its header gives an impossible row count."};
        }
        rows_ = shape->rows;
        // Rows written after the header was last brought up to date are dropped.
        const std::uint64_t end = kHeaderSize + rows_ * width_ * sizeof(double);
        if (file_.size() < end) {
            file_.close();
            return LogFailure{EINVAL, "Cannot append to \"" + target.path +
                                          "\": the file is shorter than its header says."};
        }
        if (file_.size() > end) return file_.truncate(end);
        return std::nullopt;
    }

    // Needs one column for each name given to open(), since the row width was fixed there. Each
    // row repeats the time; a column with a single sample fills row 0 and is NaN in the rows after
    // it.
    std::optional<LogFailure> write(double time,
                                    std::span<const BlockValue* const> columns) override {
        const std::size_t rows = recordRows(columns);
        buffer_.resize(rows * width_);
        for (std::size_t r = 0; r < rows; ++r) {
            double* row = buffer_.data() + r * width_;
            row[0] = time;
            for (std::size_t c = 0; c < columns.size(); ++c)
                row[1 + c] = r < columns[c]->size() ? columns[c]->samples[r]
                                                    : std::numeric_limits<double>::quiet_NaN();
        }
        const std::string_view bytes(reinterpret_cast<const char*>(buffer_.data()),
                                     buffer_.size() * sizeof(double));
        if (std::optional<LogFailure> f = file_.append(bytes)) return f;
        if (std::optional<LogFailure> f = file_.writeAt(0, headerText(rows_ + rows, width_))) {
            // The header still counts the rows before: take the new ones back off.
            (void)file_.truncate(file_.size() - bytes.size());
            return f;
        }
        // Counted only when both the rows and the header are written, so a failed record does not
        // show in rows().
        rows_ += rows;
        return std::nullopt;
    }

    std::uint64_t rows() const override { return rows_; }

private:
    LogFile file_;
    std::size_t width_ = 1;
    std::uint64_t rows_ = 0;
    std::vector<double> buffer_;
};

} // namespace

// The result is either a writer with failure empty or null with failure set; whatever failure held
// before is overwritten.
std::unique_ptr<LogWriter> openNpyLog(const LogTarget& target, std::optional<LogFailure>& failure) {
    auto writer = std::make_unique<NpyLogWriter>();
    failure = writer->open(target);
    if (failure) return nullptr;
    return writer;
}

} // namespace korvex::blocks
