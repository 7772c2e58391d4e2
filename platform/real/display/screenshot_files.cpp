#include "platform/real/display/screenshot_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/pictures/png/indexed_png.h"
#include "platform/pictures/sharp_enlargement.h"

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

// A new file only: false when the name is taken or cannot be made.
bool writeNewPng(const std::string& path, const pictures::IndexedPicture& picture)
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
    const bool written = pictures::writeIndexedPng(file, picture);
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
    pictures::enlargeSharply(frame.pixels, frame.width, frame.height, wide.data(), kWideWidth,
                             kWideHeight, columns.data());
    return wide;
}

} // namespace

std::string screenshotName(int number, bool fourByThree)
{
    char name[32];
    std::snprintf(name, sizeof name, fourByThree ? "intro-%04d-4x3.png" : "intro-%04d.png", number);
    return name;
}

std::string screenshotFolder(const std::string& asked, const std::vector<std::string>& refused)
{
    const auto usable = [&refused](const std::string& folder) {
        return writableFolder(folder) &&
               std::find(refused.begin(), refused.end(), folder) == refused.end();
    };
    if (!asked.empty() && usable(asked)) {
        return asked;
    }
    if (asked.empty()) {
        // Named in full, for the line at the end.
        char here[4096];
        const std::string current = getcwd(here, sizeof here) != nullptr ? here : ".";
        if (usable(current)) {
            return current;
        }
    }
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR");
        pictures != nullptr && usable(pictures)) {
        return pictures;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        const std::string folder = std::string(home) + "/Pictures";
        mkdir(folder.c_str(), 0755);
        if (usable(folder)) {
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
    const auto across = static_cast<uint32_t>(3 * frame.width / divisor);
    const auto down = static_cast<uint32_t>(4 * frame.height / divisor);
    const std::vector<uint8_t> wide = fourByThree(frame);
    for (; number <= kLastNumber; ++number) {
        const std::string raw = folder + "/" + screenshotName(number, false);
        if (nameTaken(raw) || nameTaken(folder + "/" + screenshotName(number, true))) {
            continue;
        }
        if (!writeNewPng(raw,
                         {frame.width, frame.height, frame.pixels, frame.colours, across, down})) {
            if (nameTaken(raw)) {
                continue; // taken in the meantime
            }
            return 0;
        }
        if (!writeNewPng(folder + "/" + screenshotName(number, true),
                         {kWideWidth, kWideHeight, wide.data(), frame.colours, 1, 1})) {
            std::remove(raw.c_str());
            return 0;
        }
        return number;
    }
    return 0;
}

} // namespace real_pc
