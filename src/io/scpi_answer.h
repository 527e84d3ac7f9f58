#pragma once
// An SCPI instrument's answers as bytes arrive: where one answer ends, and what it says.
// Pure functions over the bytes received so far, so a hostile or broken instrument can only
// make them report an error.
//
// An answer is either a line of text ended by "\n" (an optional "\r" before it is dropped) or
// an IEEE 488.2 definite-length block "#<n><len><data>": one digit n (1 to 9), n digits of
// length, then that many bytes of data, optionally followed by "\n". An answer longer than the
// block's maximum answer size is refused before it is waited for, so the length field cannot
// make the block hold more than that.

#include "io/sample_values.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex::io {

// SCPI_BINARY_TYPE: the elements of a binary block.
enum class ScpiBinaryType : std::int16_t {
    Float32 = 0,
    Float64 = 1,
    Int8 = 2,
    UInt8 = 3,
    Int16 = 4,
    UInt16 = 5,
    Int32 = 6,
};
inline bool validScpiBinaryType(std::int32_t t) {
    return t >= 0 && t <= 6;
}
std::size_t scpiElementSize(ScpiBinaryType type);

// SCPI_BYTE_ORDER: the order of the bytes of an element of a binary block.
enum class ScpiByteOrder : std::int16_t { LittleEndian = 0, BigEndian = 1 };
inline bool validScpiByteOrder(std::int32_t o) {
    return o == 0 || o == 1;
}

// Where the first answer in `received` ends; the answer is received.substr(begin, size - begin).
struct ScpiFrame {
    enum class Status { NeedMore, Complete, Refused };
    Status status = Status::NeedMore;
    std::size_t begin = 0; // Complete: line ends before the answer (left over from the last)
    std::size_t size = 0;  // Complete: bytes to consume, from `begin` to the terminator
    bool binary = false;   // Complete: a definite-length block
    std::string problem;   // Refused: why ("binary block header is malformed: ...")
};
ScpiFrame frameScpiAnswer(std::string_view received, std::size_t maxAnswerSize);

struct ScpiFormat {
    ScpiBinaryType binaryType = ScpiBinaryType::Float32;
    ScpiByteOrder byteOrder = ScpiByteOrder::LittleEndian;
};

struct ScpiValue {
    Samples samples;
    std::string problem; // not empty: the answer made no numbers, and why
};
// The numbers of one framed answer (what frameScpiAnswer counted as Complete): a line of
// comma-separated numbers ("+1.25E+00", "1,2,3") or a binary block of `format`'s elements.
// One number gives a scalar, several an array; at most kMaxSamples values.
ScpiValue parseScpiAnswer(std::string_view answer, const ScpiFormat& format);

// A line answer without its terminator and surrounding blanks ("*IDN?", "SYST:ERR?").
std::string_view scpiAnswerText(std::string_view answer);

// An error-queue entry: "<code>,\"<text>\"", e.g. -113,"Undefined header". Code 0 is
// "No error". Anything else is not an entry.
struct ScpiError {
    bool valid = false;
    std::int32_t code = 0;
    std::string text; // the instrument's words: -113,"Undefined header"
};
ScpiError parseScpiError(std::string_view answer);

// Printable ASCII (no line ends that would make it several commands), 1 to 1000 characters.
bool validScpiCommand(std::string_view command);

// Bytes as they may be shown in a report: at most `max` characters, control bytes as '?'.
std::string scpiExcerpt(std::string_view bytes, std::size_t max = 40);

} // namespace korvex::io
