/*
 * Gives the window a PNG from the current folder as its icon, and leaves it unchanged if reading
 * fails.
 */
#include "platform/real/display/window_icon.h"

#include "platform/pictures/png/rgba_png.h"

namespace real_pc {

void windowIconSet(SDL_Window* window)
{
    pictures::RgbaPicture picture;
    if (!pictures::readRgbaPng("vorkelund-intro.png", picture)) {
        return;
    }
    // The surface borrows the picture's pixels without copying, so it must be freed before the
    // picture goes.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                           4 * picture.width, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

} // namespace real_pc
