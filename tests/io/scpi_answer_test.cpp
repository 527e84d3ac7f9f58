/*
 * Exercises the handling of SCPI answers from received bytes to numbers. frameScpiAnswer decides
 * whether a buffer holds a complete line or binary block, needs more bytes or must be refused;
 * parseScpiAnswer then turns one answer into samples or a problem text. The remaining tests cover
 * error queue entries, the check on outgoing commands and the shortened text used in messages. All
 * of these are called directly on strings, without a connection.
 */
#include "io/scpi_answer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvex::io {
namespace {

using Status = ScpiFrame::Status;

// Builds a definite-length block: '#', the number of length digits, the length, then the data.
// Eight bytes give "#18" and the data, twelve give "#212" and the data.
std::string block(const std::string& data) {
    const std::string length = std::to_string(data.size());
    return "#" + std::to_string(length.size()) + length + data;
}

TEST(ScpiAnswerTest, FramesLinesAndBlocksAsTheirBytesArrive) {
    struct Case {
        std::string received;
        Status status;
        // size is counted from the start of the buffer, not from begin, so it is also the number
        // of bytes to consume. For "\n\r\n1,2\nrest" three blank bytes are skipped and four belong
        // to the line: begin is 3 and size 7.
        std::size_t begin, size;
        bool binary;
    };
    const std::string data("\x01\x02\n\x04", 4); // a line end inside a block is data
    // A block is complete once its announced bytes are there, with or without a line end; one
    // already received is consumed with it, giving 7, 8 or 9 bytes. A line end that arrives later
    // is skipped as a blank line before the next answer. A line, in contrast, is complete only at
    // its line end.
    const std::vector<Case> cases = {
        {"", Status::NeedMore, 0, 0, false},
        {"+1.25E+00", Status::NeedMore, 0, 0, false},
        {"+1.25E+00\n", Status::Complete, 0, 10, false},
        {"+1.25E+00\r\nNEXT\n", Status::Complete, 0, 11, false},
        {"\n\r\n1,2\nrest", Status::Complete, 3, 7, false},
        {"\n\n", Status::NeedMore, 0, 0, false},
        {"#", Status::NeedMore, 0, 0, false},
        {"#2", Status::NeedMore, 0, 0, false},
        {"#21", Status::NeedMore, 0, 0, false},
        {"#14" + data.substr(0, 3), Status::NeedMore, 0, 0, false},
        {"#14" + data, Status::Complete, 0, 7, true},
        {"#14" + data + "\n", Status::Complete, 0, 8, true},
        {"#14" + data + "\r\n#1", Status::Complete, 0, 9, true},
        {"\n#10", Status::Complete, 1, 4, true},
    };
    for (const Case& c : cases) {
        const ScpiFrame f = frameScpiAnswer(c.received, 1000);
        SCOPED_TRACE(c.received);
        EXPECT_EQ(f.status, c.status) << f.problem;
        // The position fields are checked only for a complete frame.
        if (c.status != Status::Complete) continue;
        EXPECT_EQ(f.begin, c.begin);
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.binary, c.binary);
    }
}

TEST(ScpiAnswerTest, RefusesMalformedHeadersAndAnswersPastTheMaximum) {
    struct Case {
        std::string received;
        std::string problem;
    };
    // Refusals come as early as the bytes allow. "#3a" fails before its three length digits are
    // in, and "#9999999999" fails on the announced length with no data received, so nothing waits
    // for or stores an oversized block.
    const std::vector<Case> cases = {
        {"#A12", "binary block header is malformed: \"#A12\""},
        {"#3a", "binary block header is malformed: \"#3a\""},
        {"#31x0", "binary block header is malformed: \"#31x0\""},
        {"#0abc\n", "indefinite-length binary blocks (#0) are not supported"},
        {"#9999999999", "binary block of 999999999 bytes is larger than the maximum answer size "
                        "(64 bytes)"},
        {"#261", "binary block of 61 bytes is larger than the maximum answer size (64 bytes)"},
        {std::string(65, '1'), "answer is longer than the maximum answer size (64 bytes)"},
    };
    for (const Case& c : cases) {
        const ScpiFrame f = frameScpiAnswer(c.received, 64);
        EXPECT_EQ(f.status, Status::Refused) << c.received;
        EXPECT_EQ(f.problem, c.problem) << c.received;
    }
    // Exactly at the maximum is taken: a 63-byte line and its terminator, a 60-byte block.
    EXPECT_EQ(frameScpiAnswer(std::string(63, '1') + "\n", 64).status, Status::Complete);
    // The header counts towards the maximum: 4 + 60 = 64 fits, while "#261" above announces 4 + 61
    // = 65.
    EXPECT_EQ(frameScpiAnswer("#260" + std::string(60, 'x'), 64).status, Status::Complete);
    // Without a line end, 64 bytes are not yet past the maximum, so the line stays open; the 65th
    // byte above refuses it.
    EXPECT_EQ(frameScpiAnswer(std::string(64, '1'), 64).status, Status::NeedMore);
}

