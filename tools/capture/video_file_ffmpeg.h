// The video file through the ffmpeg libraries, what both kinds share:
// libavformat's container, written into the output file, the encoders'
// packets interleaved into it, and the sound queued in whole encoder frames.
// Each kind (video_file_lossless.cpp, video_file_web.cpp) chooses its
// container and encoders and turns the colour indices into its pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include "tools/capture/video_file.h"

class FfmpegVideo : public VideoFile {
  public:
    ~FfmpegVideo() override;

    bool open(const VideoSettings& settings, std::string& why);

    bool addFrame(const uint8_t* pixels, const uint8_t (*colours)[3], std::string& why) override;
    bool addAudio(std::span<const int16_t> samples, std::string& why) override;
    bool finish(std::string& why) override;

  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;

    struct Container {
        const char* format; // libavformat's name
        const char* shownName;
    };
    struct SoundFormat {
        AVCodecID codec;
        const char* shownName;
        AVSampleFormat sampleFormat;
        int rateHz;
        int64_t bitRate; // 0: the encoder's own choice
    };

    virtual Container container() const = 0;
    // Sets video_ and videoStream_ up through videoContext and startVideo.
    virtual bool openVideo(std::string& why) = 0;
    virtual SoundFormat soundFormat() const = 0;
    // The options of the container's header.
    virtual void setHeaderOptions(AVDictionary** options) const;
    // Fills picture_ with the colour indices seen through the table.
    virtual void fillPicture(AVFrame* picture, const uint8_t* pixels,
                             const uint8_t (*colours)[3]) = 0;

    // One frame per refresh at the rate of the settings (70.086 Hz unless
    // --rate gives another).
    AVCodecContext* videoContext(const AVCodec* codec, int width, int height) const;
    // Opens the encoder of video_ and adds its stream.
    bool startVideo(const AVCodec* codec, std::string& why);

    VideoSettings settings_;
    AVCodecContext* video_ = nullptr;
    AVStream* videoStream_ = nullptr;

  private:
    bool openEncoder(AVCodecContext* context, const AVCodec* codec, std::string& why);
    AVStream* addStream(AVCodecContext* context, std::string& why);
    bool openAudio(std::string& why);
    bool queueSound(const uint8_t** input, int count, std::string& why);
    bool encodeQueuedSound(bool last, std::string& why);
    bool encode(AVCodecContext* context, AVStream* stream, const AVFrame* frame, std::string& why);

    std::string finalPath_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* soundQueue_ = nullptr;
    int frameSamples_ = 0;
    int64_t framesWritten_ = 0;
    int64_t samplesWritten_ = 0;
};

// Each kind's video, not yet opened.
std::unique_ptr<FfmpegVideo> makeLosslessVideo();
std::unique_ptr<FfmpegVideo> makeWebVideo();
