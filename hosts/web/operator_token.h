#pragma once
// The secret an operator shows to be let to change the panel. Only its SHA-256 digest is
// kept; a presented token is hashed and compared with the digest in constant time, so neither
// the time taken nor the length of the token tells anything about the secret.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvex::web {

class OperatorToken {
public:
    // 32 random bytes from the system's generator, as 43 characters of base64url.
    static std::string generate();
    // The first line of a file, without its line end; throws std::runtime_error naming the
    // file when it cannot be read, is empty, or is readable by others than its owner.
    static std::string readFile(const std::filesystem::path& path);

    // Throws std::invalid_argument for an empty token or one longer than 256 bytes.
    explicit OperatorToken(std::string_view token);

    bool matches(std::string_view presented) const;

private:
    std::array<std::uint8_t, 32> digest_{};
};

} // namespace korvex::web
