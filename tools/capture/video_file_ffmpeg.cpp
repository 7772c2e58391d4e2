// The video file through the ffmpeg libraries: libavformat for the
// container, libavcodec for the encoders and libswresample for the sound's
// conversion to the encoder's rate and sample format. Each kind converts the
// pictures itself, straight from the colour indices: the colour table has
// only 256 entries to convert.
#include "tools/capture/video_file_ffmpeg.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "platform/machine/refresh_timing.h"
#include "tools/capture/ffmpeg_output_io.h"
#include "tools/capture/output_file.h"
#include "tools/capture/video_file.h"

namespace {

// For an encoder that takes frames of any length.
constexpr int kAudioFrameSamples = 4096;

// The text for an ffmpeg error code, which is negative.
std::string errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(error, text, sizeof text);
    return text;
}

} // namespace

// Also runs when open() failed partway, with only some of these made. The output's I/O is closed
// before the format context, which does not free a pb that was set from outside.
FfmpegVideo::~FfmpegVideo()
{
    swr_free(&resampler_);
    av_audio_fifo_free(soundQueue_);
    av_frame_free(&picture_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    if (format_ != nullptr) {
        closeOutputIo(format_->pb);
        avformat_free_context(format_);
    }
}

// The order matters: the container comes first because encoders and streams ask it for flags and
// belong to it, then both streams, then the output's I/O, and the header last, since it describes
// every stream. On failure nothing is freed here; the destructor does it.
bool FfmpegVideo::open(const VideoSettings& settings, std::string& why)
{
    settings_ = settings;
    finalPath_ = settings.path;
    const Container kind = container();
    if (avformat_alloc_output_context2(&format_, nullptr, kind.format, nullptr) < 0) {
        why = std::string("the ffmpeg libraries have no ") + kind.shownName + " writer";
        return false;
    }
    if (!openVideo(why) || !openAudio(why)) {
        return false;
    }
    packet_ = av_packet_alloc();
    picture_ = av_frame_alloc();
    if (packet_ == nullptr || picture_ == nullptr) {
        why = "out of memory";
        return false;
    }
    // The picture takes its shape from the opened encoder, so openVideo() has to come first.
    picture_->format = video_->pix_fmt;
    picture_->width = video_->width;
    picture_->height = video_->height;
    if (av_frame_get_buffer(picture_, 0) < 0) {
        why = "out of memory";
        return false;
    }
    // The file is ours, written through its descriptor, so that no name is
    // read as a protocol. The MP4 writer reads it back by its temporary
    // name, through the file protocol, to move its index to the front.
    av_freep(&format_->url);
    format_->url = av_strdup(("file:" + settings.output->temporaryPath()).c_str());
    format_->pb = openOutputIo(*settings.output);
    if (format_->pb == nullptr) {
        why = "out of memory";
        return false;
    }
    AVDictionary* options = nullptr;
    setHeaderOptions(&options);
    const int error = avformat_write_header(format_, &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
    // success and on failure.
    av_dict_free(&options);
    if (error < 0) {
        why = "cannot write " + finalPath_ + ": " + errorText(error);
        return false;
    }
    return true;
}

bool FfmpegVideo::addFrame(const uint8_t* pixels, const uint8_t (*colours)[3], std::string& why)
{
    // The encoder may still hold a reference to the last picture; this gives the frame a buffer of
    // its own before it is drawn over.
    if (av_frame_make_writable(picture_) < 0) {
        why = "out of memory";
        return false;
    }
    fillPicture(picture_, pixels, colours);
    // Counted in the encoder's time base of one refresh: at 125875/1796 Hz, pts 3 is 3 * 1796 /
    // 125875 s, about 42.8 ms.
    picture_->pts = framesWritten_++;
    return encode(video_, videoStream_, picture_, why);
}

bool FfmpegVideo::addAudio(std::span<const int16_t> samples, std::string& why)
{
    // The sound is mono, so the list of channels the resampler expects is this one pointer.
    const uint8_t* input = reinterpret_cast<const uint8_t*>(samples.data());
    // What does not fill an encoder frame stays in the queue for the next call or for finish().
    return queueSound(&input, static_cast<int>(samples.size()), why) &&
           encodeQueuedSound(false, why);
}

bool FfmpegVideo::finish(std::string& why)
{
    // Each stage is emptied into the next: the resampler's tail into the queue, the queue with its
    // short last frame into the encoder, then both encoders into the file. Draining an encoder
    // ends its input, so nothing can be added afterwards.
    if (!queueSound(nullptr, 0, why) || !encodeQueuedSound(true, why) ||
        !encode(video_, videoStream_, nullptr, why) ||
        !encode(audio_, audioStream_, nullptr, why)) {
        return false;
    }
    if (const int error = av_write_trailer(format_); error < 0) {
        why = "cannot write " + finalPath_ + ": " + errorText(error);
        return false;
    }
    // The I/O is closed before the output is finished, so that its last bytes are written, or
    // their failure known, before the file gets its final name.
    if (const int error = closeOutputIo(format_->pb); error < 0) {
        why = "cannot write " + finalPath_ + ": " + errorText(error);
        return false;
    }
    return settings_.output->finish(why);
}

void FfmpegVideo::setHeaderOptions(AVDictionary**) const {}

// Null when memory runs out. The encoder is not opened yet, so the caller can still set its own
// options before startVideo().
AVCodecContext* FfmpegVideo::videoContext(const AVCodec* codec, int width, int height) const
{
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context != nullptr) {
        context->width = width;
        context->height = height;
        // The rate exactly, as a fraction: 125875/1796, 60/1. AVRational
        // holds ints, which every rate --rate takes fits.
        const auto refreshes = static_cast<int>(settings_.refreshRate.refreshes);
        const auto seconds = static_cast<int>(settings_.refreshRate.seconds);
        // The time base is the length of one frame, the inverse of the rate: 1796/125875 s.
        context->time_base = AVRational{seconds, refreshes};
        context->framerate = AVRational{refreshes, seconds};
    }
    return context;
}

// Expects video_ to be set up already. The encoder is opened before the stream is added, because
// the stream copies parameters that opening fills in.
bool FfmpegVideo::startVideo(const AVCodec* codec, std::string& why)
{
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

bool FfmpegVideo::openEncoder(AVCodecContext* context, const AVCodec* codec, std::string& why)
{
    // Some containers keep the codec's setup data in the file header and not in the packets. The
    // encoder has to know before it is opened.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (const int error = avcodec_open2(context, codec, nullptr); error < 0) {
        why = std::string("the ") + codec->name + " encoder does not start: " + errorText(error);
        return false;
    }
    return true;
}

// The stream belongs to format_ and is freed with it.
AVStream* FfmpegVideo::addStream(AVCodecContext* context, std::string& why)
{
    AVStream* stream = avformat_new_stream(format_, nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, context) < 0) {
        why = "out of memory";
        return nullptr;
    }
    // Only a wish: avformat_write_header may choose another time base, and encode() converts to
    // whichever it chose.
    stream->time_base = context->time_base;
    return stream;
}

