/*
 * Checks the two halves of moving values through io: turning payload bytes into samples and back,
 * and handing queued samples to a consumer. The payload tests feed text or raw float bytes to
 * decodePayload, then run encodePayload output through it again to compare numbers. The queue test
 * overfills a BoundedQueue and drains it with takeDelivery under each delivery mode. Its steps
 * share one queue, so their order decides which items remain.
 */
#include "io/io_delivery.h"
#include "io/payload_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace korvex::testing {
namespace {

using io::PayloadFormat;

// The span only borrows the characters, so the string behind it must outlive the decode call; a
// temporary passed in the same full expression does.
std::span<const std::uint8_t> bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(PayloadFormatTest, JsonPayloadsReadAsNumbersOrArraysAndEverythingElseIsRefused) {
    struct Case {
        const char* payload;
        std::vector<double> values; // empty: refused
        bool array;
    };
    // Number syntax is JSON's own: a leading zero, a bare point or a plus sign is refused although
    // strtod would read it. 1e999 is well formed but too large for a double, so it is refused
    // rather than turned into infinity.
    const Case cases[] = {
        {"21.5", {21.5}, false},
        {"  -1e-3\n", {-0.001}, false},
        {"0", {0}, false},
        {"true", {1}, false},
        {"[1, 2.5, -3E2]", {1, 2.5, -300}, true},
        {"[ false ,true]", {0, 1}, true},
        {"", {}, false},
        {"   ", {}, false},
        {"[]", {}, false},
        {"[1,]", {}, false},
        {"[1 2]", {}, false},
        {"[[1]]", {}, false},
        {"{\"v\": 1}", {}, false},
        {"\"21.5\"", {}, false},
        {"01", {}, false},
        {"1.", {}, false},
        {".5", {}, false},
        {"+1", {}, false},
        {"1e", {}, false},
        {"NaN", {}, false},
        {"Infinity", {}, false},
        {"1e999", {}, false},
        {"21.5 trailing", {}, false},
        {"[1, 2", {}, false},
        {"nul", {}, false},
    };
    for (const Case& c : cases) {
        const io::DecodedPayload d = io::decodePayload(bytes(c.payload), PayloadFormat::Json);
        EXPECT_EQ(d.ok, !c.values.empty()) << c.payload << ": " << d.error;
        // A refusal must carry a reason, and its samples are not looked at.
        if (!d.ok) {
            EXPECT_FALSE(d.error.empty()) << c.payload;
            continue;
        }
        EXPECT_EQ(d.samples.values, c.values) << c.payload;
        EXPECT_EQ(d.samples.array, c.array) << c.payload;
    }
}

TEST(PayloadFormatTest, RawFloatsNeedWholeValuesAndTheCountIsBounded) {
    const float f[] = {1.5f, -2.0f};
    const std::string f32(reinterpret_cast<const char*>(f), sizeof f);
    const io::DecodedPayload a = io::decodePayload(bytes(f32), PayloadFormat::Float32);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.samples.values, (std::vector<double>{1.5, -2.0}));
    EXPECT_TRUE(a.samples.array);
    // Seven bytes hold one whole float and three spare bytes; the payload is refused as a whole
    // instead of yielding the first value.
    EXPECT_FALSE(io::decodePayload(bytes(f32.substr(0, 7)), PayloadFormat::Float32).ok);
    const double g[] = {0.25};
    const std::string f64(reinterpret_cast<const char*>(g), sizeof g);
    EXPECT_EQ(io::decodePayload(bytes(f64), PayloadFormat::Float64).samples.values,
              (std::vector<double>{0.25}));
    EXPECT_FALSE(io::decodePayload(bytes(f64.substr(1)), PayloadFormat::Float64).ok);
    EXPECT_FALSE(io::decodePayload({}, PayloadFormat::Float64).ok);
    // The last argument is the largest number of values taken: three against 2 here, two against 1
    // below.
    EXPECT_FALSE(io::decodePayload(bytes("[1,2,3]"), PayloadFormat::Json, 2).ok);
    EXPECT_FALSE(io::decodePayload(bytes(f32), PayloadFormat::Float32, 1).ok);
}

