// The line a capture ends with for each file it wrote.
#include <gtest/gtest.h>

#include <string>

#include "tools/capture/written_lines.h"

namespace {

// Compares each finished line, newline included, with the exact text wanted, so rounding, plurals
// and picture sizes are all pinned here.
TEST(WrittenLines, SayThePathAndWhatTheFileHolds)
{
    using refresh_timing::kVgaRate;
    constexpr refresh_timing::Rate k60Hz{60, 1};
    constexpr refresh_timing::Rate k50Hz{50, 1};
    // For example, 1301 refreshes at 70.086 a second last 18.56 s, shown as 18.6. Scale 4 gives
    // the .mp4 1280x960, while the lossless line keeps 320x200 at the same scale. One GIF frame at
    // 50 Hz lasts 0.02 s, shown as 0.0.
    const struct {
        std::string line;
        std::string wanted;
    } cases[] = {
        // One pass of the music at the display's rate, and at 60 Hz.
        {written_lines::video("/tmp/intro.mp4", VideoKind::web, 4, 1301, kVgaRate),
         "wrote /tmp/intro.mp4: 18.6 s, 1280x960, 70.086 fps, H.264 + AAC\n"},
        {written_lines::video("show.mkv", VideoKind::lossless, 4, 1116, k60Hz),
         "wrote show.mkv: 18.6 s, 320x200 with 5:6 pixels, 60 fps, FFV1 + FLAC\n"},
        // Each GIF frame 2 hundredths at 50 Hz.
        {written_lines::gif("show.gif", 250, k50Hz, 2),
         "wrote show.gif: 250 frames, 5.0 s, 640x480, looping\n"},
        {written_lines::gif("-", 1, k50Hz, 0),
         "wrote standard output: 1 frame, 0.0 s, 320x200, looping\n"},
        {written_lines::wav("show.wav", 10989 * 3 / 2, 10989),
         "wrote show.wav: 1.5 s of sound, 10989 Hz, mono 16-bit\n"},
        {written_lines::log("show.log", 1, 2), "wrote show.log: 1 driver call and 2 block ends\n"},
        {written_lines::frames("frames", 1, 7, 7, "png", "320x200 PNG"),
         "wrote frames/: 1 frame, frame-000007.png, 320x200 PNG\n"},
        {written_lines::frames("raw/", 3, 0, 300, "bin", "raw"),
         "wrote raw/: 3 frames, frame-000000.bin to frame-000300.bin, raw\n"},
    };
    for (const auto& c : cases) {
        // The folder's line ends its name in one slash whether or not it was given one.
        EXPECT_EQ(c.line, c.wanted);
    }
}

} // namespace
