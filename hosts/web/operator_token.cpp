/*
 * Creates or loads an operator's secret and checks presented tokens against it. generate() and
 * readFile() return plain text for the constructor, which keeps the digest alone; matches() hashes
 * what it is given and compares digests.
 */
#include "web/operator_token.h"

#include "web/client_message.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace korvex::web {

namespace {

std::array<std::uint8_t, 32> sha256(std::string_view text) {
    std::array<std::uint8_t, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

} // namespace

std::string OperatorToken::generate() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for the operator token");
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string token;
    unsigned bits = 0, held = 0;
    for (unsigned char b : bytes) {
        // Bytes are shifted in and taken out six bits at a time. The first byte gives one
        // character and leaves 2 bits, the second gives one more and leaves 4. Higher bits of held
        // are already written out, so losing them to the shift does no harm.
        held = (held << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            token += kAlphabet[(held >> bits) & 63];
        }
    }
    // 32 bytes are 256 bits: 42 full characters and 4 bits over, padded with two zero bits for the
    // 43rd.
    if (bits > 0) token += kAlphabet[(held << (6 - bits)) & 63];
    // An ordinary clear of a buffer about to go out of scope may be optimised away; this one is
    // not.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return token;
}

std::string OperatorToken::readFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot read the operator token file " + path.string());
    // Any group or other permission bit is enough to refuse the file, write and execute included:
    // 0600 passes, 0640 does not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw std::runtime_error("the operator token file " + path.string() +
                                 " is readable by others (chmod 600 it)");
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        throw std::runtime_error("cannot read the operator token file " + path.string());
    // std::getline removes only the line feed, so a file with CRLF line ends would leave a
    // carriage return in the token.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty())
        throw std::runtime_error("the operator token file " + path.string() + " is empty");
    return line;
}

OperatorToken::OperatorToken(std::string_view token) {
    if (token.empty() || token.size() > kMaxTokenLength)
        throw std::invalid_argument("an operator token has 1 to 256 characters");
    digest_ = sha256(token);
}

bool OperatorToken::matches(std::string_view presented) const {
    // The same bounds as in the constructor, so an oversized token is turned away before it costs
    // a hash.
    if (presented.empty() || presented.size() > kMaxTokenLength) return false;
    const std::array<std::uint8_t, 32> digest = sha256(presented);
    return CRYPTO_memcmp(digest.data(), digest_.data(), digest.size()) == 0;
}

} // namespace korvex::web
