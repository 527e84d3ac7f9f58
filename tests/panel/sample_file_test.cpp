/*
 * Builds small CSV and NumPy inputs in memory and checks which columns come back as floats and
 * which inputs are refused with SampleFileError. The NumPy cases go through npy(), which wraps raw
 * bytes in a header that can be made to disagree with them. The CSV and NumPy parsers are called
 * directly first, then through parseSampleBytes, which has to pick the format from the bytes
 * alone. The last test feeds samples to SampleReplay, whose position carries over from one next()
 * call to the following one.
 */
#include "panel/sample_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace korvex::testing {
namespace {

using panel::SampleFileError;

std::string npy(const std::string& descr, const std::string& shape, const void* data,
                std::size_t bytes, bool fortran = false) {
    std::string header = "{'descr': '" + descr +
                         "', 'fortran_order': " + (fortran ? "True" : "False") +
                         ", 'shape': " + shape + ", }";
    // The 10 bytes before the header (magic, version, length) and the closing newline count
    // towards the 64-byte alignment. For "<f4" and "(3,)" the text is 57 characters, so 60 spaces
    // and the newline bring the total to 128.
    while ((10 + header.size() + 1) % 64 != 0)
        header += ' ';
    header += '\n';
    std::string out = "\x93NUMPY";
    out += '\x01';
    // Appended as a char, because a zero inside a string literal would end the text there.
    out += '\x00';
    // The header length is stored low byte first: 118 gives 0x76, then 0.
    out += static_cast<char>(header.size() & 0xff);
    out += static_cast<char>(header.size() >> 8);
    out += header;
    out.append(static_cast<const char*>(data), bytes);
    return out;
}

TEST(SampleFileTest, CsvColumnsWithHeaderCommentsAndSeparators) {
    EXPECT_EQ(panel::parseCsvColumn("time;level\n# note\n0;1.5\n\n1; -2e1\n", 1),
              (std::vector<float>{1.5f, -20.0f}));
    EXPECT_EQ(panel::parseCsvColumn("1\t2\n3\t4\r\n", 0), (std::vector<float>{1, 3}));
    // In order: no data at all, a heading without rows, text after numeric rows have begun, and a
    // first row too short to have column 1.
    for (const char* bad : {"", "a,b\n", "1,2\n3,x\n", "1\n2,3\n"})
        EXPECT_THROW(panel::parseCsvColumn(bad, 1), SampleFileError) << bad;
}

TEST(SampleFileTest, NpyArraysOfSeveralTypesAndShapes) {
    const float f[] = {1.5f, 2.5f, 3.5f};
    EXPECT_EQ(panel::parseNpyColumn(npy("<f4", "(3,)", f, sizeof f), 0),
              (std::vector<float>{1.5f, 2.5f, 3.5f}));
    const double d[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(panel::parseNpyColumn(npy("<f8", "(3, 2)", d, sizeof d), 1),
              (std::vector<float>{2, 4, 6}));
    const std::int16_t s[] = {-3, 7};
    EXPECT_EQ(panel::parseNpyColumn(npy("<i2", "(2,)", s, sizeof s), 0),
              (std::vector<float>{-3, 7}));
}

TEST(SampleFileTest, NpyInEitherByteOrderHalfFloatsAndFortranOrder) {
    // Big-endian float32 1.5 and -2.0, as numpy writes '>f4'.
    const unsigned char big[] = {0x3f, 0xc0, 0, 0, 0xc0, 0, 0, 0};
    EXPECT_EQ(panel::parseNpyColumn(npy(">f4", "(2,)", big, sizeof big), 0),
              (std::vector<float>{1.5f, -2.0f}));
    // 0xfffe is -2 and 0x0100 is 256; read in the wrong byte order they would be -257 and 1.
    const unsigned char bigShort[] = {0xff, 0xfe, 0x01, 0x00};
    EXPECT_EQ(panel::parseNpyColumn(npy(">i2", "(2,)", bigShort, sizeof bigShort), 0),
              (std::vector<float>{-2, 256}));
    // float16: 1, -2, 65504 (the largest), a subnormal (2^-24), infinity.
    const std::uint16_t half[] = {0x3c00, 0xc000, 0x7bff, 0x0001, 0x7c00};
    const std::vector<float> h = panel::parseNpyColumn(npy("<f2", "(5,)", half, sizeof half), 0);
    EXPECT_EQ(h[0], 1.0f);
    EXPECT_EQ(h[1], -2.0f);
    EXPECT_EQ(h[2], 65504.0f);
    EXPECT_EQ(h[3], std::ldexp(1.0f, -24));
    EXPECT_TRUE(std::isinf(h[4]));
    // A 3 x 2 array in Fortran order stores its columns one after the other.
    const float columns[] = {1, 2, 3, 10, 20, 30};
    // Column 1 is the second run of three. Taken row by row, the same bytes would give 2, 10, 30.
    EXPECT_EQ(panel::parseNpyColumn(npy("<f4", "(3, 2)", columns, sizeof columns, true), 1),
              (std::vector<float>{10, 20, 30}));
}

TEST(SampleFileTest, BytesAreToldApartByWhatTheyAreNotByTheirName) {
    const float f[] = {4, 5};
    EXPECT_EQ(panel::parseSampleBytes(npy("<f4", "(2,)", f, sizeof f), 0),
              (std::vector<float>{4, 5}));
    EXPECT_EQ(panel::parseSampleBytes("x\n1\n2\n", 0), (std::vector<float>{1, 2}));
    const struct {
        std::string bytes;
        const char* says;
    } refused[] = {
        {std::string("PK\x03\x04\x14\0\0\0", 8) + "arr_0.npy", "zip archive"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary file"},
    };
    for (const auto& r : refused) {
        try {
            panel::parseSampleBytes(r.bytes, 0);
            ADD_FAILURE() << r.says;
        } catch (const SampleFileError& e) {
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
        }
    }
}

TEST(SampleFileTest, MalformedNpyIsRefusedNeverRead) {
    const float f[] = {1, 2};
    // The complex and three-dimensional cases carry exactly the 8 bytes their headers call for, so
    // size alone can't get them refused. The huge length is 2^62: times 4 bytes it wraps to 0 in
    // 64 bits, so a plain product would seem to fit.
    const std::string cases[] = {
        "not numpy",
        npy("<f4", "(3,)", f, sizeof f),                   // shorter than its shape
        npy("<f4", "(2,)", f, sizeof f).substr(0, 12),     // header cut short
        npy("<c8", "(1,)", f, sizeof f),                   // complex
        npy("<f4", "(1, 1, 2)", f, sizeof f),              // three dimensions
        npy("<f4", "(4611686018427387904,)", f, sizeof f), // absurd length
    };
    for (const std::string& c : cases)
        EXPECT_THROW(panel::parseNpyColumn(c, 0), SampleFileError);
    EXPECT_THROW(panel::parseNpyColumn(npy("<f4", "(2,)", f, sizeof f), 1), SampleFileError);
}

TEST(SampleFileTest, ReplayWrapsOrEnds) {
    panel::SampleReplay loop({1, 2, 3}, 2, true);
    EXPECT_EQ(loop.next(), (std::vector<float>{1, 2}));
    EXPECT_EQ(loop.next(), (std::vector<float>{3, 1}));
    panel::SampleReplay once({1, 2, 3}, 2, false);
    once.next();
    EXPECT_EQ(once.next(), (std::vector<float>{3}));
    EXPECT_TRUE(once.next().empty());
}

} // namespace
} // namespace korvex::testing
