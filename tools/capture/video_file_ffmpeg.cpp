// The video file through the ffmpeg libraries: libavformat for the
// container, libavcodec for the encoders and libswresample for the web
// kind's sound. The pictures are converted here, straight from the colour
// indices: the colour table has only 256 entries to convert, and the
// enlargement is whole blocks.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/machine/refresh_timing.h"
#include "tools/capture/colour_widening.h"
#include "tools/capture/temporary_path.h"
#include "tools/capture/video_file.h"

namespace {

// AVRational holds ints.
constexpr int kRefreshesPerSecondNumerator =
    static_cast<int>(refresh_timing::kRefreshesPerSecondNumerator);
constexpr int kRefreshesPerSecondDenominator =
    static_cast<int>(refresh_timing::kRefreshesPerSecondDenominator);

constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The web kind's sound: AAC takes only the usual rates.
constexpr int kWebAudioRateHz = 48000;
// For an encoder that takes frames of any length.
constexpr int kAudioFrameSamples = 4096;

std::string errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(error, text, sizeof text);
    return text;
}

class FfmpegVideo final : public VideoFile {
  public:
    ~FfmpegVideo() override
    {
        swr_free(&resampler_);
        av_audio_fifo_free(soundQueue_);
        av_frame_free(&picture_);
        av_frame_free(&sound_);
        av_packet_free(&packet_);
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        if (format_ != nullptr) {
            avio_closep(&format_->pb);
            avformat_free_context(format_);
        }
        if (!finished_ && !temporaryPath_.empty()) {
            std::remove(temporaryPath_.c_str());
        }
    }

    bool open(const VideoSettings& settings, std::string& why)
    {
        settings_ = settings;
        finalPath_ = settings.path;
        temporaryPath_ = temporaryPathFor(settings.path);
        const bool lossless = settings.kind == VideoKind::lossless;
        if (avformat_alloc_output_context2(&format_, nullptr, lossless ? "matroska" : "mp4",
                                           nullptr) < 0) {
            why = std::string("the ffmpeg libraries have no ") + (lossless ? "Matroska" : "MP4") +
                  " writer";
            return false;
        }
        if (!(lossless ? openLosslessVideo(why) : openWebVideo(why)) || !openAudio(why)) {
            return false;
        }
        packet_ = av_packet_alloc();
        picture_ = av_frame_alloc();
        if (packet_ == nullptr || picture_ == nullptr) {
            why = "out of memory";
            return false;
        }
        picture_->format = video_->pix_fmt;
        picture_->width = video_->width;
        picture_->height = video_->height;
        if (av_frame_get_buffer(picture_, 0) < 0) {
            why = "out of memory";
            return false;
        }
        // The MP4 writer opens the file again by this name to move its index
        // to the front.
        av_freep(&format_->url);
        format_->url = av_strdup(temporaryPath_.c_str());
        if (const int error = avio_open(&format_->pb, temporaryPath_.c_str(), AVIO_FLAG_WRITE);
            error < 0) {
            why = "cannot write " + finalPath_ + ": " + errorText(error);
            temporaryPath_.clear();
            return false;
        }
        AVDictionary* options = nullptr;
        if (!lossless) {
            // Video sites start playing before the whole file is there.
            av_dict_set(&options, "movflags", "+faststart", 0);
        }
        const int error = avformat_write_header(format_, &options);
        av_dict_free(&options);
        if (error < 0) {
            why = "cannot write " + finalPath_ + ": " + errorText(error);
            return false;
        }
        return true;
    }

    bool addFrame(const uint8_t* pixels, const uint8_t (*colours)[3], std::string& why) override
    {
        if (av_frame_make_writable(picture_) < 0) {
            why = "out of memory";
            return false;
        }
        if (settings_.kind == VideoKind::lossless) {
            fillRgb(picture_, pixels, colours);
        } else {
            fillYuv(picture_, pixels, colours);
        }
        picture_->pts = framesWritten_++;
        return encode(video_, videoStream_, picture_, why);
    }

    bool addAudio(std::span<const int16_t> samples, std::string& why) override
    {
        const uint8_t* input = reinterpret_cast<const uint8_t*>(samples.data());
        return queueSound(&input, static_cast<int>(samples.size()), why) &&
               encodeQueuedSound(false, why);
    }

