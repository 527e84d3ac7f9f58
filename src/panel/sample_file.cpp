/*
 * Turns the bytes of a recorded file into one column of floats and hands them out in blocks.
 * readSampleFile loads the file, parseSampleBytes picks the .npy or the CSV parser from the
 * content, and SampleReplay keeps the samples and its position between calls to next(). Bad input
 * is refused by throwing SampleFileError; readSampleFile puts the file name in front of the
 * parsers' messages, since they see only bytes.
 */
#include "panel/sample_file.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace korvex::panel {

namespace {

// '\r' counts as a blank because lines are split at '\n' alone, so a CRLF file leaves one at the
// end of a line.
bool isSeparator(char c) {
    return c == ',' || c == ';' || c == '\t' || c == ' ' || c == '\r';
}

// The fields of one CSV line as numbers; false when a field is not a number.
bool parseCsvLine(std::string_view line, std::vector<double>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size()) break;
        std::size_t end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        std::string_view field = line.substr(i, end - i);
        // std::from_chars takes a leading minus but no plus, so "+1.5" is passed on as "1.5".
        if (!field.empty() && field.front() == '+') field.remove_prefix(1);
        double v = 0;
        const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        // The whole field must be consumed: "12ab" stops at 'a' and fails. An empty field fails
        // too, so "1,,2" is not a line of numbers, while the last comma of "1,2," is simply passed
        // over.
        if (field.empty() || ec != std::errc() || ptr != field.data() + field.size()) return false;
        fields.push_back(v);
        i = end;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        // At most one comma or semicolon is taken after the blanks, so "1 , 2" gives two fields;
        // blanks alone also separate, so "1 2;3" gives three.
        if (i < line.size() && (line[i] == ',' || line[i] == ';')) ++i;
    }
    return true;
}

// A value stored in the given byte order.
template <class T> T readOrdered(const char* p, std::endian order) {
    T v;
    // The value may start at any address, so it is copied instead of read through a cast pointer,
    // which would need alignment.
    std::memcpy(&v, p, sizeof v);
    if (order != std::endian::native && sizeof(T) > 1) {
        auto* b = reinterpret_cast<unsigned char*>(&v);
        std::reverse(b, b + sizeof v);
    }
    return v;
}

template <class T> T readLittle(const char* p) {
    return readOrdered<T>(p, std::endian::little);
}

// IEEE 754 binary16 to float: sign, 5-bit exponent, 10-bit fraction; subnormals, infinities
// and NaN kept.
float halfToFloat(std::uint16_t h) {
    const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000u) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1fu;
    std::uint32_t fraction = h & 0x3ffu;
    std::uint32_t bits = 0;
    if (exponent == 0x1f) {
        // Exponent 31 marks infinity or NaN. The fraction moves up 13 bits, from 10 wide to 23, so
        // a NaN keeps a nonzero fraction.
        bits = sign | 0x7f800000u | (fraction << 13);
    } else if (exponent != 0) {
        // 112 is the difference of the exponent biases, 127 - 15: 0x3c00 has exponent 15, gets 127
        // and reads as 1.0.
        bits = sign | ((exponent + 112) << 23) | (fraction << 13);
    } else if (fraction != 0) {
        int shift = 0; // a subnormal half is a normal float
        // Brings the leading one up to bit 10, the place of a normal number's implied one. For
        // 0x0001 that takes 10 shifts, the exponent becomes 113 - 10 = 103 and the value is 2^-24.
        // The loop would not end for a zero fraction, hence the test before it.
        while ((fraction & 0x400u) == 0) {
            fraction <<= 1;
            ++shift;
        }
        bits = sign | static_cast<std::uint32_t>(113 - shift) << 23 | ((fraction & 0x3ffu) << 13);
    } else {
        bits = sign;
    }
    return std::bit_cast<float>(bits);
}

// The value of `key` in the header dictionary: the text after "'key':" up to the next
// top-level comma or closing brace.
std::string_view headerField(std::string_view header, std::string_view key) {
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted.append(1, '\'').append(key).append(1, '\'');
    const std::size_t at = header.find(quoted);
    // An empty view stands for a missing key: parseNpyColumn refuses it for descr and shape, while
    // a missing fortran_order reads as C order.
    if (at == std::string_view::npos) return {};
    std::size_t i = header.find(':', at + quoted.size());
    if (i == std::string_view::npos) return {};
    ++i;
    while (i < header.size() && header[i] == ' ')
        ++i;
    std::size_t end = i;
    // Commas inside parentheses belong to the value: "'shape': (3, 2), }" gives "(3, 2)", not
    // "(3".
    int depth = 0;
    while (end < header.size()) {
        const char c = header[end];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth == 0 && (c == ',' || c == '}')) break;
        ++end;
        if (depth < 0) break;
    }
    return header.substr(i, end - i);
}

} // namespace

