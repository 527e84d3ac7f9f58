// The operator token and which hosts and origins the server answers.
#include "web/operator_token.h"
#include "web/request_policy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace korvex::web {
namespace {

TEST(OperatorToken, MatchesOnlyItself) {
    const OperatorToken token("s3cret");
    EXPECT_TRUE(token.matches("s3cret"));
    // Near misses by one character: a shorter prefix, a trailing space or newline, another case.
    // Nothing is trimmed or folded before comparing.
    for (const char* other : {"", "s3cre", "s3cret ", "S3cret", "s3cret\n", "x"})
        EXPECT_FALSE(token.matches(other)) << other;
    // An overlong candidate simply does not match, whereas the constructor below throws for a
    // token of 257 characters.
    EXPECT_FALSE(token.matches(std::string(300, 'a')));
    EXPECT_THROW(OperatorToken(""), std::invalid_argument);
    EXPECT_THROW(OperatorToken(std::string(257, 'a')), std::invalid_argument);
}

TEST(OperatorToken, GeneratedTokensAreLongAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string token = OperatorToken::generate();
        EXPECT_EQ(token.size(), 43u);
        // Letters, digits, hyphen and underscore need no escaping, so a token can stand as it is
        // inside the JSON of a hello message.
        EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789-_"),
                  std::string::npos);
        seen.insert(token);
    }
    // The set drops duplicates, so a size of 50 means that no token came twice.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(OperatorToken, FileMustBeTheOwnersAlone) {
    const auto dir = std::filesystem::temp_directory_path() / "korvex-token-test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "token";
    // Only the first line counts, and its carriage return must go as well as the newline.
    std::ofstream(path) << "from-file\r\nsecond line\n";
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(OperatorToken::readFile(path), "from-file");
    ::chmod(path.c_str(), 0644);
    // The content is unchanged since the successful read, so the mode alone causes the throw.
    EXPECT_THROW(OperatorToken::readFile(path), std::runtime_error);
    // Truncating keeps the file's mode, so 0600 is set again below; otherwise 0644 would already
    // cause the throw and the empty first line would go untested.
    std::ofstream(path, std::ios::trunc) << "\n";
    ::chmod(path.c_str(), 0600);
    EXPECT_THROW(OperatorToken::readFile(path), std::runtime_error);
    EXPECT_THROW(OperatorToken::readFile(dir / "missing"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

TEST(RequestPolicy, LoopbackServerAnswersLoopbackNamesOnly) {
    // The second argument limits hosts to loopback names; with false, as at the end of this test,
    // station.example is answered too. The first selects the scheme of the page's own origin,
    // https when true.
    const RequestPolicy policy(false, true);
    for (const char* host :
         {"127.0.0.1:8080", "localhost:8080", "LOCALHOST", "[::1]:80", "127.1.2.3"})
        EXPECT_TRUE(policy.hostAllowed(host)) << host;
    // The second name merely begins with a loopback address, so a prefix comparison would wrongly
    // accept it.
    for (const char* host :
         {"", "evil.example:8080", "127.0.0.1.evil.example", "10.0.0.1:8080", "[::1"})
        EXPECT_FALSE(policy.hostAllowed(host)) << host;
    EXPECT_TRUE(RequestPolicy(false, false).hostAllowed("station.example:8080"));
}

TEST(RequestPolicy, OriginIsThePagesOwnOrAnAllowedOne) {
    const RequestPolicy plain(false, true, {"https://Dashboard.example"});
    const std::string host = "127.0.0.1:8080";
    EXPECT_TRUE(plain.originAllowed("", host)); // a program, not a page
    EXPECT_TRUE(plain.originAllowed("http://127.0.0.1:8080", host));
    EXPECT_TRUE(plain.originAllowed("https://dashboard.example", host));
    // Scheme, host and port must all agree with the Host header; a differing port or https on a
    // plain server is enough to refuse.
    for (const char* origin : {"null", "http://127.0.0.1:8081", "https://127.0.0.1:8080",
                               "http://evil.example", "http://127.0.0.1:8080.evil.example"})
        EXPECT_FALSE(plain.originAllowed(origin, host)) << origin;
    const RequestPolicy tls(true, true);
    EXPECT_TRUE(tls.originAllowed("https://127.0.0.1:8080", host));
    EXPECT_FALSE(tls.originAllowed("http://127.0.0.1:8080", host));
}

} // namespace
} // namespace korvex::web