    bool finish(std::string& why) override
    {
        if (!queueSound(nullptr, 0, why) || !encodeQueuedSound(true, why) ||
            !encode(video_, videoStream_, nullptr, why) ||
            !encode(audio_, audioStream_, nullptr, why)) {
            return false;
        }
        if (const int error = av_write_trailer(format_); error < 0) {
            why = "cannot write " + finalPath_ + ": " + errorText(error);
            return false;
        }
        if (const int error = avio_closep(&format_->pb); error < 0) {
            why = "cannot write " + finalPath_ + ": " + errorText(error);
            return false;
        }
        if (std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
            why = "cannot write " + finalPath_ + ": " + std::strerror(errno);
            return false;
        }
        finished_ = true;
        return true;
    }

  private:
    bool openEncoder(AVCodecContext* context, const AVCodec* codec, std::string& why)
    {
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (const int error = avcodec_open2(context, codec, nullptr); error < 0) {
            why =
                std::string("the ") + codec->name + " encoder does not start: " + errorText(error);
            return false;
        }
        return true;
    }

    AVStream* addStream(AVCodecContext* context, std::string& why)
    {
        AVStream* stream = avformat_new_stream(format_, nullptr);
        if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, context) < 0) {
            why = "out of memory";
            return nullptr;
        }
        stream->time_base = context->time_base;
        return stream;
    }

    // Both kinds: one frame per refresh at the display's own rate.
    AVCodecContext* videoContext(const AVCodec* codec, int width, int height)
    {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        if (context != nullptr) {
            context->width = width;
            context->height = height;
            context->time_base =
                AVRational{kRefreshesPerSecondDenominator, kRefreshesPerSecondNumerator};
            context->framerate =
                AVRational{kRefreshesPerSecondNumerator, kRefreshesPerSecondDenominator};
        }
        return context;
    }

    bool openLosslessVideo(std::string& why)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
        if (codec == nullptr) {
            why = "the ffmpeg libraries have no FFV1 encoder";
            return false;
        }
        video_ = videoContext(codec, kWidth, kHeight);
        if (video_ == nullptr) {
            why = "out of memory";
            return false;
        }
        video_->pix_fmt = AV_PIX_FMT_BGR0;
        // 320x200 on a 4:3 screen: each pixel 5 wide for 6 tall.
        video_->sample_aspect_ratio = AVRational{5, 6};
        // Version 3 cuts each frame into slices that encode side by side.
        video_->level = 3;
        video_->thread_count = 0;
        video_->thread_type = FF_THREAD_SLICE;
        av_opt_set(video_->priv_data, "coder", "range_def", 0);
        av_opt_set_int(video_->priv_data, "slices", 4, 0);
        if (!openEncoder(video_, codec, why)) {
            return false;
        }
        videoStream_ = addStream(video_, why);
        if (videoStream_ == nullptr) {
            return false;
        }
        videoStream_->sample_aspect_ratio = video_->sample_aspect_ratio;
        videoStream_->avg_frame_rate = video_->framerate;
        return true;
    }

    bool openWebVideo(std::string& why)
    {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr) {
            codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        }
        if (codec == nullptr) {
            why = "the ffmpeg libraries have no H.264 encoder";
            return false;
        }
        const int width = settings_.scale * kWidth;
        const int height = settings_.scale * 240;
        video_ = videoContext(codec, width, height);
        if (video_ == nullptr) {
            why = "out of memory";
            return false;
        }
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        video_->sample_aspect_ratio = AVRational{1, 1};
        video_->colorspace = AVCOL_SPC_BT709;
        video_->color_primaries = AVCOL_PRI_BT709;
        video_->color_trc = AVCOL_TRC_BT709;
        video_->color_range = AVCOL_RANGE_MPEG;
        video_->thread_count = 0;
        // The fastest of x264's presets: the picture is flat colour, which
        // the slower ones would spend most of their time searching.
        av_opt_set(video_->priv_data, "preset", "ultrafast", 0);
        av_opt_set(video_->priv_data, "crf", "20", 0);
        if (!openEncoder(video_, codec, why)) {
            return false;
        }
        videoStream_ = addStream(video_, why);
        if (videoStream_ == nullptr) {
            return false;
        }
        videoStream_->avg_frame_rate = video_->framerate;
        return true;
    }

    bool openAudio(std::string& why)
    {
        const bool lossless = settings_.kind == VideoKind::lossless;
        const AVCodec* codec = avcodec_find_encoder(lossless ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC);
        if (codec == nullptr) {
            why = std::string("the ffmpeg libraries have no ") + (lossless ? "FLAC" : "AAC") +
                  " encoder";
            return false;
        }
        audio_ = avcodec_alloc_context3(codec);
        if (audio_ == nullptr) {
            why = "out of memory";
            return false;
        }
        const int rate = lossless ? static_cast<int>(settings_.audioRateHz) : kWebAudioRateHz;
        audio_->sample_rate = rate;
        audio_->sample_fmt = lossless ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&audio_->ch_layout, 1);
        audio_->time_base = AVRational{1, rate};
        if (!lossless) {
            audio_->bit_rate = 128000;
        }
        if (!openEncoder(audio_, codec, why)) {
            return false;
        }
        audioStream_ = addStream(audio_, why);
        if (audioStream_ == nullptr) {
            return false;
        }
        AVChannelLayout mono;
        av_channel_layout_default(&mono, 1);
        if (swr_alloc_set_opts2(&resampler_, &mono, audio_->sample_fmt, rate, &mono,
                                AV_SAMPLE_FMT_S16, static_cast<int>(settings_.audioRateHz), 0,
                                nullptr) < 0 ||
            swr_init(resampler_) < 0) {
            why = "the sound conversion does not start";
            return false;
        }
        soundQueue_ = av_audio_fifo_alloc(audio_->sample_fmt, 1, kAudioFrameSamples);
        sound_ = av_frame_alloc();
        if (soundQueue_ == nullptr || sound_ == nullptr) {
            why = "out of memory";
            return false;
        }
        frameSamples_ = audio_->frame_size > 0 ? audio_->frame_size : kAudioFrameSamples;
        return true;
    }

    // The colour indices through the table into 0RGB words.
    static void fillRgb(AVFrame* frame, const uint8_t* pixels, const uint8_t (*colours)[3])
    {
        uint32_t bgr0[256];
        for (int entry = 0; entry < 256; ++entry) {
            bgr0[entry] = static_cast<uint32_t>(widenedComponent(colours[entry][2])) |
                          static_cast<uint32_t>(widenedComponent(colours[entry][1])) << 8 |
                          static_cast<uint32_t>(widenedComponent(colours[entry][0])) << 16;
        }
        for (int y = 0; y < kHeight; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(frame->data[0] + y * frame->linesize[0]);
            const uint8_t* in = pixels + y * kWidth;
            for (int x = 0; x < kWidth; ++x) {
                out[x] = bgr0[in[x]];
            }
        }
    }

    // One plane of the enlarged picture: each output pixel takes the value
    // of the source pixel under its middle, so each source pixel becomes a
    // sharp block. Chroma planes are half the size, one sample for each
    // 2x2 block of the picture.
    static void fillPlane(uint8_t* plane, int lineSize, int width, int height,
                          const uint8_t* pixels, const uint8_t* valueOf)
    {
        int columns[kWidth * VideoSettings::kLargestScale];
        for (int x = 0; x < width; ++x) {
            columns[x] = (2 * x + 1) * kWidth / (2 * width);
        }
        int previousSource = -1;
        for (int y = 0; y < height; ++y) {
            uint8_t* row = plane + static_cast<ptrdiff_t>(y) * lineSize;
            const int source = (2 * y + 1) * kHeight / (2 * height);
            if (source == previousSource) {
                std::memcpy(row, row - lineSize, static_cast<size_t>(width));
                continue;
            }
            const uint8_t* in = pixels + source * kWidth;
            for (int x = 0; x < width; ++x) {
                row[x] = valueOf[in[columns[x]]];
            }
            previousSource = source;
        }
    }

    // BT.709 in the limited range video sites expect, as the stream says.
    static void fillYuv(AVFrame* frame, const uint8_t* pixels, const uint8_t (*colours)[3])
    {
        uint8_t luma[256];
        uint8_t blue[256];
        uint8_t red[256];
        for (int entry = 0; entry < 256; ++entry) {
            const double r = widenedComponent(colours[entry][0]) / 255.0;
            const double g = widenedComponent(colours[entry][1]) / 255.0;
            const double b = widenedComponent(colours[entry][2]) / 255.0;
            const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            luma[entry] = static_cast<uint8_t>(std::lround(16 + 219 * y));
            blue[entry] = static_cast<uint8_t>(std::lround(128 + 224 * (b - y) / 1.8556));
            red[entry] = static_cast<uint8_t>(std::lround(128 + 224 * (r - y) / 1.5748));
        }
        const int width = frame->width;
        const int height = frame->height;
        fillPlane(frame->data[0], frame->linesize[0], width, height, pixels, luma);
        fillPlane(frame->data[1], frame->linesize[1], width / 2, height / 2, pixels, blue);
        fillPlane(frame->data[2], frame->linesize[2], width / 2, height / 2, pixels, red);
    }

    // Input null: the resampler's last samples.
    bool queueSound(const uint8_t** input, int count, std::string& why)
    {
        const int room = swr_get_out_samples(resampler_, count);
        if (room <= 0) {
            return true;
        }
        if (av_audio_fifo_realloc(soundQueue_, av_audio_fifo_size(soundQueue_) + room) < 0) {
            why = "out of memory";
            return false;
        }
        uint8_t* converted = nullptr;
        if (av_samples_alloc(&converted, nullptr, 1, room, audio_->sample_fmt, 0) < 0) {
            why = "out of memory";
            return false;
        }
        const int made = swr_convert(resampler_, &converted, room, input, count);
        const bool queued =
            made >= 0 &&
            av_audio_fifo_write(soundQueue_, reinterpret_cast<void**>(&converted), made) == made;
        av_freep(&converted);
        if (!queued) {
            why = "the sound conversion failed";
        }
        return queued;
    }

    // Whole encoder frames from the queue; at the end the short last one too.
    bool encodeQueuedSound(bool last, std::string& why)
    {
        for (;;) {
            const int queued = av_audio_fifo_size(soundQueue_);
            if (queued == 0 || (queued < frameSamples_ && !last)) {
                return true;
            }
            const int count = queued < frameSamples_ ? queued : frameSamples_;
            av_frame_unref(sound_);
            sound_->format = audio_->sample_fmt;
            sound_->sample_rate = audio_->sample_rate;
            sound_->nb_samples = count;
            if (av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout) < 0 ||
                av_frame_get_buffer(sound_, 0) < 0 ||
                av_audio_fifo_read(soundQueue_, reinterpret_cast<void**>(sound_->data), count) !=
                    count) {
                why = "out of memory";
                return false;
            }
            sound_->pts = samplesWritten_;
            samplesWritten_ += count;
            if (!encode(audio_, audioStream_, sound_, why)) {
                return false;
            }
        }
    }

    // Frame null: drains the encoder.
    bool encode(AVCodecContext* context, AVStream* stream, const AVFrame* frame, std::string& why)
    {
        if (const int error = avcodec_send_frame(context, frame); error < 0) {
            why =
                std::string("the ") + context->codec->name + " encoder failed: " + errorText(error);
            return false;
        }
        for (;;) {
            const int received = avcodec_receive_packet(context, packet_);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                return true;
            }
            if (received < 0) {
                why = std::string("the ") + context->codec->name +
                      " encoder failed: " + errorText(received);
                return false;
            }
            av_packet_rescale_ts(packet_, context->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            if (const int error = av_interleaved_write_frame(format_, packet_); error < 0) {
                why = "cannot write " + finalPath_ + ": " + errorText(error);
                return false;
            }
        }
    }

    VideoSettings settings_;
    std::string finalPath_;
    std::string temporaryPath_;
    bool finished_ = false;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* soundQueue_ = nullptr;
    int frameSamples_ = kAudioFrameSamples;
    int64_t framesWritten_ = 0;
    int64_t samplesWritten_ = 0;
};

} // namespace

bool videoBuiltIn()
{
    return true;
}

std::unique_ptr<VideoFile> VideoFile::create(const VideoSettings& settings, std::string& why)
{
    av_log_set_level(AV_LOG_ERROR);
    auto video = std::make_unique<FfmpegVideo>();
    if (!video->open(settings, why)) {
        return nullptr;
    }
    return video;
}
