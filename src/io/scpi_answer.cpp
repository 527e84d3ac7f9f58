/*
 * Turns the raw bytes of an SCPI connection into numbers, error entries or a stated problem.
 * frameScpiAnswer() is called again and again on the bytes received so far until it finds the end
 * of one answer. The bytes it marks then go to parseScpiAnswer(), which sends '#' blocks to
 * parseBlock() and other answers to parseList(), or to parseScpiError(). Nothing is kept between
 * calls, and bad input is reported in the result's problem or valid field.
 */
#include "io/scpi_answer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace korvex::io {

namespace {

constexpr std::size_t kMaxCommandLength = 1000;

// '\r' and '\n' count as blanks because a framed answer still carries its terminator, which trim()
// takes off.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

ScpiFrame refused(std::string problem) {
    ScpiFrame f;
    f.status = ScpiFrame::Status::Refused;
    f.problem = std::move(problem);
    return f;
}

// One SCPI number: "+1.25E+00", "-3", "9.91E37". from_chars takes no leading '+'.
bool parseNumber(std::string_view text, double& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // "+" leaves nothing and "++1" leaves a second sign; neither is a number.
    if (text.empty() || text.front() == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text has to be used up: "1.5V" stops at the V and fails, and "1e999" fails as out
    // of range.
    return ec == std::errc() && end == text.data() + text.size();
}

// Builds the element from its bytes by shifts, so neither the host's byte order nor the alignment
// of p matters. The bytes 01 02 read as Int16 give 0x0201 = 513 in little-endian order and 0x0102
// = 258 in big-endian. sizeof(T) bytes must be readable at p.
template <class T> T readElement(const char* p, ScpiByteOrder order) {
    using U = std::conditional_t<
        sizeof(T) == 1, std::uint8_t,
        std::conditional_t<sizeof(T) == 2, std::uint16_t,
                           std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Through unsigned char first: where char is signed, 0xFF would otherwise widen to all
        // ones and spoil the bits of the other bytes.
        const auto byte = static_cast<U>(static_cast<unsigned char>(p[i]));
        const std::size_t shift = order == ScpiByteOrder::LittleEndian ? i : sizeof(T) - 1 - i;
        bits = static_cast<U>(bits | static_cast<U>(byte << (8 * shift)));
    }
    // Keeps the bit pattern, so 0xFFFF becomes -1 as an int16_t and 0x3F800000 becomes 1.0 as a
    // float.
    return std::bit_cast<T>(bits);
}

// The element types used here all fit a double exactly. Bytes past the last whole element would be
// ignored, so parseBlock() checks for them first.
template <class T>
void decodeElements(std::string_view data, ScpiByteOrder order, std::vector<double>& out) {
    const std::size_t n = data.size() / sizeof(T);
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<double>(readElement<T>(data.data() + i * sizeof(T), order));
}

// Expects '#', a digit from 1 to 9 and that many length digits, which parseScpiAnswer() has
// checked; the indexing below does not check again.
ScpiValue parseBlock(std::string_view answer, const ScpiFormat& format) {
    ScpiValue v;
    // The framer checked the header; the data follows it.
    const auto digits = static_cast<std::size_t>(answer[1] - '0');
    // "#3120" gives 1, 12, 120, and the data starts at offset 2 + 3 = 5.
    std::size_t length = 0;
    for (std::size_t i = 0; i < digits; ++i)
        length = length * 10 + static_cast<std::size_t>(answer[2 + i] - '0');
    const std::string_view data = answer.substr(2 + digits, length);
    const std::size_t width = scpiElementSize(format.binaryType);
    // substr() cuts at the end of the answer, so a missing tail shows up as a size below length. A
    // terminator after the data is already left out.
    if (data.size() != length) {
        v.problem = "binary block is shorter than its header says";
        return v;
    }
    if (length == 0) {
        v.problem = "binary block is empty";
        return v;
    }
    // Ten bytes read as Float32 leave 2 over and are refused whole rather than decoded in part.
    if (length % width != 0) {
        v.problem = "binary block of " + std::to_string(length) +
                    " bytes is not a whole number of " + std::to_string(width) + "-byte elements";
        return v;
    }
    // Checked before decodeElements() sizes the vector, so an oversized block costs no allocation.
    if (length / width > kMaxSamples) {
        v.problem = "binary block holds more than " + std::to_string(kMaxSamples) + " values";
        return v;
    }
    std::vector<double>& out = v.samples.values;
    // Each case's C++ type must have the size scpiElementSize() reports, or the checks above would
    // not match what is decoded.
    switch (format.binaryType) {
    case ScpiBinaryType::Float32:
        decodeElements<float>(data, format.byteOrder, out);
        break;
    case ScpiBinaryType::Float64:
        decodeElements<double>(data, format.byteOrder, out);
        break;
    case ScpiBinaryType::Int8:
        decodeElements<std::int8_t>(data, format.byteOrder, out);
        break;
    case ScpiBinaryType::UInt8:
        decodeElements<std::uint8_t>(data, format.byteOrder, out);
        break;
    case ScpiBinaryType::Int16:
        decodeElements<std::int16_t>(data, format.byteOrder, out);
        break;
    case ScpiBinaryType::UInt16:
        decodeElements<std::uint16_t>(data, format.byteOrder, out);
        break;
    case ScpiBinaryType::Int32:
        decodeElements<std::int32_t>(data, format.byteOrder, out);
        break;
    }
    // A block is a waveform: an array even when it holds one element.
    v.samples.array = true;
    return v;
}

// Takes the text item by item between commas; one bad item drops the whole list, so a caller never
// gets part of an answer.
ScpiValue parseList(std::string_view answer) {
    ScpiValue v;
    const std::string_view text = scpiAnswerText(answer);
    if (text.empty()) {
        v.problem = "empty answer";
        return v;
    }
    std::vector<double>& out = v.samples.values;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        const std::string_view item = text.substr(
            from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        double x = 0;
        // An empty item fails too, so "1,,2" and "1,2," are refused.
        if (!parseNumber(item, x)) {
            v.samples.values.clear();
            v.problem =
                "answer is not a number or a list of numbers: \"" + scpiExcerpt(text) + "\"";
            return v;
        }
        // Tested before the push, so exactly kMaxSamples values still pass.
        if (out.size() == kMaxSamples) {
            out.clear();
            v.problem = "answer holds more than " + std::to_string(kMaxSamples) + " values";
            return v;
        }
        out.push_back(x);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    v.samples.array = out.size() > 1;
    return v;
}

} // namespace

std::size_t scpiElementSize(ScpiBinaryType type) {
    switch (type) {
    case ScpiBinaryType::Float32:
    case ScpiBinaryType::Int32:
        return 4;
    case ScpiBinaryType::Float64:
        return 8;
    case ScpiBinaryType::Int8:
    case ScpiBinaryType::UInt8:
        return 1;
    case ScpiBinaryType::Int16:
    case ScpiBinaryType::UInt16:
        return 2;
    }
    // Reached only by a value outside the enum; a width of 1 rather than 0 keeps parseBlock() from
    // dividing by zero.
    return 1;
}

// Starts from the first byte on each call, so the caller must pass all bytes since the last
// consumed answer. A default ScpiFrame means NeedMore.
ScpiFrame frameScpiAnswer(std::string_view received, std::size_t maxAnswerSize) {
    std::size_t begin = 0;
    while (begin < received.size() && (received[begin] == '\n' || received[begin] == '\r'))
        ++begin;
    const std::string_view rest = received.substr(begin);
    if (rest.empty()) return {};
    const std::string limit = std::to_string(maxAnswerSize);
    if (rest.front() != '#') {
        // The extra byte leaves room for the '\n': with a maximum of 64, a line of 64 characters
        // has it at index 64 and passes, while 65 bytes without one are refused.
        const std::size_t end = rest.substr(0, maxAnswerSize + 1).find('\n');
        if (end == std::string_view::npos) {
            if (rest.size() > maxAnswerSize)
                return refused("answer is longer than the maximum answer size (" + limit +
                               " bytes)");
            return {};
        }
        // size counts from the start of received, skipped line ends included: "\n5\n" gives begin
        // 1 and size 3.
        return {ScpiFrame::Status::Complete, begin, begin + end + 1, false, {}};
    }
    if (rest.size() < 2) return {};
    if (rest[1] == '0') return refused("indefinite-length binary blocks (#0) are not supported");
    if (!isDigit(rest[1]))
        return refused("binary block header is malformed: \"" + scpiExcerpt(rest.substr(0, 12)) +
                       "\"");
    const auto digits = static_cast<std::size_t>(rest[1] - '0');
    // With the header still incomplete, a wrong character is refused now instead of being waited
    // on until the timeout.
    if (rest.size() < 2 + digits) {
        for (char c : rest.substr(2))
            if (!isDigit(c))
                return refused("binary block header is malformed: \"" +
                               scpiExcerpt(rest.substr(0, 12)) + "\"");
        return {};
    }
    std::size_t length = 0;
    for (char c : rest.substr(2, digits)) {
        if (!isDigit(c))
            return refused("binary block header is malformed: \"" +
                           scpiExcerpt(rest.substr(0, 12)) + "\"");
        length = length * 10 + static_cast<std::size_t>(c - '0'); // 9 digits: no overflow
    }
    const std::size_t header = 2 + digits;
    // The header counts towards the limit: with 64, "#260" and its data make exactly 64 bytes and
    // pass, "#261" does not.
    if (length > maxAnswerSize || header + length > maxAnswerSize)
        return refused("binary block of " + std::to_string(length) +
                       " bytes is larger than the maximum answer size (" + limit + " bytes)");
    if (rest.size() < header + length) return {};
    std::size_t size = header + length;
    // The terminator, when it has come; one that comes later is skipped as a line end.
    if (rest.size() > size && rest[size] == '\r') ++size;
    if (rest.size() > size && rest[size] == '\n') ++size;
    return {ScpiFrame::Status::Complete, begin, begin + size, true, {}};
}

ScpiValue parseScpiAnswer(std::string_view answer, const ScpiFormat& format) {
    // The size tests come before the indexing they cover. A '#' answer that fails here is reported
    // below and never tried as a list.
    if (answer.size() >= 2 && answer.front() == '#' && isDigit(answer[1]) && answer[1] != '0' &&
        answer.size() >= 2 + static_cast<std::size_t>(answer[1] - '0') &&
        std::all_of(answer.begin() + 2, answer.begin() + 2 + (answer[1] - '0'), isDigit))
        return parseBlock(answer, format);
    if (!answer.empty() && answer.front() == '#') {
        ScpiValue v;
        v.problem =
            "binary block header is malformed: \"" + scpiExcerpt(answer.substr(0, 12)) + "\"";
        return v;
    }
    return parseList(answer);
}

std::string_view scpiAnswerText(std::string_view answer) {
    return trim(answer);
}

ScpiError parseScpiError(std::string_view answer) {
    ScpiError e;
    const std::string_view text = scpiAnswerText(answer);
    // The first comma splits the code from the text; later ones belong to the words.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma == 0) return e;
    std::string_view code = trim(text.substr(0, comma));
    if (!code.empty() && code.front() == '+') code.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    if (ec != std::errc() || end != code.data() + code.size()) return e;
    const std::string_view words = trim(text.substr(comma + 1));
    // Two characters at least, or a lone quote would pass as both ends. The quotes also tell an
    // entry from a late reading such as "1,2".
    if (words.size() < 2 || words.front() != '"' || words.back() != '"') return e;
    // Set only here: an early return leaves code at 0, so callers must test valid before they read
    // code 0 as an empty queue.
    e.valid = true;
    e.code = value;
    e.text = scpiExcerpt(text, 200);
    return e;
}

bool validScpiCommand(std::string_view command) {
    if (command.empty() || command.size() > kMaxCommandLength) return false;
    return std::all_of(command.begin(), command.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::string scpiExcerpt(std::string_view bytes, std::size_t max) {
    std::string out;
    const std::size_t n = std::min(bytes.size(), max);
    out.reserve(n + 3);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        out += c >= ' ' && c <= '~' ? c : '?';
    }
    if (bytes.size() > n) out += "...";
    return out;
}

} // namespace korvex::io
