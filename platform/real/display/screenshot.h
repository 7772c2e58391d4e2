// The window's screenshot key: the picture as it stands, saved as two PNG
// files by a thread of its own, so that neither the program nor the window
// ever waits for a disk.
//
// - intro-NNNN.png: the picture as the display holds it, colour indices with
//   the colour table as palette and a pHYs chunk for the 4:3 shape of its
//   pixels (5:6 for 320x200, as intro-capture writes its frames).
// - intro-NNNN-4x3.png: the same, 1600x1200 with square pixels, each pixel a
//   sharp block.
//
// They go to the folder of --screenshots, or the current folder, when it is
// writable, else to $XDG_PICTURES_DIR or ~/Pictures. Numbers count up from
// 0001 and never overwrite a file.
#pragma once

#include <SDL.h>

#include <string_view>

#include "platform/real/display/frame_exchange.h"

namespace real_pc {

// Before the first screenshot: the folder asked for, or empty for the
// current one.
void screenshotsSaveIn(std::string_view folder);

// The window's thread, when the key is pressed: the frame is copied at
// once and written beside.
void screenshotTake(const ShownFrame& frame);

// The window's thread: the key was pressed with no picture in the window
// (the terminal's F12 in the dialogue, the window still hidden).
void screenshotMissed();

// The window's thread, for every event: true when it was a screenshot's
// notice, which puts "saved intro-NNNN.png" in the window's title for two
// seconds.
bool screenshotNoticeHandled(const SDL_Event& event, SDL_Window* window);

// The window's thread, as the process ends: waits for the files still being
// written, then says in one line on standard error which were saved, and in
// one more how many presses took none.
void screenshotsReport();

} // namespace real_pc