TEST(ScpiAnswerTest, LinesGiveANumberOrAList) {
    struct Case {
        std::string answer;
        std::vector<double> values;
        bool array;
    };
    // The line end is optional here, and blanks around a number are ignored. A comma is what makes
    // the result an array.
    const std::vector<Case> cases = {
        {"+1.25000E+00\n", {1.25}, false}, {" -3 \r\n", {-3}, false},
        {"9.91E37", {9.91e37}, false},     {"1,2,+3.5E-1\n", {1, 2, 0.35}, true},
        {"1, 2 ,3", {1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        const ScpiValue v = parseScpiAnswer(c.answer, {});
        EXPECT_EQ(v.problem, "") << c.answer;
        EXPECT_EQ(v.samples.values, c.values) << c.answer;
        EXPECT_EQ(v.samples.array, c.array) << c.answer;
    }
    for (const char* bad : {"", "\n", "abc\n", "1,,2", "1,2,", "++1", "1.5V", "KORVEX,SIM-1"}) {
        const ScpiValue v = parseScpiAnswer(bad, {});
        EXPECT_NE(v.problem, "") << bad;
        // One bad element discards the whole answer: "1,2," yields no values, not the two good
        // ones.
        EXPECT_TRUE(v.samples.values.empty()) << bad;
    }
    EXPECT_EQ(parseScpiAnswer("abc\n", {}).problem,
              "answer is not a number or a list of numbers: \"abc\"");
}

TEST(ScpiAnswerTest, BlocksDecodeEveryElementTypeInEitherByteOrder) {
    using T = ScpiBinaryType;
    using O = ScpiByteOrder;
    struct Case {
        T type;
        O order;
        std::string data;
        std::vector<double> values;
    };
    // Data with zero bytes needs the explicit length, or the string would end at the first one.
    // The bytes fe ff show the effect of type and order: little-endian Int16 reads 0xfffe, which
    // is -2, big-endian reads 0xfeff, which is -257, and as big-endian UInt16 the same 0xfeff is
    // 65279.
    const std::vector<Case> cases = {
        {T::Float32,
         O::LittleEndian,
         std::string("\x00\x00\x20\xc0\x00\x00\x80\x3f", 8),
         {-2.5, 1.0}},
        {T::Float32, O::BigEndian, std::string("\xc0\x20\x00\x00", 4), {-2.5}},
        {T::Float64, O::BigEndian, std::string("\x3f\xf8\x00\x00\x00\x00\x00\x00", 8), {1.5}},
        {T::Int8, O::LittleEndian, "\xff\x7f\x80", {-1, 127, -128}},
        {T::UInt8, O::BigEndian, "\xff\x7f\x80", {255, 127, 128}},
        {T::Int16, O::LittleEndian, std::string("\xfe\xff\x00\x01", 4), {-2, 256}},
        {T::Int16, O::BigEndian, std::string("\xfe\xff\x00\x01", 4), {-257, 1}},
        {T::UInt16, O::BigEndian, "\xfe\xff", {65279}},
        {T::Int32, O::BigEndian, std::string("\xff\xff\xff\xfe\x00\x01\x00\x00", 8), {-2, 65536}},
    };
    for (const Case& c : cases) {
        const ScpiValue v = parseScpiAnswer(block(c.data) + "\n", {c.type, c.order});
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(v.problem, "");
        EXPECT_EQ(v.samples.values, c.values);
        EXPECT_TRUE(v.samples.array); // a block is a waveform, even of one element
    }
    EXPECT_EQ(parseScpiAnswer(block("1234567"), {T::Float32, O::LittleEndian}).problem,
              "binary block of 7 bytes is not a whole number of 4-byte elements");
    EXPECT_EQ(parseScpiAnswer("#10\n", {}).problem, "binary block is empty");
    // Five bytes are announced and three present. Framing would ask for more, but the parser gets
    // the answer as final and reports the shortage.
    EXPECT_EQ(parseScpiAnswer("#15abc", {}).problem,
              "binary block is shorter than its header says");
    EXPECT_EQ(parseScpiAnswer("#x", {}).problem, "binary block header is malformed: \"#x\"");
}

TEST(ScpiAnswerTest, ErrorQueueEntriesAndCommands) {
    const ScpiError e = parseScpiError("-113,\"Undefined header\"\n");
    EXPECT_TRUE(e.valid);
    EXPECT_EQ(e.code, -113);
    // The text keeps the code and the quotes and loses only the line end.
    EXPECT_EQ(e.text, "-113,\"Undefined header\"");
    const ScpiError none = parseScpiError("+0,\"No error\"\r\n");
    EXPECT_TRUE(none.valid);
    EXPECT_EQ(none.code, 0);
    // An entry needs an integer code, a comma and a quoted text. This keeps an ordinary answer
    // such as "1,2,3" from being taken for an error report.
    for (const char* notEntry : {"+1.25E+00", "1,2,3", ",\"x\"", "-113,Undefined", "#14abcd"})
        EXPECT_FALSE(parseScpiError(notEntry).valid) << notEntry;

    EXPECT_TRUE(validScpiCommand(":WAV:DATA? CHAN1"));
    EXPECT_TRUE(validScpiCommand("CONF:VOLT:DC 10;:READ?"));
    // A line end inside a command would let a second one through, here *RST. The explicit length
    // of 6 keeps the zero byte in the string, which would otherwise stop at "MEAS".
    for (const std::string& bad :
         {std::string(), std::string("MEAS?\n*RST"), std::string("MEAS?\r"), std::string(1001, 'A'),
          std::string("MEAS\x00?", 6), std::string("M\xc3\xa9S?")})
        EXPECT_FALSE(validScpiCommand(bad)) << bad;
    // Control bytes become '?', so an excerpt stays on one line of a message; past 40 characters
    // it is cut and marked with dots.
    EXPECT_EQ(scpiExcerpt(std::string("a\x01\nb", 4)), "a??b");
    EXPECT_EQ(scpiExcerpt(std::string(50, 'x')), std::string(40, 'x') + "...");
}

} // namespace
} // namespace korvex::io
