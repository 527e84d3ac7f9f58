#pragma once
// PNG encoding and decoding of 32-bit bitmaps (libpng). Decoding treats its input as outside
// data: anything malformed gives nullopt.

#include "core/gfx/bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvex::gfx {

// RGBA PNG of the bitmap (alpha kept). Empty vector on failure.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);
// Writes the PNG to `path` (replacing it); false when encoding or writing fails.
bool writePng(const Bitmap& bitmap, const std::string& path);

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> data);
std::optional<Bitmap> readPng(const std::string& path);

} // namespace korvex::gfx