bool FfmpegVideo::openAudio(std::string& why)
{
    const SoundFormat sound = soundFormat();
    const AVCodec* codec = avcodec_find_encoder(sound.codec);
    if (codec == nullptr) {
        why = std::string("the ffmpeg libraries have no ") + sound.shownName + " encoder";
        return false;
    }
    audio_ = avcodec_alloc_context3(codec);
    if (audio_ == nullptr) {
        why = "out of memory";
        return false;
    }
    const int rate = sound.rateHz;
    audio_->sample_rate = rate;
    audio_->sample_fmt = sound.sampleFormat;
    av_channel_layout_default(&audio_->ch_layout, 1);
    // One tick a sample, so that pts is simply the count of samples written before.
    audio_->time_base = AVRational{1, rate};
    // Zero leaves the encoder's own default.
    if (sound.bitRate != 0) {
        audio_->bit_rate = sound.bitRate;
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
    // Output comes first in the arguments, input second: from 16-bit mono at the recording's rate
    // to the encoder's format and rate.
    if (swr_alloc_set_opts2(&resampler_, &mono, audio_->sample_fmt, rate, &mono, AV_SAMPLE_FMT_S16,
                            static_cast<int>(settings_.audioRateHz), 0, nullptr) < 0 ||
        swr_init(resampler_) < 0) {
        why = "the sound conversion does not start";
        return false;
    }
    // Only the starting size; queueSound() grows the queue as needed.
    soundQueue_ = av_audio_fifo_alloc(audio_->sample_fmt, 1, kAudioFrameSamples);
    sound_ = av_frame_alloc();
    if (soundQueue_ == nullptr || sound_ == nullptr) {
        why = "out of memory";
        return false;
    }
    // Known only once the encoder is open. Zero means it takes any length, and the constant is
    // used.
    frameSamples_ = audio_->frame_size > 0 ? audio_->frame_size : kAudioFrameSamples;
    return true;
}

// Input null: the resampler's last samples.
bool FfmpegVideo::queueSound(const uint8_t** input, int count, std::string& why)
{
    // An upper bound that counts the samples the resampler still holds, so the conversion below
    // cannot run out of space.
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
    // Often fewer than room, since the resampler keeps some samples back until more input comes;
    // only those made are queued.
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
bool FfmpegVideo::encodeQueuedSound(bool last, std::string& why)
{
    for (;;) {
        const int queued = av_audio_fifo_size(soundQueue_);
        // With frames of 1024 and 2500 samples queued, two frames go out and 452 samples wait;
        // when last is set they go as a third, short frame.
        if (queued == 0 || (queued < frameSamples_ && !last)) {
            return true;
        }
        const int count = queued < frameSamples_ ? queued : frameSamples_;
        // The encoder may still refer to the frame's old buffer, so each round takes a new one.
        // The unref also clears the fields, which is why they are all set again.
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
bool FfmpegVideo::encode(AVCodecContext* context, AVStream* stream, const AVFrame* frame,
                         std::string& why)
{
    // One frame in may give no packet or several, so packets are taken until the encoder wants
    // more input (EAGAIN) or has been drained (EOF). Taking them all each time leaves it ready for
    // the next frame.
    if (const int error = avcodec_send_frame(context, frame); error < 0) {
        why = std::string("the ") + context->codec->name + " encoder failed: " + errorText(error);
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
        // From the encoder's ticks to the stream's: where the stream counts milliseconds, picture
        // 70 at 1796/125875 s a tick becomes 999.
        av_packet_rescale_ts(packet_, context->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // The writer holds packets back to put both streams in order of time, and takes over the
        // packet's reference, so packet_ comes back blank for the next round.
        if (const int error = av_interleaved_write_frame(format_, packet_); error < 0) {
            why = "cannot write " + finalPath_ + ": " + errorText(error);
            return false;
        }
    }
}

bool videoBuiltIn()
{
    return true;
}

std::unique_ptr<VideoFile> VideoFile::create(const VideoSettings& settings, std::string& why)
{
    av_log_set_level(AV_LOG_ERROR);
    std::unique_ptr<FfmpegVideo> video =
        settings.kind == VideoKind::lossless ? makeLosslessVideo() : makeWebVideo();
    // A failed open() destroys the object on return, which frees whatever had been made.
    if (!video->open(settings, why)) {
        return nullptr;
    }
    return video;
}
