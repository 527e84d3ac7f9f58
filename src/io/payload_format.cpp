/*
 * Turns message bytes into doubles and back, keeping no state between calls. decodePayload picks
 * decodeJson, which walks a JsonReader over the text, or decodeRaw, which copies fixed-size
 * values. Each failure returns through refused(), a fresh result without samples, so a half-read
 * array is never handed on. encodePayload goes the other way and reports through `error`, because
 * an empty string is also the proper result for a raw array without values.
 */
#include "io/payload_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korvex::io {

namespace {

// The raw formats copy bytes straight to and from memory without swapping, so a big-endian build
// has to stop here.
static_assert(std::endian::native == std::endian::little,
              "raw payloads assume a little-endian host");

// A cursor over the payload, which it does not own and which must outlive it. The bytes have no
// terminating zero, so every read is checked against end_ first.
class JsonReader {
public:
    explicit JsonReader(std::span<const std::uint8_t> text)
        : p_(reinterpret_cast<const char*>(text.data())), end_(p_ + text.size()) {}

    void skipBlanks() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n'))
            ++p_;
    }
    bool atEnd() const { return p_ == end_; }
    bool take(char c) {
        if (p_ < end_ && *p_ == c) return ++p_, true;
        return false;
    }
    // Moves only on a full match. What follows is not looked at: "truex" yields true here, and the
    // caller then refuses the "x".
    bool takeWord(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }
    // A JSON number (the grammar checked before conversion), true or false.
    bool value(double& x, std::string& error) {
        if (takeWord("true")) return x = 1.0, true;
        if (takeWord("false")) return x = 0.0, true;
        // The grammar is walked with q first because from_chars alone would also accept "inf",
        // "nan" and "012", which JSON does not allow.
        const char* start = p_;
        const char* q = p_;
        if (q < end_ && *q == '-') ++q;
        // A leading zero stands alone: for "012" the number ends after "0", and the caller refuses
        // the remaining "12".
        if (q < end_ && *q == '0')
            ++q;
        else if (q < end_ && *q >= '1' && *q <= '9')
            while (q < end_ && isDigit(*q))
                ++q;
        else
            return error = "not a number", false;
        if (q < end_ && *q == '.') {
            ++q;
            if (q == end_ || !isDigit(*q)) return error = "not a number", false;
            while (q < end_ && isDigit(*q))
                ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q == end_ || !isDigit(*q)) return error = "not a number", false;
            while (q < end_ && isDigit(*q))
                ++q;
        }
        const auto [last, ec] = std::from_chars(start, q, x);
        // "1e999" passes the grammar but does not fit a double, so it ends here. p_ advances only
        // after success.
        if (ec != std::errc() || last != q || !std::isfinite(x))
            return error = "number out of range", false;
        p_ = q;
        return true;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    const char* p_;
    const char* end_;
};

DecodedPayload refused(std::string why) {
    DecodedPayload out;
    out.error = std::move(why);
    return out;
}

DecodedPayload decodeJson(std::span<const std::uint8_t> payload, std::size_t maxCount) {
    JsonReader in(payload);
    DecodedPayload out;
    std::string error;
    in.skipBlanks();
    if (in.take('[')) {
        // Set by the bracket, not by the count: "[5]" gives an array of one, "5" a scalar.
        out.samples.array = true;
        in.skipBlanks();
        // Only a bracket right after the opening one counts as an empty array. In "[1,]" the ']'
        // reaches value() and is refused as not a number.
        if (in.take(']')) return refused("empty JSON array");
        for (;;) {
            in.skipBlanks();
            double x = 0;
            if (!in.value(x, error)) return refused("JSON array element: " + error);
            // Tested before the push, so exactly maxCount values are accepted and the vector never
            // grows past the limit, however long the payload is.
            if (out.samples.values.size() >= maxCount)
                return refused("more than " + std::to_string(maxCount) + " values");
            out.samples.values.push_back(x);
            in.skipBlanks();
            if (in.take(']')) break;
            if (!in.take(',')) return refused("JSON array: ',' or ']' expected");
        }
    } else {
        double x = 0;
        // Blanks were skipped already, so a payload of spaces also counts as empty.
        if (in.atEnd()) return refused("empty payload");
        if (!in.value(x, error)) return refused("JSON payload: " + error);
        out.samples = Samples::scalar(x);
    }
    in.skipBlanks();
    if (!in.atEnd()) return refused("text after the JSON value");
    out.ok = true;
    return out;
}

