#pragma once
// The frames a viewer receives, as binary WebSocket messages (little-endian):
//
//   u8  kind       1: a frame
//   u8  flags      1: a whole picture (the viewer starts over), 0: changed rectangles only
//   u16 rects      how many rectangles follow
//   u32 serial     the frame's number; the viewer acknowledges it
//   u32 iteration  the panel's iterations so far
//   u16 width, u16 height   the panel's size
//   then per rectangle:
//   u16 x, y, w, h
//   u8  encoding   0: PNG (RGB), 1: run-length rows (below)
//   u8  reserved[3]  0
//   u32 length     bytes of data that follow
//
// Run-length rows: the rectangle's pixels row by row, each row on its own as runs. A run
// starts with one byte n: n < 128 gives n + 1 literal pixels of 3 bytes (R, G, B) each,
// n >= 128 gives n - 127 copies of the one pixel that follows. The picture is opaque.

#include "core/gfx/bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korvex::web {

enum class Encoding : std::uint8_t { Png = 0, RunLength = 1 };

inline constexpr std::size_t kFrameHeaderSize = 16;
inline constexpr std::size_t kRectHeaderSize = 16;

struct FrameHeader {
    bool whole = false;
    std::uint32_t serial = 0;
    std::uint32_t iteration = 0;
    gfx::Size size;
};

// One rectangle of the picture in the encoding (RGB, opaque).
void encodeRect(const gfx::Bitmap& picture, const gfx::Rect& rect, Encoding encoding,
                std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encodeFrame(const FrameHeader& header, const gfx::Bitmap& picture,
                                      std::span<const gfx::Rect> rects, Encoding encoding);

// The other way, for checks: the rectangles of a frame drawn into `picture` (resized to the
// frame's size for a whole one). False for a malformed frame; `picture` may then be half drawn.
bool decodeFrame(std::span<const std::uint8_t> frame, gfx::Bitmap& picture,
                 FrameHeader* header = nullptr);

} // namespace korvex::web
