// A video file of the show with its sound. The container follows from the
// name: .mkv keeps every pixel and sample (FFV1 at 320x200 with the 5:6
// pixels of the display, FLAC), .mp4 is what video sites take (H.264 at an
// integer multiple of 320x240 with square pixels, AAC).
//
// The file is an OutputFile (output_file.h), opened before the show, given
// its final name by finish().
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/refresh_timing.h"

enum class VideoKind { lossless, web };

// Which kind a file name asks for; false for a name that ends in neither.
bool videoKindOf(std::string_view path, VideoKind& kind);

// False when this build of intro-capture has no video support.
bool videoBuiltIn();

class OutputFile;

struct VideoSettings {
    std::string path;
    // Open, and the video's until it is finished.
    OutputFile* output = nullptr;
    VideoKind kind = VideoKind::lossless;
    // .mp4 only: the picture is scale*320 by scale*240.
    int scale = 4;
    static constexpr int kLargestScale = 12;
    uint32_t audioRateHz = 0;
    // One frame a refresh, at the display's rate.
    refresh_timing::Rate refreshRate = refresh_timing::kVgaRate;
};

class VideoFile {
  public:
    // Opens the temporary file and the encoders. Null, with one line saying
    // why, when it cannot.
    static std::unique_ptr<VideoFile> create(const VideoSettings& settings, std::string& why);

    virtual ~VideoFile() = default;

    // The next frame: 320x200 colour indices and the colour table (6-bit
    // components) they are seen through. False, with why, on a write error.
    virtual bool addFrame(const uint8_t* pixels, const uint8_t (*colours)[3], std::string& why) = 0;

    // The next stretch of sound at the rate given to create().
    virtual bool addAudio(std::span<const int16_t> samples, std::string& why) = 0;

    // Flushes the encoders, closes the file and gives it its final name.
    virtual bool finish(std::string& why) = 0;
};
