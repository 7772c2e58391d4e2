#include "screen/compose_screen.h"

#include "platform/pc.h"

namespace {

void putPixel(int column, int row, uint8_t colour)
{
    videoMemory(static_cast<uint16_t>(kScreenWidth * row + column)) = colour;
}

// Row 0 is left alone: the top pixel row of the glyph capture's last
// character stays there. The last band's 50th row would be row 200; its 320
// bytes land in the unseen part of the display window, past offset 63,999.
void drawBands()
{
    for (int band = 0; band < kBandCount; ++band) {
        for (int column = 0; column < kScreenWidth; ++column) {
            for (int k = 1; k <= kBandRows; ++k) {
                putPixel(column, band * kBandRows + k, static_cast<uint8_t>(k));
            }
        }
    }
}

void drawWindow()
{
    for (int column = kWindowLeft; column <= kWindowRight; ++column) {
        for (int row = kWindowTop; row <= kWindowBottom; ++row) {
            putPixel(column, row, 0);
        }
    }
}

// The colour changes every four columns. The outer rows repeat after 24
// blocks, the inner ones take the block number less one and repeat after 23;
// the bottom mirrors the top with 89 - v for 65 + v.
void drawFrameTopAndBottom()
{
    for (int column = kFrameLeft; column <= kFrameRight; ++column) {
        const int block = column / 4;
        putPixel(column, kFrameTop, static_cast<uint8_t>(65 + block % 24));
        putPixel(column, kFrameTop + 1, static_cast<uint8_t>(65 + (block - 1) % 23));
        putPixel(column, kFrameBottom, static_cast<uint8_t>(89 - block % 24));
        putPixel(column, kFrameBottom - 1, static_cast<uint8_t>(89 - (block - 1) % 23));
    }
}

// Drawn after the top and bottom, so the sides win at the inner corners.
void drawFrameSides()
{
    for (int row = kFrameTop + 1; row <= kFrameBottom - 1; ++row) {
        putPixel(kFrameRight - 1, row, static_cast<uint8_t>(65 + row % 24));
        putPixel(kFrameRight, row, static_cast<uint8_t>(65 + row % 24));
        putPixel(kFrameLeft, row, static_cast<uint8_t>(89 - row % 24));
        putPixel(kFrameLeft + 1, row, static_cast<uint8_t>(89 - row % 24));
    }
}

FarPointer pictureByte(FarPointer picture, uint16_t index)
{
    return FarPointer{picture.segment, static_cast<uint16_t>(picture.offset + index)};
}

// The whole file is read in one block; a stop here leaves the bands and the
// frame on screen, since nothing is restored first.
void readPicture(FarPointer picture)
{
    DosFile file;
    uint16_t error = dosOpen("intro6.dat", &file);
    if (error != 0) {
        runtimeError(static_cast<uint8_t>(error));
    }
    uint16_t bytesRead = 0;
    error = dosRead(file, picture, kPictureBytes, &bytesRead);
    if (error != 0) {
        runtimeError(static_cast<uint8_t>(error));
    }
    if (bytesRead < kPictureBytes) {
        runtimeError(100);
    }
    error = dosClose(file);
    if (error != 0) {
        runtimeError(static_cast<uint8_t>(error));
    }
}

// Zero bytes are transparent and leave the band colour under them.
void drawPicture(FarPointer picture)
{
    for (uint16_t n = 0; n < kPictureBytes; ++n) {
        const uint8_t colour = memByte(pictureByte(picture, n));
        if (colour != 0) {
            videoMemory(static_cast<uint16_t>(kScreenWidth * kPictureTop + n)) = colour;
        }
    }
}

} // namespace

void composeScreen()
{
    drawBands();
    drawWindow();
    drawFrameTopAndBottom();
    drawFrameSides();

    FarPointer picture;
    if (!memAllocate(kPictureBytes, &picture)) {
        runtimeError(203);
    }
    readPicture(picture);
    drawPicture(picture);
    memFree(picture, kPictureBytes);
}
