// make_icon RUN_FOLDER OUT.png: the window's and the desktop's icon, the
// logo as the show shows it. The picture's own pixels (intro6.dat, its zero
// bytes transparent) in the colours the colour table gives them in the
// show, the logo's box at the 4:3 shape of the display's pixels, scaled to
// fit a square of kIconSize with the area under each icon pixel averaged.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "platform/pictures/colour_widening.h"
#include "platform/pictures/png/rgba_png.h"

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 50;
constexpr int kIconSize = 256;
// Each pixel of the 320x200 screen is 1.2 times as tall as wide on a 4:3
// monitor.
constexpr double kPixelHeight = 1.2;
// A frame of the show well past the reveal: the reds cycle, and this is
// where they stand then.
constexpr uint32_t kShownFrame = 300;

uint8_t shownColours[256][3];

bool readPicture(std::vector<uint8_t>& picture)
{
    std::FILE* file = std::fopen("intro6.dat", "rb");
    if (file == nullptr) {
        return false;
    }
    picture.resize(kPictureWidth * kPictureHeight);
    const bool read = std::fread(picture.data(), 1, picture.size(), file) == picture.size();
    std::fclose(file);
    return read;
}

// The show without sound on the headless PC, to its frame kShownFrame.
bool takeShownColours()
{
    headless::powerOn();
    headless::typeText("n");
    headless::onFrame([](const headless::Frame& frame) {
        if (frame.number == kShownFrame) {
            std::memcpy(shownColours, frame.colours, sizeof shownColours);
            headless::typeText(" ");
        }
    });
    return headless::run(introMain).exitCode == 0;
}

struct Box {
    int left = kPictureWidth, top = kPictureHeight, right = 0, bottom = 0;
};

Box logoBox(const std::vector<uint8_t>& picture)
{
    Box box;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            if (picture[y * kPictureWidth + x] != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// RGBA, the colours weighted by how much of each source pixel an icon pixel
// covers, transparent pixels adding coverage but no colour.
std::vector<uint8_t> drawIcon(const std::vector<uint8_t>& picture, const Box& box)
{
    const double width = box.right - box.left;
    const double height = (box.bottom - box.top) * kPixelHeight;
    const double step = std::max(width, height) / kIconSize; // source units per icon pixel
    const double offsetX = (kIconSize * step - width) / 2;
    const double offsetY = (kIconSize * step - height) / 2;
    std::vector<uint8_t> icon(static_cast<size_t>(kIconSize) * kIconSize * 4, 0);
    for (int iy = 0; iy < kIconSize; ++iy) {
        for (int ix = 0; ix < kIconSize; ++ix) {
            const double x0 = ix * step - offsetX;
            const double y0 = iy * step - offsetY;
            double sum[4] = {0, 0, 0, 0};
            for (int y = box.top; y < box.bottom; ++y) {
                const double top = (y - box.top) * kPixelHeight;
                const double down = std::min(y0 + step, top + kPixelHeight) - std::max(y0, top);
                if (down <= 0) {
                    continue;
                }
                for (int x = box.left; x < box.right; ++x) {
                    const double across = std::min(x0 + step, x - box.left + 1.0) -
                                          std::max(x0, static_cast<double>(x - box.left));
                    const uint8_t index = picture[y * kPictureWidth + x];
                    if (across <= 0 || index == 0) {
                        continue;
                    }
                    const double weight = across * down / (step * step);
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += weight * pictures::eightBitsOfSixBits(shownColours[index][c]);
                    }
                    sum[3] += weight;
                }
            }
            uint8_t* out = &icon[(static_cast<size_t>(iy) * kIconSize + ix) * 4];
            if (sum[3] > 0) {
                for (int c = 0; c < 3; ++c) {
                    out[c] = static_cast<uint8_t>(std::min(255.0, sum[c] / sum[3] + 0.5));
                }
                out[3] = static_cast<uint8_t>(std::min(255.0, sum[3] * 255 + 0.5));
            }
        }
    }
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon RUN_FOLDER OUT.png\n");
        return 2;
    }
    // Named before the show runs in the run folder.
    char here[4096] = "";
    const std::string out = argv[2][0] == '/' || getcwd(here, sizeof here) == nullptr
                                ? std::string(argv[2])
                                : std::string(here) + "/" + argv[2];
    std::vector<uint8_t> picture;
    if (chdir(argv[1]) != 0 || !readPicture(picture) || !takeShownColours()) {
        std::fprintf(stderr, "make_icon: the show in %s did not run\n", argv[1]);
        return 1;
    }
    const pictures::RgbaPicture icon{kIconSize, kIconSize, drawIcon(picture, logoBox(picture))};
    if (std::string why; !pictures::writeRgbaPng(out, icon, why)) {
        std::fprintf(stderr, "make_icon: %s: %s\n", out.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