std::vector<float> parseCsvColumn(std::string_view text, int column) {
    if (column < 0) throw SampleFileError("the column number is negative");
    std::vector<float> out;
    std::vector<double> fields;
    std::size_t lineNumber = 0;
    bool sawData = false;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Counted before blank and comment lines are skipped, so messages give the line's place in
        // the file.
        ++lineNumber;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') continue;
        if (!parseCsvLine(line, fields)) {
            // Only the first line that is neither blank nor a comment may fail to parse. sawData
            // is set here as well, so a second line of text throws instead of passing as another
            // header.
            if (!sawData && out.empty()) {
                sawData = true; // a header line
                continue;
            }
            throw SampleFileError("line " + std::to_string(lineNumber) + " is not numbers");
        }
        sawData = true;
        if (static_cast<std::size_t>(column) >= fields.size())
            throw SampleFileError("line " + std::to_string(lineNumber) + " has no column " +
                                  std::to_string(column));
        out.push_back(static_cast<float>(fields[static_cast<std::size_t>(column)]));
    }
    if (out.empty()) throw SampleFileError("the file holds no samples");
    return out;
}

std::vector<float> parseNpyColumn(std::string_view bytes, int column) {
    if (column < 0) throw SampleFileError("the column number is negative");
    if (bytes.size() < 10 || bytes.substr(0, 6) != "\x93NUMPY")
        throw SampleFileError("not a NumPy .npy file");
    const int major = static_cast<unsigned char>(bytes[6]);
    std::size_t headerLength = 0;
    std::size_t headerStart = 0;
    // Version 1 stores the header length in two bytes, versions 2 and 3 in four, so the header
    // starts at byte 10 or 12.
    if (major == 1) {
        headerLength = readLittle<std::uint16_t>(bytes.data() + 8);
        headerStart = 10;
    } else if (major == 2 || major == 3) {
        if (bytes.size() < 12) throw SampleFileError("truncated .npy header");
        headerLength = readLittle<std::uint32_t>(bytes.data() + 8);
        headerStart = 12;
    } else {
        throw SampleFileError("unsupported .npy version " + std::to_string(major));
    }
    // The subtraction cannot wrap, as the size checks above guarantee at least headerStart bytes.
    if (headerLength > bytes.size() - headerStart) throw SampleFileError("truncated .npy header");
    const std::string_view header = bytes.substr(headerStart, headerLength);
    const std::string_view data = bytes.substr(headerStart + headerLength);

    std::string_view descr = headerField(header, "descr");
    // Four characters are the two quotes, an order and a kind, so descr[0] and descr[1] exist
    // below. A structured type, written as a list, has no leading quote and is refused here.
    if (descr.size() < 4 || descr.front() != '\'' || descr.back() != '\'')
        throw SampleFileError("the .npy header has no element type");
    // "'<f4'" becomes "<f4": order '<', kind 'f', width 4.
    descr = descr.substr(1, descr.size() - 2);
    const char order = descr[0];
    const char kind = descr[1];
    if (order != '<' && order != '>' && order != '|' && order != '=')
        throw SampleFileError("unsupported .npy element type '" + std::string(descr) + "'");
    const std::endian byteOrder = order == '>'   ? std::endian::big
                                  : order == '<' ? std::endian::little
                                                 : std::endian::native;
    std::size_t width = 0;
    const auto [p, ec] = std::from_chars(descr.data() + 2, descr.data() + descr.size(), width);
    if (ec != std::errc() || p != descr.data() + descr.size() ||
        !(width == 1 || width == 2 || width == 4 || width == 8))
        throw SampleFileError("unsupported .npy element type '" + std::string(descr) + "'");
    if (!(kind == 'f' || kind == 'i' || kind == 'u' || kind == 'b') || (kind == 'f' && width < 2))
        throw SampleFileError("unsupported .npy element type '" + std::string(descr) + "'");
    const bool fortran = headerField(header, "fortran_order").starts_with("True");

    std::string_view shape = headerField(header, "shape");
    if (shape.size() < 2 || shape.front() != '(' || shape.back() != ')')
        throw SampleFileError("the .npy header has no shape");
    shape = shape.substr(1, shape.size() - 2);
    std::vector<std::size_t> dims;
    // Blanks and commas between the numbers are skipped, so "(5,)" gives the one dimension 5 and
    // "(3, 2)" gives 3 and 2. An empty "()" gives none and is refused below.
    while (!shape.empty()) {
        const std::size_t start = shape.find_first_not_of(" ,");
        if (start == std::string_view::npos) break;
        shape.remove_prefix(start);
        std::size_t n = 0;
        const auto [q, e] = std::from_chars(shape.data(), shape.data() + shape.size(), n);
        if (e != std::errc()) throw SampleFileError("the .npy shape is malformed");
        dims.push_back(n);
        shape.remove_prefix(static_cast<std::size_t>(q - shape.data()));
    }
    if (dims.empty() || dims.size() > 2)
        throw SampleFileError("replay needs a .npy array of one or two dimensions");
    const std::size_t rows = dims[0];
    const std::size_t cols = dims.size() == 2 ? dims[1] : 1;
    // Also refuses an array of zero columns, since column is at least 0.
    if (static_cast<std::size_t>(column) >= cols)
        throw SampleFileError("the .npy array has no column " + std::to_string(column));
    if (rows == 0) throw SampleFileError("the file holds no samples");
    // Dividing the data size instead of multiplying the dimensions keeps a huge shape from
    // overflowing: 24 bytes of 4-byte values in 2 columns hold 3 rows. The check must precede the
    // allocation of out, because it bounds rows by the data present.
    if (cols != 0 && rows > data.size() / width / cols)
        throw SampleFileError("the .npy data is shorter than its shape says");

    const std::endian bo = byteOrder;
    std::vector<float> out(rows);
    // With 3 rows and 2 columns, row 1 of column 1 is element 1 * 2 + 1 = 3 in C order and 1 * 3 +
    // 1 = 4 in Fortran order.
    for (std::size_t r = 0; r < rows; ++r) {
        // C order: rows after rows; Fortran order: columns after columns.
        const std::size_t index = fortran ? static_cast<std::size_t>(column) * rows + r
                                          : r * cols + static_cast<std::size_t>(column);
        const char* e = data.data() + index * width;
        double v = 0;
        // Values pass through double, which holds integers of up to 32 bits exactly, so those are
        // rounded only once, at the cast to float. Bools take the unsigned branch.
        if (kind == 'f')
            v = width == 2   ? halfToFloat(readOrdered<std::uint16_t>(e, bo))
                : width == 4 ? readOrdered<float>(e, bo)
                             : readOrdered<double>(e, bo);
        else if (kind == 'i')
            v = width == 1   ? readOrdered<std::int8_t>(e, bo)
                : width == 2 ? readOrdered<std::int16_t>(e, bo)
                : width == 4 ? readOrdered<std::int32_t>(e, bo)
                             : static_cast<double>(readOrdered<std::int64_t>(e, bo));
        else
            v = width == 1   ? readOrdered<std::uint8_t>(e, bo)
                : width == 2 ? readOrdered<std::uint16_t>(e, bo)
                : width == 4 ? readOrdered<std::uint32_t>(e, bo)
                             : static_cast<double>(readOrdered<std::uint64_t>(e, bo));
        out[r] = static_cast<float>(v);
    }
    return out;
}

