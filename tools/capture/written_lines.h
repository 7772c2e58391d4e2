// The line a capture ends with for each file it wrote: its path and what it
// holds, "wrote show.mp4: 18.6 s, 1280x960, 60 fps, H.264 + AAC".
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/refresh_timing.h"
#include "tools/capture/video_file.h"

namespace written_lines {

std::string video(const std::string& path, VideoKind kind, int scale, uint64_t frames,
                  refresh_timing::Rate rate);
// The frames in the GIF, as the display of at most 50 Hz shows them; scale
// 0 is 320x200 as stored, N is N*320 by N*240.
std::string gif(const std::string& path, uint64_t frames, refresh_timing::Rate rate, int scale);
std::string wav(const std::string& path, uint64_t samples, uint32_t rateHz);
std::string log(const std::string& path, uint64_t calls, uint64_t blockEnds);
std::string screen(const std::string& path);
// A folder of one frame or more, named from the first and the last, and
// what each holds.
std::string frames(const std::string& folder, uint64_t count, uint32_t first, uint32_t last,
                   const char* extension, const std::string& each);

// A picture's size: 320x200 as stored for scale 0, N*320 by N*240 for N.
std::string pictureSize(int scale);

} // namespace written_lines
