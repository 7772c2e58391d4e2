// A frame as an indexed PNG, palette and all, with the 5:6 pixels of
// 320x200 on a 4:3 screen.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/headless/headless.h"
#include "platform/pictures/png/indexed_png.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// 320x200 fills a 4:3 screen, so each pixel is 1.2 times as tall as it is
// wide: 6 pixels a unit across for every 5 down.
constexpr uint32_t kPixelsPerUnitAcross = 6;
constexpr uint32_t kPixelsPerUnitDown = 5;

} // namespace

namespace headless {

bool writeFramePng(const std::string& path, const Frame& frame)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = writeFramePng(file, frame);
    return std::fclose(file) == 0 && written;
}

bool writeFramePng(std::FILE* file, const Frame& frame)
{
    const pictures::IndexedPicture picture{
        kWidth, kHeight, frame.pixels, frame.colours, kPixelsPerUnitAcross, kPixelsPerUnitDown};
    return pictures::writeIndexedPng(file, picture) && std::fflush(file) == 0 &&
           std::ferror(file) == 0;
}

} // namespace headless
