// Where the PC's picture stands in the window and how it is scaled there.
//
// A VGA monitor shows the 320x200 screen (and the 640x200 of the text
// screen's 8x8 cells) over the whole 4:3 tube, so a pixel of mode 13h is 1.2
// times as tall as it is wide. The picture keeps that shape in any window,
// with black borders where the window is wider or taller than 4:3.
//
// Pixels stay sharp by scaling in two steps: first by whole numbers, each
// pixel becoming a block of identical pixels at least as large as on the
// window, then down to the window's size with linear filtering, which only
// blends the single row or column of the window where two blocks meet. A
// plain nearest-pixel scale by 3.6 would make some rows three pixels tall
// and others four; pure integer scaling would waste most of the window (the
// first integer size of the right shape is 1600x1200).
#pragma once

#include <cstdint>

namespace desktop {

struct ShownRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ShownRect&, const ShownRect&) = default;
};

// The shape the picture is shown at: the 4:3 of a VGA monitor, or, with
// square pixels, the 16:10 of 320x200 itself.
struct PictureShape {
    int width = 4;
    int height = 3;
};
inline constexpr PictureShape kMonitorShape{4, 3};
inline constexpr PictureShape kSquarePixelShape{16, 10};

// The largest rectangle of the shape centred in the window, its sides
// rounded to the nearest pixel.
constexpr ShownRect fitShape(int windowWidth, int windowHeight, PictureShape shape)
{
    if (windowWidth <= 0 || windowHeight <= 0) {
        return {};
    }
    ShownRect rect;
    if (int64_t{windowWidth} * shape.height >= int64_t{windowHeight} * shape.width) {
        rect.height = windowHeight;
        rect.width = static_cast<int>((int64_t{windowHeight} * shape.width + shape.height / 2) /
                                      shape.height);
        if (rect.width > windowWidth) {
            rect.width = windowWidth;
        }
    } else {
        rect.width = windowWidth;
        rect.height =
            static_cast<int>((int64_t{windowWidth} * shape.height + shape.width / 2) / shape.width);
        if (rect.height > windowHeight) {
            rect.height = windowHeight;
        }
    }
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}

// The largest 4:3 rectangle centred in the window.
constexpr ShownRect fitFourByThree(int windowWidth, int windowHeight)
{
    return fitShape(windowWidth, windowHeight, kMonitorShape);
}

// The whole-number factor of the first step: the smallest that makes each
// source pixel at least as large as it is shown.
constexpr int prescaleFactor(int sourceSize, int shownSize)
{
    if (sourceSize <= 0 || shownSize <= sourceSize) {
        return 1;
    }
    return (shownSize + sourceSize - 1) / sourceSize;
}

// One pixel of the window along one axis: the source pixel it shows, and,
// where it lies on the seam of two, the next one and how much of it (of
// 256) is blended in.
struct AxisSample {
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t weightOfSecond = 0;

    friend bool operator==(const AxisSample&, const AxisSample&) = default;
};

constexpr int kWeightOne = 256;

// The samples of the two-step scale along an axis for each of the shown
// pixels, as linear filtering of the prescaled image would take them (pixel
// centres at half-pixel positions, edges clamped).
constexpr void sampleAxis(int sourceSize, int shownSize, AxisSample* samples)
{
    const int factor = prescaleFactor(sourceSize, shownSize);
    const int64_t prescaled = int64_t{sourceSize} * factor;
    for (int shown = 0; shown < shownSize; ++shown) {
        // Position in the prescaled image, in 256ths of a pixel.
        int64_t position =
            ((2 * int64_t{shown} + 1) * prescaled * kWeightOne) / (2 * int64_t{shownSize}) -
            kWeightOne / 2;
        if (position < 0) {
            position = 0;
        }
        int64_t left = position / kWeightOne;
        int64_t right = left + 1;
        if (left >= prescaled - 1) {
            left = prescaled - 1;
            right = left;
        }
        AxisSample& sample = samples[shown];
        sample.first = static_cast<uint16_t>(left / factor);
        sample.second = static_cast<uint16_t>(right / factor);
        sample.weightOfSecond =
            sample.first == sample.second ? 0 : static_cast<uint16_t>(position % kWeightOne);
        if (sample.weightOfSecond == 0) {
            sample.second = sample.first;
        }
    }
}

} // namespace desktop
