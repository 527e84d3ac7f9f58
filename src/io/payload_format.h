#pragma once
// MQTT payloads: what a subscriber reads from a message and a publisher sends.
//
//   0 "JSON"     a JSON number ("21.5", "-1e-3"), true/false (1/0), or a flat JSON array of
//                them ("[1, 2.5, 3]"); blanks around the tokens allowed. A scalar input is
//                sent as a number, an array as an array, each number with the digits that read
//                back exactly.
//   1 "float32"  raw little-endian IEEE 754 single floats, 4 bytes each (always an array)
//   2 "float64"  raw little-endian IEEE 754 doubles, 8 bytes each (always an array)
//
// A payload is outside input: anything else (an empty payload, a length that is not a whole
// number of values, nested arrays, objects, strings, a number out of range, more than
// `maxCount` values) is refused with a reason, never half read.

#include "io/sample_values.h"

#include <cstdint>
#include <span>
#include <string>

namespace korvex::io {

enum class PayloadFormat : std::int16_t { Json = 0, Float32 = 1, Float64 = 2 };

inline bool validPayloadFormat(std::int32_t format) {
    return format >= 0 && format <= 2;
}

struct DecodedPayload {
    bool ok = false;
    Samples samples;
    std::string error; // why the payload was refused
};

DecodedPayload decodePayload(std::span<const std::uint8_t> payload, PayloadFormat format,
                             std::size_t maxCount = kMaxSamples);

// The payload bytes of `samples`; empty (with `error` set) when a value cannot be sent in the
// format (JSON has no NaN or infinity).
std::string encodePayload(const Samples& samples, PayloadFormat format, std::string& error);

} // namespace korvex::io
