#include "platform/real/display/screenshot_files.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/machine/colour_widening.h"

namespace real_pc {
namespace {

constexpr int kWideWidth = 1600;
constexpr int kWideHeight = 1200;
// Four digits, then five when those run out.
constexpr int kLastNumber = 99999;

// Anything by that name, a link to nowhere included: a new file cannot
// take it.
bool nameTaken(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

bool writableFolder(const std::string& folder)
{
    struct stat status {};
    return !folder.empty() && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

// One indexed PNG with the frame's colour table as palette; pHYs gives the
// pixels across and down per unit.
bool writePng(std::FILE* file, int width, int height, const uint8_t* pixels,
              const uint8_t (*colours)[3], png_uint_32 across, png_uint_32 down)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int entry = 0; entry < 256; ++entry) {
        palette[entry].red = machine::eightBitsOfSixBits(colours[entry][0]);
        palette[entry].green = machine::eightBitsOfSixBits(colours[entry][1]);
        palette[entry].blue = machine::eightBitsOfSixBits(colours[entry][2]);
    }
    png_set_PLTE(png, info, palette, 256);
    png_set_pHYs(png, info, across, down, PNG_RESOLUTION_UNKNOWN);
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels + y * width);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A new file only: false when the name is taken or cannot be made.
bool writeNewPng(const std::string& path, int width, int height, const uint8_t* pixels,
                 const uint8_t (*colours)[3], png_uint_32 across, png_uint_32 down)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        std::remove(path.c_str());
        return false;
    }
    const bool written = writePng(file, width, height, pixels, colours, across, down);
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

// The picture on a 4:3 screen, 1600x1200: the source pixel under each
// output pixel's middle. 320x200 becomes blocks of 5 by 6.
std::vector<uint8_t> fourByThree(const ShownFrame& frame)
{
    std::vector<uint8_t> wide(static_cast<size_t>(kWideWidth) * kWideHeight);
    std::vector<int> columns(kWideWidth);
    for (int x = 0; x < kWideWidth; ++x) {
        columns[static_cast<size_t>(x)] = (2 * x + 1) * frame.width / (2 * kWideWidth);
    }
    for (int y = 0; y < kWideHeight; ++y) {
        const uint8_t* source =
            frame.pixels + (2 * y + 1) * frame.height / (2 * kWideHeight) * frame.width;
        uint8_t* out = wide.data() + static_cast<size_t>(y) * kWideWidth;
        for (int x = 0; x < kWideWidth; ++x) {
            out[x] = source[columns[static_cast<size_t>(x)]];
        }
    }
    return wide;
}

} // namespace

std::string screenshotName(int number, bool fourByThree)
{
    char name[32];
    std::snprintf(name, sizeof name, fourByThree ? "intro-%04d-4x3.png" : "intro-%04d.png", number);
    return name;
}

std::string screenshotFolder(const std::string& asked)
{
    if (!asked.empty() && writableFolder(asked)) {
        return asked;
    }
    if (asked.empty() && writableFolder(".")) {
        // Named in full, for the line at the end.
        char here[4096];
        return getcwd(here, sizeof here) != nullptr ? here : ".";
    }
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR");
        pictures != nullptr && writableFolder(pictures)) {
        return pictures;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        const std::string folder = std::string(home) + "/Pictures";
        mkdir(folder.c_str(), 0755);
        if (writableFolder(folder)) {
            return folder;
        }
    }
    return "";
}

int writeScreenshotFiles(const std::string& folder, int number, const ShownFrame& frame)
{
    // Each pixel is as wide as 4/width of the screen and as tall as
    // 3/height: pixels per unit across and down in the ratio 3w : 4h.
    const int divisor = std::gcd(3 * frame.width, 4 * frame.height);
    const auto across = static_cast<png_uint_32>(3 * frame.width / divisor);
    const auto down = static_cast<png_uint_32>(4 * frame.height / divisor);
    const std::vector<uint8_t> wide = fourByThree(frame);
    for (; number <= kLastNumber; ++number) {
        const std::string raw = folder + "/" + screenshotName(number, false);
        if (nameTaken(raw) || nameTaken(folder + "/" + screenshotName(number, true))) {
            continue;
        }
        if (!writeNewPng(raw, frame.width, frame.height, frame.pixels, frame.colours, across,
                         down)) {
            if (nameTaken(raw)) {
                continue; // taken in the meantime
            }
            return 0;
        }
        if (!writeNewPng(folder + "/" + screenshotName(number, true), kWideWidth, kWideHeight,
                         wide.data(), frame.colours, 1, 1)) {
            std::remove(raw.c_str());
            return 0;
        }
        return number;
    }
    return 0;
}

} // namespace real_pc