template <class T>
DecodedPayload decodeRaw(std::span<const std::uint8_t> payload, std::size_t maxCount,
                         const char* name) {
    if (payload.empty()) return refused("empty payload");
    // Ten bytes of float32 leave a remainder of 2 and are refused; twelve give three values.
    if (payload.size() % sizeof(T) != 0)
        return refused(std::to_string(payload.size()) + " bytes is not a whole number of " + name +
                       " values");
    const std::size_t count = payload.size() / sizeof(T);
    if (count > maxCount) return refused("more than " + std::to_string(maxCount) + " values");
    DecodedPayload out;
    out.samples.array = true;
    out.samples.values.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        T x;
        // Copied through a local because the payload may not be aligned for T. NaN and infinity
        // pass through here, unlike in JSON.
        std::memcpy(&x, payload.data() + i * sizeof(T), sizeof(T));
        out.samples.values[i] = static_cast<double>(x);
    }
    out.ok = true;
    return out;
}

void appendNumber(std::string& out, double x) {
    // This to_chars overload writes the shortest text that reads back to the same double, at most
    // 24 characters, so the buffer suffices.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

} // namespace

DecodedPayload decodePayload(std::span<const std::uint8_t> payload, PayloadFormat format,
                             std::size_t maxCount) {
    switch (format) {
    case PayloadFormat::Json:
        return decodeJson(payload, maxCount);
    case PayloadFormat::Float32:
        return decodeRaw<float>(payload, maxCount, "float32");
    case PayloadFormat::Float64:
        return decodeRaw<double>(payload, maxCount, "float64");
    }
    // Reached when the enum holds a number outside its three names, which a cast from an integer
    // can produce.
    return refused("unknown payload format");
}

std::string encodePayload(const Samples& samples, PayloadFormat format, std::string& error) {
    std::string out;
    switch (format) {
    case PayloadFormat::Json:
        // All values are checked before any text is written, so a failure returns no partial
        // payload.
        for (double x : samples.values)
            if (!std::isfinite(x)) {
                error = "JSON cannot carry NaN or infinity";
                return {};
            }
        if (!samples.array) {
            appendNumber(out, samples.values.empty() ? 0.0 : samples.values.front());
            return out;
        }
        // Twelve characters per number is only an estimate; longer numbers make the string grow.
        out.reserve(samples.values.size() * 12 + 2);
        out += '[';
        for (std::size_t i = 0; i < samples.values.size(); ++i) {
            if (i) out += ',';
            appendNumber(out, samples.values[i]);
        }
        out += ']';
        return out;
    case PayloadFormat::Float32:
        out.resize(samples.values.size() * sizeof(float));
        for (std::size_t i = 0; i < samples.values.size(); ++i) {
            const double v = samples.values[i];
            // Converting a double beyond the float range is undefined in C++, so the limits, the
            // largest finite float and its negative, are tested first: 1e39 becomes infinity. NaN
            // fails both comparisons and goes through the cast.
            const float x = v > 3.4028234663852886e38    ? INFINITY
                            : v < -3.4028234663852886e38 ? -INFINITY
                                                         : static_cast<float>(v);
            std::memcpy(out.data() + i * sizeof(float), &x, sizeof(float));
        }
        return out;
    case PayloadFormat::Float64:
        out.resize(samples.values.size() * sizeof(double));
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (!samples.values.empty()) std::memcpy(out.data(), samples.values.data(), out.size());
        return out;
    }
    error = "unknown payload format";
    return {};
}

} // namespace korvex::io
