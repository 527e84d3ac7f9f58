// What the SCPI block does with a hostile instrument's bytes: framing never claims more bytes
// than it was given, never waits for an answer past the maximum answer size, gives the same
// answer however the bytes arrive, and parsing an answer gives numbers or a reason, never more
// values than the answer's bytes can hold. Never a crash, never unbounded work.
#include "io/scpi_answer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::io;
    if (size < 2) return 0;
    ScpiFormat format;
    format.binaryType = static_cast<ScpiBinaryType>(data[0] % 7);
    format.byteOrder = static_cast<ScpiByteOrder>(data[0] / 7 % 2);
    // 64 bytes to 16 MiB.
    const std::size_t maxAnswer = std::size_t{64} << (data[1] % 19);
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    // Answer after answer, as a session takes them from what it received.
    for (int answers = 0; !bytes.empty() && answers < 1000; ++answers) {
        const ScpiFrame frame = frameScpiAnswer(bytes, maxAnswer);
        if (frame.status == ScpiFrame::Status::NeedMore) {
            // Still waiting: what is held stays within the maximum and its terminator.
            std::size_t begin = 0;
            while (begin < bytes.size() && (bytes[begin] == '\n' || bytes[begin] == '\r'))
                ++begin;
            if (bytes.size() - begin > maxAnswer + 2) fail("waits past the maximum answer size");
            break;
        }
        if (frame.status == ScpiFrame::Status::Refused) {
            if (frame.problem.empty()) fail("refused without a reason");
            break;
        }
        if (frame.size == 0 || frame.size > bytes.size() || frame.begin >= frame.size)
            fail("frame outside the bytes given");
        if (frame.size - frame.begin > maxAnswer + 2) fail("answer past the maximum answer size");
        // The same answer when the bytes arrive one piece later: a prefix frames as the same
        // answer or asks for more.
        const std::size_t cut = frame.begin + (frame.size - frame.begin) / 2;
        const ScpiFrame early = frameScpiAnswer(bytes.substr(0, cut), maxAnswer);
        if (early.status == ScpiFrame::Status::Refused) fail("a prefix of an answer is refused");
        if (early.status == ScpiFrame::Status::Complete &&
            (early.begin != frame.begin || early.binary != frame.binary))
            fail("a prefix frames as another answer");

        const std::string_view answer = bytes.substr(frame.begin, frame.size - frame.begin);
        const ScpiValue value = parseScpiAnswer(answer, format);
        if (value.problem.empty() == value.samples.values.empty()) fail("numbers and a reason");
        if (value.samples.values.size() > answer.size()) fail("more values than bytes");
        if (value.samples.values.size() > kMaxSamples) fail("more values than allowed");
        if (!value.samples.array && value.samples.values.size() > 1) fail("a scalar of several");
        (void)parseScpiError(answer);
        (void)scpiExcerpt(answer);
        bytes.remove_prefix(frame.size);
    }
    return 0;
}
