// Where screenshots go and how they are written; the files half of
// screenshot.h, with no threads and no SDL.
#pragma once

#include <string>
#include <vector>

#include "platform/real/display/frame_exchange.h"

namespace real_pc {

// The folder asked for (the current one when none is) when it is writable,
// else $XDG_PICTURES_DIR, else ~/Pictures (made if missing), passing over
// those refused: folders that looked writable but took no file (a full
// disk, or /proc, which root may write by its modes). Empty when none of
// them will do.
std::string screenshotFolder(const std::string& asked, const std::vector<std::string>& refused);

// Writes the frame as intro-NNNN.png and intro-NNNN-4x3.png in the folder,
// with the first number from `number` on that leaves both names free (a
// name is taken by anything there, a link that leads nowhere too); gives
// back the number used, or 0 when the files could not be written.
int writeScreenshotFiles(const std::string& folder, int number, const ShownFrame& frame);

// "intro-0001.png", "intro-0001-4x3.png".
std::string screenshotName(int number, bool fourByThree);

} // namespace real_pc
