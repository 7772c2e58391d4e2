#include "platform/pictures/png/indexed_png.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <png.h>
#include <vector>

#include "platform/pictures/colour_widening.h"

namespace pictures {

namespace {

// libpng's own handlers print "libpng error: ..." on standard error; the
// caller says in its own line what went wrong (the stream's errno stays as
// the failed write left it), so ours say nothing.
[[noreturn]] void quietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void quietWarning(png_structp, png_const_charp) {}

} // namespace

bool writeIndexedPng(std::FILE* file, const IndexedPicture& picture)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int entry = 0; entry < 256; ++entry) {
        palette[entry].red = eightBitsOfSixBits(picture.colours[entry][0]);
        palette[entry].green = eightBitsOfSixBits(picture.colours[entry][1]);
        palette[entry].blue = eightBitsOfSixBits(picture.colours[entry][2]);
    }
    png_set_PLTE(png, info, palette, 256);
    png_set_pHYs(png, info, picture.perUnitAcross, picture.perUnitDown, PNG_RESOLUTION_UNKNOWN);
    for (int y = 0; y < picture.height; ++y) {
        // libpng's rows are not const, but writing only reads them.
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(picture.pixels + y * picture.width);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace pictures