std::vector<float> readSampleFile(const std::filesystem::path& path, int column) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw SampleFileError("cannot read \"" + path.string() + "\": " + ec.message());
    // Checked before the buffer is made, so an oversized file is refused without allocating for
    // it.
    if (size > kMaxSampleFileBytes)
        throw SampleFileError("\"" + path.string() + "\" is larger than " +
                              std::to_string(kMaxSampleFileBytes >> 20) + " MB");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The read also fails when the file has become shorter since its size was taken. An empty file
    // passes here and is refused by the CSV parser as holding no samples.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw SampleFileError("cannot read \"" + path.string() + "\"");
    try {
        return parseSampleBytes(bytes, column);
    } catch (const SampleFileError& e) {
        throw SampleFileError("\"" + path.filename().string() + "\": " + e.what());
    }
}

std::vector<float> parseSampleBytes(std::string_view bytes, int column) {
    // By what the bytes are, whatever the file's name says.
    if (bytes.starts_with("\x93NUMPY")) return parseNpyColumn(bytes, column);
    // Tested before the search for NUL bytes, so that an archive gets the message that says how to
    // save the array.
    if (bytes.starts_with(std::string_view("PK\x03\x04", 4)))
        throw SampleFileError("a zip archive (an .npz holds several arrays: save one with "
                              "numpy.save), not CSV or .npy");
    if (bytes.find('\0') != std::string_view::npos)
        throw SampleFileError("a binary file, not CSV text or a NumPy .npy array");
    return parseCsvColumn(bytes, column);
}

// A blockSize of zero or less means one block of all samples. samples_ is declared before
// blockSize_, so it is already filled when its size is taken; the parameter has been moved from by
// then.
SampleReplay::SampleReplay(std::vector<float> samples, int blockSize, bool loop)
    : samples_(std::move(samples)),
      blockSize_(blockSize > 0 ? static_cast<std::size_t>(blockSize) : samples_.size()),
      loop_(loop) {}

// With 5 samples and blocks of 2, a loop gives samples 0 1, 2 3, 4 0; without loop the third block
// holds only sample 4 and the next is empty.
std::vector<float> SampleReplay::next() {
    std::vector<float> block;
    // No samples must end here: with loop set, the copying below would go round for ever with
    // nothing to take.
    if (samples_.empty() || (!loop_ && position_ >= samples_.size())) return block;
    block.reserve(blockSize_);
    while (block.size() < blockSize_) {
        if (position_ >= samples_.size()) {
            if (!loop_) break;
            position_ = 0;
        }
        const std::size_t take = std::min(blockSize_ - block.size(), samples_.size() - position_);
        block.insert(block.end(), samples_.begin() + static_cast<std::ptrdiff_t>(position_),
                     samples_.begin() + static_cast<std::ptrdiff_t>(position_ + take));
        position_ += take;
    }
    return block;
}

} // namespace korvex::panel
