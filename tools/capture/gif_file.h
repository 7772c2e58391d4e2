// An animated GIF of chosen frames of the show, looping forever: each frame
// with the colour table as its own palette, so every colour is the
// display's. GIF has no pixel shape that browsers heed, so the picture is
// enlarged to the 4:3 of the monitor with sharp pixels (N*320 by N*240), or
// left at 320x200 as the display memory holds it. GIF counts delays in 1/100 s, and browsers (and
// ffmpeg) show a delay under 2/100 s as 1/10 s, which played 70 Hz frames 4.6 times too slow: so
// the GIF is a display of at most 50 Hz, presenting by the presenting schedule. At 50 Hz, the
// default, each frame shows for one refresh of 2 hundredths (the show at 71% speed). At a slower
// rate each shows for one refresh, its delay rounded with the error carried over, so that after any
// number of them the time is right to within half a hundredth; at a faster one the GIF shows, every
// 2 hundredths, the frame the schedule gives it, and the others are left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/refresh_timing.h"
#include "tools/capture/output_file.h"

class LzwEncoder;

class GifFile {
  public:
    // The size by default: 640x480.
    static constexpr int kDefaultScale = 2;
    // Opens the output (output_file.h), its frames N*320 by N*240 for a
    // scale N, or 320x200 for 0. False, with why, when it cannot.
    bool open(const std::string& path, int scale, std::string& why);
    GifFile();
    ~GifFile();

    // The rate the frames come at, from 24 Hz up; kFastestRate unless set.
    static constexpr refresh_timing::Rate kFastestRate{50, 1};
    void showAt(refresh_timing::Rate rate) { rate_ = rate; }

    // The next frame: 320x200 colour indices and the colour table (6-bit
    // components). Left out when the schedule shows another in its place.
    bool addFrame(const uint8_t* pixels, const uint8_t (*colours)[3], std::string& why);

    uint64_t framesAdded() const { return frames_; }

    // The trailer, then the final name.
    bool finish(std::string& why);
    // No GIF: the file as it was.
    void abandon();

  private:
    OutputFile output_;
    refresh_timing::Rate rate_ = kFastestRate;
    // Frames offered, and frames in the file.
    uint64_t offered_ = 0;
    uint64_t frames_ = 0;
    std::vector<uint8_t> encoded_;
    std::vector<uint8_t> codes_;
    int width_ = 0;
    int height_ = 0;
    // The frame at the GIF's size, and the source column of each of its
    // columns.
    std::vector<uint8_t> enlarged_;
    std::vector<int> columns_;
    std::unique_ptr<LzwEncoder> encoder_;
};

// The delay of frame n (from 0) in hundredths of a second, for frames that
// come at the given rate.
uint16_t gifFrameDelay(uint64_t frame, refresh_timing::Rate rate);

// Whether the frame offered n-th (from 0) at the given rate goes into the
// GIF as its frame k: true for every frame up to 50 Hz.
bool gifShowsFrame(uint64_t offered, uint64_t k, refresh_timing::Rate rate);
