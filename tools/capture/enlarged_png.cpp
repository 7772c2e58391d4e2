/*
 * Stretches a frame's 320x200 colour indices into a temporary buffer and writes that with the
 * frame's own colours; scale 2 gives 640x480.
 */
#include "tools/capture/enlarged_png.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/pictures/png/indexed_png.h"
#include "platform/pictures/sharp_enlargement.h"

bool writeEnlargedFramePng(std::FILE* file, const headless::Frame& frame, int scale)
{
    const int width = scale * 320;
    const int height = scale * 240;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    std::vector<int> columns(static_cast<size_t>(width));
    pictures::enlargeSharply(frame.pixels, 320, 200, pixels.data(), width, height, columns.data());
    const pictures::IndexedPicture picture{width, height, pixels.data(), frame.colours, 1, 1};
    // The flush pushes out bytes still buffered, so an error such as a full disk is returned here
    // as false.
    return pictures::writeIndexedPng(file, picture) && std::fflush(file) == 0 &&
           std::ferror(file) == 0;
}
