/*
 * Decodes the PNG through libpng's simplified API and lends the pixels to SDL as a surface; a
 * failed step leaves the icon as it was.
 */
#include "platform/real/display/window_icon.h"

#include <png.h>

#include <vector>

namespace real_pc {

void windowIconSet(SDL_Window* window)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, "vorkelund-intro.png") == 0) {
        return;
    }
    // Set before the size is computed, since the size and stride macros depend on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return;
    }
    // The surface borrows the vector's memory, so pixels must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 32,
        static_cast<int>(PNG_IMAGE_ROW_STRIDE(image)), SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

} // namespace real_pc
