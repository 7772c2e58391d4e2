#include "tools/picture/logo.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tools/picture/letter_shapes.h"
#include "tools/picture/logo_touches.h"

namespace {

constexpr std::string_view kWord = "VORKELUND";

// Layout: the word is slanted forward and centred; its letters stand on a
// common base line with a few pixels between them.
constexpr double kSlant = 0.22;
constexpr double kLetterGap = 4.0;
constexpr int kLetterTop = 4;
// The chrome's horizon is a red line across the middle of the faces, which
// bends with each letter as a horizon does in a curved mirror.
constexpr int kHorizonRow = kLetterTop + 17;
constexpr int kUnderlineRow = 44;

// The grey-blue ramp, darkest to brightest, and the five cycling reds.
constexpr int kRampFirst = 90;
constexpr int kRampLast = 114;
constexpr int kRedFirst = 116;
constexpr int kRedCount = 5;

constexpr uint8_t kOutline = 91;
constexpr uint8_t kShadow = 90;
constexpr int kShadowOffset = 3;

// How deep the bevel reaches into each stroke, in pixels.
constexpr double kBevelDepth = 2.6;

// The letters are sampled four times finer than the picture in each
// direction, so that the bevel's depth and the slope of its faces follow the
// slanted outlines smoothly instead of the pixel steps.
constexpr int kFine = 4;
constexpr int kFineWidth = kPictureWidth * kFine;
constexpr int kFineHeight = kPictureHeight * kFine;

struct Mask {
    std::vector<bool> covered = std::vector<bool>(kFineWidth * kFineHeight, false);
    bool atFine(int x, int y) const
    {
        return x >= 0 && x < kFineWidth && y >= 0 && y < kFineHeight && covered[y * kFineWidth + x];
    }
    // A picture pixel belongs to the letters when its centre does.
    bool at(int x, int y) const { return atFine(x * kFine + kFine / 2, y * kFine + kFine / 2); }
};

// Each letter's bend of the horizon, in rows (down is positive), at five
// points across it from its left edge to its right, set by eye: round
// letters bow it, slanted strokes tilt it.
struct Bend {
    char letter;
    double rows[5];
};
constexpr Bend kBends[] = {
    {'V', {-3, 0, 3, 0, -3}}, {'O', {3, 0, -2, 0, 3}},      {'R', {1, -1, -2, -1, 2}},
    {'K', {2, 0, -2, 0, 3}},  {'E', {-2, -1, 0, 1, 2}},     {'L', {-2, -1, 0, 1, 3}},
    {'U', {-3, 0, 2, 0, -3}}, {'N', {-3, -1.5, 0, 1.5, 3}}, {'D', {2, 0, -2, 0, 3}},
};

const Bend& bendOf(char letter)
{
    for (const Bend& bend : kBends) {
        if (bend.letter == letter) {
            return bend;
        }
    }
    return kBends[0];
}

// Between the points the bend eases like a cosine, so it never kinks.
double bendAt(const Bend& bend, double across)
{
    const double at = std::clamp(across, 0.0, 1.0) * 4;
    const int from = std::min(3, static_cast<int>(at));
    const double t = at - from;
    const double ease = 0.5 - 0.5 * std::cos(t * 3.14159265358979);
    return bend.rows[from] + (bend.rows[from + 1] - bend.rows[from]) * ease;
}

double wordWidth()
{
    double width = -kLetterGap;
    for (char letter : kWord) {
        width += letterShape(letter).width + kLetterGap;
    }
    return width + kSlant * kLetterHeight;
}

double wordLeft()
{
    return std::floor((kPictureWidth - wordWidth()) / 2);
}

Mask letterMask()
{
    Mask mask;
    double left = wordLeft();
    for (char letter : kWord) {
        const LetterShape shape = letterShape(letter);
        for (int y = 0; y < kFineHeight; ++y) {
            const double localY = (y + 0.5) / kFine - kLetterTop;
            for (int x = 0; x < kFineWidth; ++x) {
                const double localX = (x + 0.5) / kFine - left - kSlant * (kLetterHeight - localY);
                if (letterCovers(shape, {localX, localY})) {
                    mask.covered[y * kFineWidth + x] = true;
                }
            }
        }
        left += shape.width + kLetterGap;
    }
    return mask;
}

uint8_t rampColour(double brightness)
{
    const double clamped = std::clamp(brightness, 0.0, 1.0);
    return static_cast<uint8_t>(kRampFirst + std::lround(clamped * (kRampLast - kRampFirst)));
}

// How far a pixel's centre lies inside the letters, in picture pixels.
double depthInside(const Mask& mask, int x, int y)
{
    constexpr int kReach = 5 * kFine;
    const int cx = x * kFine + kFine / 2;
    const int cy = y * kFine + kFine / 2;
    double best = kReach;
    for (int dy = -kReach; dy <= kReach; ++dy) {
        for (int dx = -kReach; dx <= kReach; ++dx) {
            if (!mask.atFine(cx + dx, cy + dy)) {
                best = std::min(best, std::hypot(dx, dy));
            }
        }
    }
    return best / kFine;
}

// The letters' coverage, softened over a couple of pixels: its slope points
// into the strokes and gives each bevel pixel the way its face is turned.
struct Relief {
    std::vector<double> height = std::vector<double>(kPictureWidth * kPictureHeight, 0.0);
    double at(int x, int y) const
    {
        x = std::clamp(x, 0, kPictureWidth - 1);
        y = std::clamp(y, 0, kPictureHeight - 1);
        return height[y * kPictureWidth + x];
    }
};

Relief softRelief(const Mask& mask)
{
    constexpr int kRadius = 2 * kFine;
    constexpr double kSigma = 1.2 * kFine;
    Relief relief;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const int cx = x * kFine + kFine / 2;
            const int cy = y * kFine + kFine / 2;
            double sum = 0.0;
            double weights = 0.0;
            for (int dy = -kRadius; dy <= kRadius; ++dy) {
                for (int dx = -kRadius; dx <= kRadius; ++dx) {
                    const double weight = std::exp(-(dx * dx + dy * dy) / (2 * kSigma * kSigma));
                    weights += weight;
                    sum += mask.atFine(cx + dx, cy + dy) ? weight : 0.0;
                }
            }
            relief.height[y * kPictureWidth + x] = sum / weights;
        }
    }
    return relief;
}

