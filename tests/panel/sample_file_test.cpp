#include "panel/sample_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvex::testing {
namespace {

using panel::SampleFileError;

std::string npy(const std::string& descr, const std::string& shape, const void* data,
                std::size_t bytes) {
    std::string header = "{'descr': '" + descr + "', 'fortran_order': False, 'shape': " + shape + ", }";
    while ((10 + header.size() + 1) % 64 != 0) header += ' ';
    header += '\n';
    std::string out = "\x93NUMPY";
    out += '\x01';
    out += '\x00';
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

TEST(SampleFileTest, MalformedNpyIsRefusedNeverRead) {
    const float f[] = {1, 2};
    const std::string cases[] = {
        "not numpy",
        npy("<f4", "(3,)", f, sizeof f),          // shorter than its shape
        npy("<f4", "(2,)", f, sizeof f).substr(0, 12), // header cut short
        npy("<c8", "(1,)", f, sizeof f),          // complex
        npy(">f4", "(2,)", f, sizeof f),          // big-endian
        npy("<f4", "(1, 1, 2)", f, sizeof f),     // three dimensions
        npy("<f4", "(4611686018427387904,)", f, sizeof f), // absurd length
    };
    for (const std::string& c : cases) EXPECT_THROW(panel::parseNpyColumn(c, 0), SampleFileError);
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
