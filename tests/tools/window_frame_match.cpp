// Which of the show's frames a window's picture holds, looked at only at
// every source pixel's centre, where any sharp scaler shows that pixel
// alone: the 320x200 screen is taken to fill the window at 4:3, centred,
// as the desktop PCs lay it out.
//
// Usage: window_frame_match SHOT.png BIN_DIR FIRST LAST
//   SHOT.png  the window's client area, as a screenshot took it
//   BIN_DIR   intro-capture --bin's frames (frame-NNNNNN.bin)
// Prints the first frame from FIRST to LAST that matches at every centre
// and exits 0; otherwise names the nearest and exits 1.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/screen_layout.h"
#include "platform/pictures/colour_widening.h"

namespace {

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

bool readShot(const char* path, Shot& shot)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr) != 0;
}

bool readFrame(const std::string& path, std::vector<uint8_t>& frame)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    frame.resize(64000 + 768);
    const bool read = std::fread(frame.data(), 1, frame.size(), file) == frame.size();
    std::fclose(file);
    return read;
}

// The source pixels whose centre shows another colour.
int mismatches(const Shot& shot, const desktop::ShownRect& shown, const std::vector<uint8_t>& frame)
{
    const uint8_t* colours = frame.data() + 64000;
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        const int shotY = shown.y + (2 * y + 1) * shown.height / 400;
        for (int x = 0; x < 320; ++x) {
            const int shotX = shown.x + (2 * x + 1) * shown.width / 640;
            const uint8_t* colour = colours + 3 * frame[static_cast<size_t>(y * 320 + x)];
            const uint8_t* seen =
                shot.rgb.data() + 3 * (static_cast<size_t>(shotY) * shot.width + shotX);
            for (int c = 0; c < 3; ++c) {
                if (seen[c] != pictures::eightBitsOfSixBits(colour[c])) {
                    ++wrong;
                    break;
                }
            }
        }
    }
    return wrong;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: window_frame_match SHOT.png BIN_DIR FIRST LAST\n");
        return 64;
    }
    Shot shot;
    if (!readShot(argv[1], shot)) {
        std::fprintf(stderr, "window_frame_match: cannot read %s\n", argv[1]);
        return 66;
    }
    const desktop::ShownRect shown = desktop::fitFourByThree(shot.width, shot.height);
    const int first = std::atoi(argv[3]);
    const int last = std::atoi(argv[4]);
    int nearest = -1;
    int fewest = 64001;
    std::vector<uint8_t> frame;
    for (int number = first; number <= last; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.bin", number);
        if (!readFrame(std::string(argv[2]) + name, frame)) {
            std::fprintf(stderr, "window_frame_match: no frame %d in %s\n", number, argv[2]);
            return 66;
        }
        const int wrong = mismatches(shot, shown, frame);
        if (wrong == 0) {
            std::printf("frame %d\n", number);
            return 0;
        }
        if (wrong < fewest) {
            fewest = wrong;
            nearest = number;
        }
    }
    std::printf("no frame matches the %dx%d picture at every centre; nearest %d, %d pixels off\n",
                shot.width, shot.height, nearest, fewest);
    return 1;
}
