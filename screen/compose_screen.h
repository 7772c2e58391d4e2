// The graphics screen, drawn once at start-up while every colour is black:
// four colour bands, the scroller window in its frame, and the picture from
// intro6.dat over rows 50..99. After this only palette changes and the
// scroller move anything.
#pragma once

#include <cstdint>

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

// Each band runs through colours 1..50 from top to bottom, starting in row 1.
constexpr int kBandCount = 4;
constexpr int kBandRows = 50;

// The black window the scroll text runs through.
constexpr int kWindowLeft = 30;
constexpr int kWindowRight = 290;
constexpr int kWindowTop = 179;
constexpr int kWindowBottom = 194;

// The two-pixel frame around the window, in greys 65..89 that the palette
// cycles so that the gradient runs round the window.
constexpr int kFrameLeft = 28;
constexpr int kFrameRight = 292;
constexpr int kFrameTop = 177;
constexpr int kFrameBottom = 196;

// The picture: 320x50 colour indices, 0 transparent, laid over rows 50..99.
constexpr int kPictureTop = 50;
constexpr int kPictureRows = 50;
constexpr uint16_t kPictureBytes = kScreenWidth * kPictureRows;

// Draws the whole screen into the frame buffer in mode 13h. A missing,
// unreadable or short intro6.dat stops the program with its runtime error
// (2, 5 or 100; 203 when the picture's buffer cannot be had) after the bands
// and the frame are drawn and before any picture pixel is.
void composeScreen();
