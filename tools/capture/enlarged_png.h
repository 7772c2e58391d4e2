// A frame as an indexed PNG at the 4:3 of a VGA monitor, N*320 by N*240
// with square, sharp pixels, for a page or a viewer that ignores a PNG's
// pixel shape: the picture one shows of the show.
#pragma once

#include <cstdio>

#include "platform/headless/headless.h"

// Into the stream, which stays open. False when the writer fails.
bool writeEnlargedFramePng(std::FILE* file, const headless::Frame& frame, int scale);