// The bevel's faces catch a light from the upper left: a face turned toward
// it (its outward slope pointing up and left) is bright, one turned away dark.
double bevelBrightness(const Relief& relief, int x, int y)
{
    const double slopeX = relief.at(x + 1, y) - relief.at(x - 1, y);
    const double slopeY = relief.at(x, y + 1) - relief.at(x, y - 1);
    const double length = std::hypot(slopeX, slopeY);
    if (length < 1e-6) {
        return 0.5;
    }
    // Outward is down the slope.
    const double outX = -slopeX / length;
    const double outY = -slopeY / length;
    const double lightX = -0.6;
    const double lightY = -0.8;
    return 0.5 + 0.5 * (outX * lightX + outY * lightY);
}

// The row of the horizon in each column: the bend of the letter whose
// slanted box holds the column at the horizon's height.
std::vector<int> horizonRows()
{
    std::vector<int> rows(kPictureWidth, kHorizonRow);
    double left = wordLeft();
    const double localY = kHorizonRow + 0.5 - kLetterTop;
    for (char letter : kWord) {
        const LetterShape shape = letterShape(letter);
        const double start = left + kSlant * (kLetterHeight - localY);
        for (int x = 0; x < kPictureWidth; ++x) {
            const double across = (x + 0.5 - start) / shape.width;
            if (across >= 0 && across < 1) {
                rows[x] =
                    kHorizonRow + static_cast<int>(std::lround(bendAt(bendOf(letter), across)));
            }
        }
        left += shape.width + kLetterGap;
    }
    return rows;
}

// The flat face is chrome: a sky that darkens toward the horizon and a
// ground that brightens again below it, both following its bend.
double chromeBrightness(int y, int horizon)
{
    const double top = kLetterTop;
    const double bottom = kLetterTop + kLetterHeight;
    if (y < horizon) {
        return 1.0 - 0.7 * (y + 0.5 - top) / (horizon - top);
    }
    return 0.12 + 0.6 * (y + 0.5 - horizon) / (bottom - horizon);
}

} // namespace

std::vector<uint8_t> drawLogo()
{
    const Mask letters = letterMask();
    const Relief relief = softRelief(letters);
    const std::vector<int> horizon = horizonRows();
    std::vector<uint8_t> picture(kPictureWidth * kPictureHeight, 0);
    auto pixel = [&](int x, int y) -> uint8_t& { return picture[y * kPictureWidth + x]; };

    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            if (letters.at(x, y)) {
                const bool bevel = depthInside(letters, x, y) <= kBevelDepth;
                if (bevel && y == horizon[x]) {
                    // The horizon runs on over the bevel, darker there.
                    pixel(x, y) = rampColour(0.3 * bevelBrightness(relief, x, y));
                } else if (bevel) {
                    pixel(x, y) = rampColour(bevelBrightness(relief, x, y));
                } else if (y == horizon[x]) {
                    pixel(x, y) = static_cast<uint8_t>(kRedFirst + (x / 2) % kRedCount);
                } else {
                    pixel(x, y) = rampColour(chromeBrightness(y, horizon[x]));
                }
                continue;
            }
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    touches = touches || letters.at(x + dx, y + dy);
                }
            }
            if (touches) {
                pixel(x, y) = kOutline;
            } else if (letters.at(x - kShadowOffset, y - kShadowOffset)) {
                pixel(x, y) = kShadow;
            }
        }
    }

    // The underline: the five reds in turn, so the show's cycling runs a
    // light along it, with its shadow below.
    const int left = static_cast<int>(wordLeft());
    const int right = kPictureWidth - left;
    for (int x = left; x < right; ++x) {
        pixel(x, kUnderlineRow) = static_cast<uint8_t>(kRedFirst + (x / 2) % kRedCount);
        pixel(x + 1, kUnderlineRow + 1) = kShadow;
    }
    addHandTouches(picture);
    return picture;
}
