// The web kind, .mp4: what video sites take, H.264 at an integer multiple
// of 320x240 with square pixels and AAC at 48 kHz, its index at the front.
// The enlargement is whole blocks, so the pixels stay sharp.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include "platform/pictures/colour_widening.h"
#include "platform/pictures/sharp_enlargement.h"
#include "tools/capture/output_file.h"
#include "tools/capture/video_file_ffmpeg.h"

namespace {

// AAC takes only the usual rates.
constexpr int kWebAudioRateHz = 48000;
constexpr int kWebAudioBitRate = 128000;

class WebVideo final : public FfmpegVideo {
  private:
    Container container() const override { return {"mp4", "MP4"}; }

    bool openVideo(std::string& why) override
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
        return startVideo(codec, why);
    }

    SoundFormat soundFormat() const override
    {
        return {AV_CODEC_ID_AAC, "AAC", AV_SAMPLE_FMT_FLTP, kWebAudioRateHz, kWebAudioBitRate};
    }

    // Video sites start playing before the whole file is there. Into a
    // pipe or a device, with no going back: in pieces, each with its own
    // index.
    void setHeaderOptions(AVDictionary** options) const override
    {
        av_dict_set(options, "movflags",
                    settings_.output->seekable() ? "+faststart"
                                                 : "+frag_keyframe+empty_moov+default_base_moof",
                    0);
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
            columns[x] = pictures::sourceUnder(x, width, kWidth);
        }
        int previousSource = -1;
        for (int y = 0; y < height; ++y) {
            uint8_t* row = plane + static_cast<ptrdiff_t>(y) * lineSize;
            const int source = pictures::sourceUnder(y, height, kHeight);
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
    void fillPicture(AVFrame* frame, const uint8_t* pixels, const uint8_t (*colours)[3]) override
    {
        uint8_t luma[256];
        uint8_t blue[256];
        uint8_t red[256];
        for (int entry = 0; entry < 256; ++entry) {
            const double r = pictures::eightBitsOfSixBits(colours[entry][0]) / 255.0;
            const double g = pictures::eightBitsOfSixBits(colours[entry][1]) / 255.0;
            const double b = pictures::eightBitsOfSixBits(colours[entry][2]) / 255.0;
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
};

} // namespace

std::unique_ptr<FfmpegVideo> makeWebVideo()
{
    return std::make_unique<WebVideo>();
}
