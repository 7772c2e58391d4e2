// The show recorded as a video while it runs: every frame from the start-up
// picture on, and the sound the voice driver played, on one time line.
//
// Frame k is the picture after pass k and is shown from k refreshes after
// the video's start; the video starts one refresh before the first pass, so
// that frame 0, the start-up picture, has a refresh of its own. The sound is
// the recording of the headless PC from that same instant on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tools/capture/video_file.h"

class ShowVideo {
  public:
    explicit ShowVideo(const VideoSettings& settings) : settings_(settings) {}

    // Called with each frame as it is finished, with whether the show has
    // sound. False, with why, once writing failed.
    bool frameDone(const headless::Frame& frame, bool withSound, std::string& why);

    // After the program has stopped: the sound up to the end of the last
    // frame, then the file under its final name.
    bool finish(std::string& why);

    // The first sample of the recording the video has still to take.
    uint64_t soundNeededFrom() const;

    // The frames in the video, from the start-up picture on.
    uint32_t framesDone() const { return framesDone_; }

  private:
    struct HeldFrame {
        uint8_t pixels[320 * 200];
        uint8_t colours[256][3];
    };

    bool openWhenRateKnown(bool withSound, std::string& why);
    bool addAvailableSound(uint64_t upTo, std::string& why);
    bool addSilenceTo(uint64_t end, std::string& why);

    VideoSettings settings_;
    std::unique_ptr<VideoFile> file_;
    // Frames that came before the sound's rate was known.
    std::vector<std::unique_ptr<HeldFrame>> held_;
    uint32_t framesDone_ = 0;
    // The first refresh of the video, and the recording's first sample in
    // it.
    uint64_t startRefresh_ = 0;
    uint64_t firstSample_ = 0;
    // Samples of the recording from firstSample_ on already in the file.
    uint64_t samplesGiven_ = 0;
};
