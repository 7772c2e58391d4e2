// A frame as an indexed PNG, palette and all.
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <string>

#include "platform/headless/headless.h"
#include "platform/machine/colour_widening.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// 320x200 fills a 4:3 screen, so each pixel is 1.2 times as tall as it is
// wide: 6 pixels a unit across for every 5 down.
constexpr png_uint_32 kPixelsPerUnitAcross = 6;
constexpr png_uint_32 kPixelsPerUnitDown = 5;

bool writePng(std::FILE* file, const headless::Frame& frame)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int entry = 0; entry < 256; ++entry) {
        palette[entry].red = machine::eightBitsOfSixBits(frame.colours[entry][0]);
        palette[entry].green = machine::eightBitsOfSixBits(frame.colours[entry][1]);
        palette[entry].blue = machine::eightBitsOfSixBits(frame.colours[entry][2]);
    }
    png_set_PLTE(png, info, palette, 256);
    png_set_pHYs(png, info, kPixelsPerUnitAcross, kPixelsPerUnitDown, PNG_RESOLUTION_UNKNOWN);
    png_bytep rows[kHeight];
    for (int y = 0; y < kHeight; ++y) {
        // libpng's rows are not const, but writing only reads them.
        rows[y] = const_cast<png_bytep>(frame.pixels + y * kWidth);
    }
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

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
    return writePng(file, frame) && std::fflush(file) == 0 && std::ferror(file) == 0;
}

} // namespace headless
