/*
 * Decodes PNG bytes from memory into 8-bit RGBA with libpng's simplified API; empty or unreadable
 * input gives none.
 */
#include <png.h>

#include <cstring>

#include "context/app_context.h"

namespace corvexa::context {

std::optional<Image> decode_png(std::span<const std::uint8_t> png) {
    if (png.empty()) return std::nullopt;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) return std::nullopt;
    // The format must be set before PNG_IMAGE_SIZE so that the buffer holds four bytes per pixel.
    img.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = img.width;
    out.height = img.height;
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

}  // namespace corvexa::context
