// An animated GIF of chosen frames of the show, looping forever: each frame
// 320x200 with the colour table as its own palette, so every colour is the
// display's, and each shown for one refresh. GIF counts delays in 1/100 s,
// so each frame's delay is rounded with the error carried over: the frames
// show for 1 or 2 hundredths, and after any number of them the time is right
// to within half a hundredth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/capture/output_file.h"

class LzwEncoder;

class GifFile {
  public:
    // Opens the output (output_file.h). False, with why, when it cannot.
    bool open(const std::string& path, std::string& why);
    GifFile();
    ~GifFile();

    // The next frame: 320x200 colour indices and the colour table (6-bit
    // components).
    bool addFrame(const uint8_t* pixels, const uint8_t (*colours)[3], std::string& why);

    uint64_t framesAdded() const { return frames_; }

    // The trailer, then the final name.
    bool finish(std::string& why);
    // No GIF: the file as it was.
    void abandon();

  private:
    OutputFile output_;
    uint64_t frames_ = 0;
    std::vector<uint8_t> encoded_;
    std::vector<uint8_t> codes_;
    std::unique_ptr<LzwEncoder> encoder_;
};

// The delay of frame n (from 0) in hundredths of a second.
uint16_t gifFrameDelay(uint64_t frame);
