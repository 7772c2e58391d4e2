/*
 * Both directions use libpng's simplified png_image interface, which reports failure through
 * return values, so no setjmp is needed. Rows are packed without padding, top row first.
 */
#include "platform/pictures/png/rgba_png.h"

#include <png.h>

namespace pictures {

bool writeRgbaPng(const std::string& path, const RgbaPicture& picture, std::string& why)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) == 0) {
        why = image.message;
        return false;
    }
    return true;
}

bool readRgbaPng(const std::string& path, RgbaPicture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    // Set between the two read calls: libpng then converts whatever the file holds to four bytes a
    // pixel, and PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    // Set only on success; a failed finish leaves pixels already resized.
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return true;
}

} // namespace pictures