TEST(PayloadFormatTest, EncodedValuesDecodeToTheSameNumbers) {
    const io::Samples cases[] = {
        io::Samples::scalar(0.1),
        io::Samples::scalar(-1e300),
        {{1, 2.5, -3.25, 1.0 / 3.0}, true},
        {{42}, true},
    };
    for (const io::Samples& s : cases)
        for (PayloadFormat format : {PayloadFormat::Json, PayloadFormat::Float64}) {
            std::string error;
            const std::string payload = io::encodePayload(s, format, error);
            ASSERT_TRUE(error.empty()) << error;
            const io::DecodedPayload d = io::decodePayload(bytes(payload), format);
            ASSERT_TRUE(d.ok) << payload << ": " << d.error;
            // The comparison is exact, so the JSON text has to carry enough digits to restore 0.1
            // and 1.0 / 3.0 to the same double.
            EXPECT_EQ(d.samples.values, s.values) << payload;
            // Raw bytes have no mark that tells a scalar from a one-element array. JSON has its
            // brackets, so {42} flagged as an array must come back as one.
            if (format == PayloadFormat::Json) {
                EXPECT_EQ(d.samples.array, s.array) << payload;
            }
        }
    std::string error;
    EXPECT_EQ(io::encodePayload(io::Samples::scalar(NAN), PayloadFormat::Json, error), "");
    EXPECT_FALSE(error.empty());
    error.clear();
    // float32 narrows; beyond its range is an infinity of the sign.
    const std::string narrow =
        io::encodePayload({{1e300, -1e300, 0.5}, true}, PayloadFormat::Float32, error);
    const io::DecodedPayload d = io::decodePayload(bytes(narrow), PayloadFormat::Float32);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.samples.values, (std::vector<double>{INFINITY, -INFINITY, 0.5}));
}

struct Item {
    io::Samples samples;
    int tag = 0;
};

TEST(IoQueueTest, AFullQueueDropsTheOldestAndEachDeliveryTakesItsShare) {
    io::BoundedQueue<Item> queue(3);
    for (int i = 1; i <= 5; ++i)
        queue.push({io::Samples::scalar(i), i});
    // Capacity 3 with pushes 1 to 5: pushing 4 drops 1, pushing 5 drops 2, and 3, 4 and 5 stay.
    EXPECT_EQ(queue.dropped(), 2u);
    EXPECT_EQ(queue.size(), 3u);

    std::uint64_t skipped = 0;
    auto each = io::takeDelivery(queue, io::Delivery::Each, skipped);
    ASSERT_TRUE(each);
    EXPECT_EQ(each->tag, 3); // 1 and 2 were dropped
    // All joins what is left, 4 and 5, into one array in queue order, and the other fields come
    // from the newest item, hence tag 5.
    auto all = io::takeDelivery(queue, io::Delivery::All, skipped);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->samples.values, (std::vector<double>{4, 5}));
    EXPECT_TRUE(all->samples.array);
    EXPECT_EQ(all->tag, 5);
    // An empty queue gives no delivery, which callers must test for before dereferencing.
    EXPECT_FALSE(io::takeDelivery(queue, io::Delivery::Latest, skipped));

    for (int i = 6; i <= 8; ++i)
        queue.push({io::Samples::scalar(i), i});
    auto latest = io::takeDelivery(queue, io::Delivery::Latest, skipped);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->tag, 8);
    // The two are 6 and 7, taken out and passed over in favour of 8.
    EXPECT_EQ(skipped, 2u);
    EXPECT_EQ(queue.size(), 0u);
}

} // namespace
} // namespace korvex::testing
