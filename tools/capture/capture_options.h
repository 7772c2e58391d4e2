// intro-capture's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/refresh_timing.h"

#include "platform/keyboard_layout.h"
#include "tools/capture/frame_selection.h"
#include "tools/capture/gif_file.h"
#include "tools/capture/video_file.h"

struct CaptureSettings {
    std::vector<keyboard_layout::BiosKey> keys;
    uint32_t frames = 1;
    bool framesGiven = false;
    // Empty: no frames are written.
    std::string pngFolder;
    // 0: the PNG frames at 320x200 as stored, their pixel shape 5:6 in
    // pHYs; N (--scale): at 4:3, N*320 by N*240 with square pixels.
    int pngScale = 0;
    // Empty: no raw frames are written.
    std::string binFolder;
    FrameSelection snaps;
    // Empty: no video. The kind follows from the name's extension.
    std::string videoPath;
    VideoKind videoKind = VideoKind::lossless;
    int videoScale = 4;
    bool videoScaleGiven = false;
    // Empty: no animated GIF.
    std::string gifPath;
    // The GIF at 4:3, gifScale*320 by gifScale*240 (--scale gives it as it
    // gives the .mp4's), or 0: 320x200 as stored (--no-aspect).
    int gifScale = GifFile::kDefaultScale;
    bool gifAsStored = false;
    // The display's refresh: mode 13h's own 70.086 Hz unless --rate gives
    // another; a GIF without --rate shows one refresh every 1/50 s.
    refresh_timing::Rate rate = refresh_timing::kVgaRate;
    bool rateGiven = false;
    // Empty: the ROM draws with our own font. Otherwise 1,024 bytes, the
    // 8x8 glyphs of codes 0..127.
    std::vector<uint8_t> romFont;
    // Empty: that file is not written. "-" is standard output.
    std::string screenPath;
    std::string wavPath;
    std::string logPath;
    // Empty: the data files are read from the current folder.
    std::string dataFolder;

    // Whether an output goes to standard output, by any of its names.
    bool outputsToStandardOutput() const;
};

enum class CommandLine { run, help, bad };

// Reads the options; for a bad one, why says what is wrong with it.
CommandLine parseCommandLine(int argc, char** argv, CaptureSettings& settings, std::string& why);

std::string usageText();
