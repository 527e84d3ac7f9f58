#pragma once
// Class, library and category identifiers: 128-bit GUIDs, written as the registry writes them,
// "{7DD95801-9882-11CF-9FA9-00AA006C42C4}" (upper-case hexadecimal digits).

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::registry {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    // Parses the braced form; digits of either case. Nothing for any other text.
    static std::optional<Guid> parse(std::string_view text);
    // Like parse, for identifiers written in the source (an invalid text is a build error in a
    // constant expression, a std::invalid_argument otherwise).
    static constexpr Guid fromString(std::string_view text);

    std::string toString() const;
    constexpr bool isNull() const { return *this == Guid{}; }

    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

namespace detail {

constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `count` hexadecimal digits at `at`, or nothing.
constexpr std::optional<std::uint32_t> hexField(std::string_view text, std::size_t at,
                                                std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = hexDigit(text[at + i]);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

constexpr std::optional<Guid> parseGuid(std::string_view text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    Guid guid;
    const auto d1 = hexField(text, 1, 8);
    const auto d2 = hexField(text, 10, 4);
    const auto d3 = hexField(text, 15, 4);
    if (!d1 || !d2 || !d3) return std::nullopt;
    guid.data1 = *d1;
    guid.data2 = static_cast<std::uint16_t>(*d2);
    guid.data3 = static_cast<std::uint16_t>(*d3);
    constexpr std::size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = hexField(text, kByteAt[i], 2);
        if (!byte) return std::nullopt;
        guid.data4[i] = static_cast<std::uint8_t>(*byte);
    }
    return guid;
}

void throwInvalidGuid(std::string_view text);

} // namespace detail

inline std::optional<Guid> Guid::parse(std::string_view text) {
    return detail::parseGuid(text);
}

constexpr Guid Guid::fromString(std::string_view text) {
    const std::optional<Guid> guid = detail::parseGuid(text);
    if (!guid) detail::throwInvalidGuid(text);
    return *guid;
}

} // namespace korvex::registry
