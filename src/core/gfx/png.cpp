/*
 * Converts bitmaps to and from PNG in memory through libpng's simplified png_image interface, with
 * the path functions adding file access around that. Encoding runs libpng twice, first for the
 * size and then for the bytes. Decoding reads the header, checks the dimensions and only then
 * allocates the bitmap and reads pixels. Failures come back as an empty vector, false or nullopt.
 */
#include "core/gfx/png.h"

#include <png.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace korvex::gfx {

// The bitmap's pixels are 0xAARRGGBB words, that is B, G, R, A bytes on little-endian hosts.
static_assert(std::endian::native == std::endian::little, "BGRA byte order assumed");

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0) return {};
    png_image image;
    // libpng expects the struct zeroed with only the version set before use; otherwise its
    // internal pointer would be indeterminate.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    const auto stride = static_cast<png_int_32>(bitmap.width() * 4); // in components
    // With a null buffer libpng only reports the size needed, in size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.data(), stride, nullptr))
        return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.data(), stride, nullptr))
        return {};
    out.resize(size);
    return out;
}

bool writePng(const Bitmap& bitmap, const std::string& path) {
    const std::vector<std::uint8_t> data = encodePng(bitmap);
    // Checked before the file is opened, as opening truncates it: a failed encode leaves an
    // existing file as it was.
    if (data.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    // Flushing here brings a late write error into the result; the stream's destructor could not
    // report it.
    return static_cast<bool>(file.flush());
}

std::optional<Bitmap> decodePng(std::span<const std::uint8_t> data) {
    if (data.empty()) return std::nullopt;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return std::nullopt;
    constexpr png_uint_32 kMaxSide = 1u << 15;
    // Each side may reach 32768 and the area 2^28 pixels, 1 GiB at 4 bytes each. A 32768 x 32768
    // image passes the side limits but has 2^30 pixels and is refused before any pixel memory is
    // allocated.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide ||
        static_cast<std::uint64_t>(image.width) * image.height > (1ull << 28)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Set after the header is read, because that step fills in the file's own format; libpng then
    // converts to the bitmap's layout.
    image.format = PNG_FORMAT_BGRA;
    Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height), 0);
    if (!png_image_finish_read(&image, nullptr, bitmap.data(),
                               static_cast<png_int_32>(image.width * 4), nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return bitmap;
}

std::optional<Bitmap> readPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
    return decodePng(data);
}

} // namespace korvex::gfx
