/*
 * Packs rectangles of a picture into one binary frame and draws such a frame back into a bitmap.
 * encodeFrame writes the frame header and then, for each rectangle, a header followed by what
 * encodeRect appends; the length is filled in afterwards, when it is known. encodeRect tries
 * libpng and falls back to run-length rows. decodeFrame walks the same layout, checks that the
 * bytes are there before it reads them, and hands each block to the decoder its encoding names. A
 * change to the layout has to be made on both sides.
 */
#include "web/frame_encoding.h"

#include "core/gfx/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace korvex::web {

namespace {

// Low byte first, and bits above the sixteenth are dropped: 0x1234 becomes 34 12.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Overwrites four bytes that must already be in `out`; it never grows the vector.
void patch32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Red sits in bits 16 to 23, green below it and blue lowest; alpha is left out.
void pushRgb(std::vector<std::uint8_t>& out, gfx::Pixel p) {
    out.push_back(static_cast<std::uint8_t>(p >> 16));
    out.push_back(static_cast<std::uint8_t>(p >> 8));
    out.push_back(static_cast<std::uint8_t>(p));
}

void encodeRunLengthRow(const gfx::Pixel* row, int width, std::vector<std::uint8_t>& out) {
    // Alpha is not sent, so pixels that differ only there count as equal.
    constexpr gfx::Pixel kRgb = 0x00FFFFFFu;
    int x = 0;
    while (x < width) {
        int same = 1;
        while (x + same < width && same < 128 && ((row[x + same] ^ row[x]) & kRgb) == 0)
            ++same;
        // Three equal pixels take 4 bytes as a run instead of 9 as literals; a shorter group goes
        // into a literal block. The first byte ranges from 130 for 3 pixels to 255 for 128, the
        // most it can hold.
        if (same >= 3) {
            out.push_back(static_cast<std::uint8_t>(127 + same));
            pushRgb(out, row[x]);
            x += same;
            continue;
        }
        // Literal pixels until three equal ones start a run.
        const int start = x;
        // The first pass always takes a pixel, because three equal ones at x would have been
        // written as a run above; so the count below is at least one. The row A A B B B B gives 1,
        // A, A and then 131, B: 11 bytes instead of 18.
        while (x < width && x - start < 128) {
            if (x + 2 < width && ((row[x] ^ row[x + 1]) & kRgb) == 0 &&
                ((row[x] ^ row[x + 2]) & kRgb) == 0)
                break;
            ++x;
        }
        // Stored less one: 0 stands for one pixel, 127 for 128.
        out.push_back(static_cast<std::uint8_t>(x - start - 1));
        for (int i = start; i < x; ++i)
            pushRgb(out, row[i]);
    }
}

struct PngSink {
    std::vector<std::uint8_t>* out;
};

// libpng calls this with successive pieces of the file, so each is added at the end.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

// RGB PNG, fast settings: a frame is sent once and decoded at once; speed beats the last byte.
bool encodePngRect(const gfx::Bitmap& picture, const gfx::Rect& r, std::vector<std::uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    const std::size_t start = out.size();
    PngSink sink{&out};
    // A libpng error jumps back to this line with a nonzero result. The branch frees both structs
    // and cuts `out` to its old length, so that the fallback in encodeRect does not follow half a
    // PNG. `start` and `sink` are set before the jump point and not changed later, so they still
    // hold their values here.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        out.resize(start);
        return false;
    }
    png_set_write_fn(png, &sink, writeToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(r.width()),
                 static_cast<png_uint_32>(r.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
    png_write_info(png, info);
    // IHDR above describes the three-channel output; these two calls describe the four-byte pixels
    // passed in.
    png_set_bgr(png);                         // the pixels are B, G, R, A bytes
    png_set_filler(png, 0, PNG_FILLER_AFTER); // and the fourth byte is dropped
    for (int y = r.top; y < r.bottom; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(picture.row(y) + r.left));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Does no bounds check: the caller makes sure that the bytes are there.
std::uint32_t get16(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | (static_cast<std::uint32_t>(d[at + 1]) << 8);
}
std::uint32_t get32(std::span<const std::uint8_t> d, std::size_t at) {
    return get16(d, at) | (get16(d, at + 2) << 16);
}

// Succeeds only when the data fills the rectangle exactly. `r` must lie inside `picture`, which
// decodeFrame checks before the call.
bool decodeRunLength(std::span<const std::uint8_t> data, gfx::Bitmap& picture, const gfx::Rect& r) {
    std::size_t at = 0;
    const auto rgb = [&](std::size_t i) {
        return 0xFF000000u | (static_cast<gfx::Pixel>(data[i]) << 16) |
               (static_cast<gfx::Pixel>(data[i + 1]) << 8) | data[i + 2];
    };
    for (int y = r.top; y < r.bottom; ++y) {
        gfx::Pixel* row = picture.row(y);
        int x = r.left;
        while (x < r.right) {
            if (at >= data.size()) return false;
            const unsigned n = data[at++];
            // n = 1 means 2 literal pixels in 6 bytes, n = 130 means 3 copies of one pixel in 3
            // bytes.
            const int count = n < 128 ? static_cast<int>(n) + 1 : static_cast<int>(n) - 127;
            const std::size_t bytes = n < 128 ? 3u * count : 3u;
            // Both checks come before the pixels are written. A run may not cross the right edge,
            // since every row is encoded on its own.
            if (x + count > r.right || data.size() - at < bytes) return false;
            for (int i = 0; i < count; ++i)
                row[x + i] = rgb(n < 128 ? at + 3u * i : at);
            at += bytes;
            x += count;
        }
    }
    return at == data.size();
}

} // namespace

void encodeRect(const gfx::Bitmap& picture, const gfx::Rect& rect, Encoding encoding,
                std::vector<std::uint8_t>& out) {
    // A failed PNG leaves `out` as it was, so the rows start where the PNG would have.
    if (encoding == Encoding::Png && encodePngRect(picture, rect, out)) return;
    for (int y = rect.top; y < rect.bottom; ++y)
        encodeRunLengthRow(picture.row(y) + rect.left, rect.width(), out);
}

std::vector<std::uint8_t> encodeFrame(const FrameHeader& header, const gfx::Bitmap& picture,
                                      std::span<const gfx::Rect> rects, Encoding encoding) {
    std::vector<std::uint8_t> out;
    out.reserve(kFrameHeaderSize + rects.size() * kRectHeaderSize + 1024);
    out.push_back(1);
    out.push_back(header.whole ? 1 : 0);
    put16(out, static_cast<unsigned>(rects.size()));
    put32(out, header.serial);
    put32(out, header.iteration);
    put16(out, static_cast<unsigned>(header.size.cx));
    put16(out, static_cast<unsigned>(header.size.cy));
    for (const gfx::Rect& r : rects) {
        put16(out, static_cast<unsigned>(r.left));
        put16(out, static_cast<unsigned>(r.top));
        put16(out, static_cast<unsigned>(r.width()));
        put16(out, static_cast<unsigned>(r.height()));
        // Places are kept as offsets, because appending the data may move the vector's storage.
        const std::size_t encodingAt = out.size();
        out.push_back(static_cast<std::uint8_t>(encoding));
        out.insert(out.end(), 3, 0); // reserved
        const std::size_t lengthAt = out.size();
        put32(out, 0);
        const std::size_t dataAt = out.size();
        encodeRect(picture, r, encoding, out);
        // A PNG that failed was written as run-length rows.
        if (encoding == Encoding::Png && (out.size() - dataAt < 8 || out[dataAt] != 0x89))
            out[encodingAt] = static_cast<std::uint8_t>(Encoding::RunLength);
        patch32(out, lengthAt, static_cast<std::uint32_t>(out.size() - dataAt));
    }
    return out;
}

bool decodeFrame(std::span<const std::uint8_t> frame, gfx::Bitmap& picture, FrameHeader* header) {
    if (frame.size() < kFrameHeaderSize || frame[0] != 1) return false;
    FrameHeader h;
    h.whole = (frame[1] & 1) != 0;
    const std::uint32_t count = get16(frame, 2);
    h.serial = get32(frame, 4);
    h.iteration = get32(frame, 8);
    h.size = {static_cast<int>(get16(frame, 12)), static_cast<int>(get16(frame, 14))};
    // Only a whole frame sets the size; changed rectangles need a bitmap that already has the size
    // in the header.
    if (h.whole) picture = gfx::Bitmap(h.size.cx, h.size.cy);
    if (picture.size() != h.size) return false;
    std::size_t at = kFrameHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        // `at` never passes the end of the frame, so this unsigned subtraction cannot wrap around.
        if (frame.size() - at < kRectHeaderSize) return false;
        // Position and extent are 16 bits each, so an edge is at most 131070 and cannot overflow;
        // left and top cannot be negative.
        const gfx::Rect r{static_cast<int>(get16(frame, at)),
                          static_cast<int>(get16(frame, at + 2)),
                          static_cast<int>(get16(frame, at) + get16(frame, at + 4)),
                          static_cast<int>(get16(frame, at + 2) + get16(frame, at + 6))};
        const unsigned encoding = frame[at + 8];
        const std::uint32_t length = get32(frame, at + 12);
        at += kRectHeaderSize;
        if (frame.size() - at < length || r.empty() || r.right > h.size.cx || r.bottom > h.size.cy)
            return false;
        const auto data = frame.subspan(at, length);
        at += length;
        if (encoding == static_cast<unsigned>(Encoding::RunLength)) {
            if (!decodeRunLength(data, picture, r)) return false;
        } else if (encoding == static_cast<unsigned>(Encoding::Png)) {
            const std::optional<gfx::Bitmap> part = gfx::decodePng(data);
            // The copy below relies on equal sizes; another size would run past the rows of one of
            // the bitmaps.
            if (!part || part->size() != gfx::Size{r.width(), r.height()}) return false;
            for (int y = 0; y < r.height(); ++y)
                std::memcpy(picture.row(r.top + y) + r.left, part->row(y),
                            sizeof(gfx::Pixel) * static_cast<std::size_t>(r.width()));
        } else {
            return false;
        }
    }
    // Filled in once all rectangles are drawn, even if bytes left over at the end still make the
    // result false.
    if (header != nullptr) *header = h;
    return at == frame.size();
}

} // namespace korvex::web
