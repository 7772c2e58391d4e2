/*
 * Turns a chain of VOC blocks into signed 16-bit samples and marker events, pulled by the caller
 * one call at a time. next() drains the run set up in run_ and, once that is dry, has readBlock()
 * take one more block, which may set up a new run, report a marker or change the loop and extended
 * settings. nextSample() hides whether the run is 8-bit, packed or silent. The position is kept in
 * the members, so a long run spreads over several calls, and the block data must outlive the
 * decoder.
 */
#include "platform/machine/voice/voc_decoder.h"

namespace voice {

namespace {

constexpr uint8_t kTerminator = 0;
constexpr uint8_t kSoundData = 1;
constexpr uint8_t kContinuation = 2;
constexpr uint8_t kSilence = 3;
constexpr uint8_t kMarker = 4;
constexpr uint8_t kRepeatStart = 6;
constexpr uint8_t kRepeatEnd = 7;
constexpr uint8_t kExtended = 8;
constexpr uint8_t kNewSoundData = 9;

constexpr uint16_t kRepeatForever = 0xFFFF;

uint32_t littleEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Unsigned 8-bit sound rests at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
int16_t widened(uint8_t sample)
{
    return static_cast<int16_t>((sample - 128) * 256);
}

} // namespace

VocDecoder::VocDecoder(const uint8_t* blocks, size_t size)
    : data_(blocks), size_(size), ended_(blocks == nullptr || size == 0)
{
}

bool VocDecoder::nextSample(int16_t& sample)
{
    switch (run_.coding) {
    case Coding::none:
        return false;
    case Coding::pcm8:
        if (runAt_ == runEnd_) {
            return false;
        }
        sample = widened(data_[runAt_++]);
        return true;
    case Coding::adpcm:
        // One packed byte yields two to four samples, so another is read only when those are used
        // up; the run ends when both the samples and the bytes have run out.
        if (unpackedNext_ == unpackedCount_) {
            if (runAt_ == runEnd_) {
                return false;
            }
            unpackedCount_ = adpcmDecodeByte(adpcm_, data_[runAt_++], unpacked_);
            unpackedNext_ = 0;
        }
        sample = widened(unpacked_[unpackedNext_++]);
        return true;
    case Coding::silence:
        if (silenceLeft_ == 0) {
            return false;
        }
        --silenceLeft_;
        sample = 0;
        return true;
    }
    return false;
}

// A fresh ADPCM stream begins with its reference byte, which is heard as
// the first sample; a continuation carries on the prediction as it stands.
void VocDecoder::startSound(const Format& format, size_t from, size_t to, bool fresh)
{
    run_ = format;
    runAt_ = from;
    runEnd_ = to;
    if (format.coding == Coding::adpcm && fresh) {
        unpackedCount_ = 0;
        unpackedNext_ = 0;
        // The mid-point serves as the prediction when the run has no byte to give as a reference.
        adpcm_ = adpcmStart(format.packing, 128);
        if (runAt_ < runEnd_) {
            const uint8_t reference = data_[runAt_++];
            adpcm_ = adpcmStart(format.packing, reference);
            unpacked_[0] = reference;
            unpackedCount_ = 1;
        }
    }
}

// Reads the block at nextBlock_ and moves past it. Gives false at the end of
// the data; a marker block fills in marker and gives true with the event
// set; every other block sets up what it plays (if anything) and gives true.
bool VocDecoder::readBlock(VocOutput& marker)
{
    // A terminator is a single byte with no length, so it ends the data even where four header
    // bytes would not fit.
    if (nextBlock_ >= size_ || data_[nextBlock_] == kTerminator || size_ - nextBlock_ < 4) {
        return false;
    }
    const uint8_t* header = data_ + nextBlock_;
    const uint8_t type = header[0];
    const uint32_t length = littleEndian(header + 1, 3);
    const size_t body = nextBlock_ + 4;
    // A length that runs past the data is cut to what is there: with 100 bytes and a block at 90,
    // the body starts at 94 and a length of 50 becomes 6. So nextBlock_ cannot pass size_.
    const size_t available = size_ - body < length ? size_ - body : length;
    const uint8_t* bytes = data_ + body;
    nextBlock_ = body + available;

    switch (type) {
    case kSoundData: {
        if (available < 2) {
            break;
        }
        Format format;
        uint8_t packing = bytes[1];
        format.rateHz = vocRateFromTimeConstant(bytes[0]);
        if (extended_) {
            // The extended block's settings stand in for this block's own.
            extended_ = false;
            format.rateHz = extendedFormat_.rateHz;
            format.channels = extendedFormat_.channels;
            packing = static_cast<uint8_t>(extendedFormat_.packing);
        }
        // A packing above 3 plays nothing, and neither does a continuation after it, since
        // lastSound_ keeps this format.
        format.coding = packing == 0 ? Coding::pcm8 : packing <= 3 ? Coding::adpcm : Coding::none;
        format.packing = static_cast<AdpcmPacking>(packing == 0 ? 1 : packing);
        lastSound_ = format;
        startSound(format, body + 2, body + available, true);
        break;
    }
    case kContinuation:
        // Silence and markers leave lastSound_ alone, so a continuation after them still finds the
        // format of the sound it extends.
        startSound(lastSound_, body, body + available, false);
        break;
    case kSilence:
        if (available >= 3) {
            run_ = Format{Coding::silence, AdpcmPacking::fourBit, vocRateFromTimeConstant(bytes[2]),
                          1};
            // The stored length is one less than the samples heard: 0 gives one sample and 65535
            // gives 65536.
            silenceLeft_ = littleEndian(bytes, 2) + 1;
        }
        break;
    case kMarker:
        if (available >= 2) {
            marker.event = VocEvent::marker;
            marker.marker = static_cast<uint16_t>(littleEndian(bytes, 2));
        }
        break;
    case kRepeatStart:
        if (available >= 2) {
            const uint16_t count = static_cast<uint16_t>(littleEndian(bytes, 2));
            inLoop_ = true;
            loopForever_ = count == kRepeatForever;
            // This counts the extra passes: with 2, the repeat end jumps back twice and the body
            // is heard three times.
            loopPassesLeft_ = count;
            loopHeard_ = false;
            loopStart_ = nextBlock_;
        }
        break;
    case kRepeatEnd:
        // A pass that played nothing ends its loop at once: another would
        // play nothing either, and an endless one would never let go.
        if (inLoop_ && loopHeard_ && (loopForever_ || loopPassesLeft_ > 0)) {
            if (!loopForever_) {
                --loopPassesLeft_;
            }
            loopHeard_ = false;
            nextBlock_ = loopStart_;
        } else {
            inLoop_ = false;
        }
        break;
    case kExtended:
        if (available >= 4) {
            const uint32_t timeConstant = littleEndian(bytes, 2);
            extended_ = true;
            extendedFormat_.channels = bytes[3] == 1 ? 2 : 1;
            // The time constant covers all channels together, hence the second division: 57344
            // leaves 8192, which gives 31250 Hz in mono and 15625 Hz a channel in stereo.
            extendedFormat_.rateHz =
                256000000u / (65536u - timeConstant) / extendedFormat_.channels;
            extendedFormat_.packing = static_cast<AdpcmPacking>(bytes[2]);
        }
        break;
    case kNewSoundData: {
        if (available < 12) {
            break;
        }
        Format format;
        format.rateHz = littleEndian(bytes, 4);
        format.channels = bytes[5];
        const uint32_t codec = littleEndian(bytes + 6, 2);
        if (format.rateHz != 0 && format.channels >= 1 && format.channels <= kVocMostChannels &&
            codec <= 3) {
            format.coding = codec == 0 ? Coding::pcm8 : Coding::adpcm;
            format.packing = static_cast<AdpcmPacking>(codec == 0 ? 1 : codec);
        }
        lastSound_ = format;
        startSound(format, body + 12, body + available, true);
        break;
    }
    default:
        // Text and anything unknown: skipped by its length.
        break;
    }
    return true;
}

// Gives samples from a single run, or one marker, or a default output once the data has ended. The
// capacity must hold at least one frame of the run, as a run that yields no frame is taken to be
// finished.
VocOutput VocDecoder::next(int16_t* out, size_t capacity)
{
    VocOutput output;
    while (!ended_) {
        const uint16_t channels = run_.channels;
        uint32_t frames = 0;
        size_t written = 0;
        bool more = run_.coding != Coding::none;
        // Only whole frames are written: with a capacity of 5 and two channels, two frames fill 4
        // values and the run goes on in the next call.
        while (more && written + channels <= capacity) {
            for (uint16_t channel = 0; channel < channels; ++channel) {
                if (!nextSample(out[written + channel])) {
                    // A frame cut short at the end of the data is dropped.
                    more = false;
                    break;
                }
            }
            if (more) {
                written += channels;
                ++frames;
            }
        }
        // Samples go out before another block is read, so a marker is reported only after the
        // sound ahead of it, and one output never mixes two rates.
        if (frames > 0) {
            loopHeard_ = true;
            output.event = VocEvent::samples;
            output.rateHz = run_.rateHz;
            output.channels = channels;
            output.frames = frames;
            return output;
        }
        // The run is dry. Clearing it lets a block that sets up no sound fall straight through to
        // the next one.
        run_.coding = Coding::none;

        VocOutput marker;
        if (!readBlock(marker)) {
            ended_ = true;
            break;
        }
        if (marker.event == VocEvent::marker) {
            return marker;
        }
    }
    return output;
}

} // namespace voice
