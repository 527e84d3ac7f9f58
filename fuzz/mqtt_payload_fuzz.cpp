// MQTT payloads from a hostile publisher: each format decodes or refuses with a reason, never
// crashes, and what decodes encodes back to the same numbers.
#include "io/payload_format.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::io;
    const std::span<const std::uint8_t> payload(data, size);
    for (PayloadFormat format :
         {PayloadFormat::Json, PayloadFormat::Float32, PayloadFormat::Float64}) {
        const DecodedPayload decoded = decodePayload(payload, format, 4096);
        if (!decoded.ok) {
            if (decoded.error.empty()) std::abort();
            continue;
        }
        if (decoded.samples.values.empty() || decoded.samples.values.size() > 4096) std::abort();
        if (format != PayloadFormat::Json) continue;
        std::string error;
        const std::string again = encodePayload(decoded.samples, format, error);
        const DecodedPayload back = decodePayload(
            {reinterpret_cast<const std::uint8_t*>(again.data()), again.size()}, format, 4096);
        if (!back.ok || back.samples.values != decoded.samples.values) std::abort();
    }
    return 0;
}
