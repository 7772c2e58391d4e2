// The lossless kind, .mkv: every pixel and every sample as the show made
// them, FFV1 at 320x200 with the 5:6 pixels of the display and FLAC at the
// recording's own rate, in Matroska.
#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/opt.h>
}

#include "platform/pictures/pixel_packing.h"
#include "tools/capture/video_file_ffmpeg.h"

namespace {

class LosslessVideo final : public FfmpegVideo {
  private:
    Container container() const override { return {"matroska", "Matroska"}; }

    bool openVideo(std::string& why) override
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
        if (!startVideo(codec, why)) {
            return false;
        }
        videoStream_->sample_aspect_ratio = video_->sample_aspect_ratio;
        return true;
    }

    SoundFormat soundFormat() const override
    {
        return {AV_CODEC_ID_FLAC, "FLAC", AV_SAMPLE_FMT_S16,
                static_cast<int>(settings_.audioRateHz), 0};
    }

    // The colour indices through the table into 0RGB words.
    void fillPicture(AVFrame* frame, const uint8_t* pixels, const uint8_t (*colours)[3]) override
    {
        uint32_t bgr0[256];
        pictures::packColours(colours, pictures::kXrgbWords, bgr0);
        for (int y = 0; y < kHeight; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(frame->data[0] + y * frame->linesize[0]);
            const uint8_t* in = pixels + y * kWidth;
            for (int x = 0; x < kWidth; ++x) {
                out[x] = bgr0[in[x]];
            }
        }
    }
};

} // namespace

std::unique_ptr<FfmpegVideo> makeLosslessVideo()
{
    return std::make_unique<LosslessVideo>();
}
