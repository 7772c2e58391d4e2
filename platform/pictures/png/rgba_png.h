// Pictures of 8-bit red, green, blue and alpha as PNG files, read and
// written whole: the icon the build draws from the logo, and the window's
// icon read back from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes, row by row
};

// False, with why in `why`, when the file cannot be written.
bool writeRgbaPng(const std::string& path, const RgbaPicture& picture, std::string& why);

// False when the file is missing or is no PNG that can be read.
bool readRgbaPng(const std::string& path, RgbaPicture& picture);

} // namespace pictures
