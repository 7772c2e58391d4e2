/*
 * Puts pictures and sound into one video file while the show runs. The file needs the sound's
 * rate, so frameDone() holds copies of the frames until openWhenRateKnown() can create it, then
 * passes them on in order. After that each frame is followed by the sound heard so far, or by
 * silence when the show has none. finish() fills the sound up to the end of the last frame. Sound
 * is counted in samples from firstSample_, the recording's sample at the video's start.
 */
#include "tools/capture/show_video.h"

#include <cstring>
#include <span>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/machine/refresh_timing.h"

namespace {

// A recording in which nothing was heard has the rate of the --wav file.
constexpr uint32_t kRateOfSilence = 11025;

using refresh_timing::refreshAt;
using refresh_timing::tickAtRefresh;

} // namespace

bool ShowVideo::openWhenRateKnown(bool withSound, std::string& why)
{
    // Zero means no rate yet. With sound expected that is no failure: file_ stays null and the
    // next frame asks again.
    uint32_t rate = headless::playedAudioRate();
    if (rate == 0 && withSound) {
        return true;
    }
    if (rate == 0) {
        rate = kRateOfSilence;
    }
    settings_.audioRateHz = rate;
    file_ = VideoFile::create(settings_, why);
    if (file_ == nullptr) {
        return false;
    }
    firstSample_ = tickAtRefresh(startRefresh_, rate, settings_.refreshRate);
    // The held frames go in before the one frameDone() is handling, which keeps the pictures in
    // order.
    for (const auto& frame : held_) {
        if (!file_->addFrame(frame->pixels, frame->colours, why)) {
            return false;
        }
    }
    held_.clear();
    return true;
}

uint64_t ShowVideo::soundNeededFrom() const
{
    // Zero until the file exists: firstSample_ is not known before that, so no sample can be given
    // up yet.
    return file_ == nullptr ? 0 : firstSample_ + samplesGiven_;
}

bool ShowVideo::addAvailableSound(uint64_t upTo, std::string& why)
{
    const uint64_t length = headless::playedAudioLength();
    // The recording may not have reached the video's start, and the unsigned difference would wrap
    // round.
    const uint64_t heard = length > firstSample_ ? length - firstSample_ : 0;
    const uint64_t end = heard < upTo ? heard : upTo;
    if (end <= samplesGiven_) {
        return true;
    }
    // With firstSample_ 1000, 7500 samples given, a length of 9000 and upTo 7800, this takes 300
    // samples from 8500 on.
    const std::span<const int16_t> fresh =
        headless::playedAudioFrom(firstSample_ + samplesGiven_).first(end - samplesGiven_);
    samplesGiven_ = end;
    return file_->addAudio(fresh, why);
}

bool ShowVideo::addSilenceTo(uint64_t end, std::string& why)
{
    if (samplesGiven_ >= end) {
        return true;
    }
    const std::vector<int16_t> silence(end - samplesGiven_, 0);
    samplesGiven_ = end;
    return file_->addAudio(silence, why);
}

bool ShowVideo::frameDone(const headless::Frame& frame, bool withSound, std::string& why)
{
    if (frame.number == 1) {
        // Frame 1 is the first whose pass has a refresh; the one before it belongs to frame 0.
        // This must be set before the file is opened, which is why frame 0 is held.
        startRefresh_ = refreshAt(headless::nowNanoseconds(), settings_.refreshRate) - 1;
    }
    // Frames count from 0, so frame 9 makes ten.
    framesDone_ = frame.number + 1;
    if (file_ == nullptr && frame.number >= 1 && !openWhenRateKnown(withSound, why)) {
        return false;
    }
    if (file_ == nullptr) {
        auto held = std::make_unique<HeldFrame>();
        std::memcpy(held->pixels, frame.pixels, sizeof held->pixels);
        std::memcpy(held->colours, frame.colours, sizeof held->colours);
        held_.push_back(std::move(held));
        return true;
    }
    // Without sound, the silence goes in with each frame: the file's
    // writer holds the pictures until the sound beside them has come.
    return file_->addFrame(frame.pixels, frame.colours, why) &&
           (withSound ? addAvailableSound(UINT64_MAX, why)
                      : addSilenceTo(tickAtRefresh(framesDone_, settings_.audioRateHz,
                                                   settings_.refreshRate),
                                     why));
}

bool ShowVideo::finish(std::string& why)
{
    // The show ended before a rate was known. Passing false stops the waiting and opens the file
    // at the rate of silence.
    if (file_ == nullptr && !openWhenRateKnown(false, why)) {
        return false;
    }
    // The sound ends with the last frame, silent where the driver had
    // stopped before it.
    const uint64_t total = tickAtRefresh(framesDone_, settings_.audioRateHz, settings_.refreshRate);
    return addAvailableSound(total, why) && addSilenceTo(total, why) && file_->finish(why);
}
