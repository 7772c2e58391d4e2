// A frame as raw bytes, in the form CAPTURE.COM saves on the DOS
// PC, so the two PCs' frames compare with cmp.
#include <cstdio>
#include <string>

#include "platform/headless/headless.h"

namespace headless {

bool writeFrameBin(const std::string& path, const Frame& frame)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = writeFrameBin(file, frame);
    return std::fclose(file) == 0 && written;
}

bool writeFrameBin(std::FILE* file, const Frame& frame)
{
    constexpr size_t kShownBytes = 64000;
    bool written = std::fwrite(frame.pixels, 1, kShownBytes, file) == kShownBytes;
    written = written && std::fwrite(frame.colours, 3, 256, file) == 256;
    return std::fflush(file) == 0 && written;
}

} // namespace headless
