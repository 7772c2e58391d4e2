/*
 * Builds voice data block by block and turns the decoder's output into values that tests can
 * compare. Apart from the terminator, a lone zero byte, the blocks go through block(), which puts
 * type and length in front of a body, and join() strings them together. decodeAll() runs a
 * VocDecoder over such data and merges neighbouring samples of one format, so the result does not
 * depend on how the output was split between calls. sound() and markerEvent() make the same
 * stretches by hand for the expected side.
 */
#include "tests/support/voice_data.h"

#include <algorithm>

#include "platform/machine/voice/voc_decoder.h"

namespace voicedata {

namespace {

// A header and the data after it, in a vector made at its final size. An
// insert that grows a short vector is inlined at full optimisation into a
// copy that the array-bounds warning wrongly takes for one past its end.
Bytes headed(std::initializer_list<uint8_t> header, const Bytes& data)
{
    Bytes out(header.size() + data.size());
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(data.begin(), data.end(), out.begin() + static_cast<long>(header.size()));
    return out;
}

} // namespace

Bytes block(uint8_t type, const Bytes& body)
{
    // The length counts the body alone and is stored in three bytes, low byte first: 300 bytes
    // give 0x2C, 0x01, 0x00.
    const uint32_t length = static_cast<uint32_t>(body.size());
    return headed({type, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                   static_cast<uint8_t>(length >> 16)},
                  body);
}

Bytes soundData(uint8_t timeConstant, uint8_t packing, const Bytes& data)
{
    // The two format bytes belong to the body, so four data bytes give a block length of 6.
    return block(1, headed({timeConstant, packing}, data));
}

Bytes silence(uint16_t lengthMinusOne, uint8_t timeConstant)
{
    return block(3, {static_cast<uint8_t>(lengthMinusOne),
                     static_cast<uint8_t>(lengthMinusOne >> 8), timeConstant});
}

Bytes marker(uint16_t value)
{
    return block(4, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

Bytes text(const std::string& text)
{
    Bytes body(text.begin(), text.end());
    // The closing zero counts towards the block's length: "x" gives a length of 2.
    body.push_back(0);
    return block(5, body);
}

Bytes repeatStart(uint16_t count)
{
    return block(6, {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)});
}

Bytes repeatEnd()
{
    return block(7, {});
}

Bytes extended(uint16_t timeConstant, uint8_t packing, uint8_t mode)
{
    return block(8, {static_cast<uint8_t>(timeConstant), static_cast<uint8_t>(timeConstant >> 8),
                     packing, mode});
}

Bytes newSoundData(uint32_t rateHz, uint8_t bits, uint8_t channels, uint16_t codec,
                   const Bytes& data)
{
    // Twelve bytes of format precede the samples and count towards the length; numbers go in low
    // byte first, and the last four bytes are zero.
    return block(9, headed({static_cast<uint8_t>(rateHz), static_cast<uint8_t>(rateHz >> 8),
                            static_cast<uint8_t>(rateHz >> 16), static_cast<uint8_t>(rateHz >> 24),
                            bits, channels, static_cast<uint8_t>(codec),
                            static_cast<uint8_t>(codec >> 8), 0, 0, 0, 0},
                           data));
}

Bytes terminator()
{
    return {0};
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes vocFileHeader()
{
    // The signature is 20 bytes with its closing 0x1A; three 16-bit words bring the header to 26,
    // the number the first word holds.
    const std::string signature = "Creative Voice File\x1A";
    Bytes header(signature.begin(), signature.end());
    constexpr uint16_t kVersion = 0x010A;
    // The complement is worked out as an int: ~0x010A is -267, and adding 0x1234 gives 4393, or
    // 0x1129.
    constexpr uint16_t kCheck = static_cast<uint16_t>(~kVersion + 0x1234);
    for (const uint16_t word : {uint16_t{26}, kVersion, kCheck}) {
        header.push_back(static_cast<uint8_t>(word));
        header.push_back(static_cast<uint8_t>(word >> 8));
    }
    return header;
}

std::vector<Stretch> Stretch::withRate(uint32_t rate) const
{
    Stretch copy = *this;
    copy.rateHz = rate;
    // Wrapped in a list so that it compares directly with what decodeAll() returns.
    return {copy};
}

Stretch sound(uint32_t rateHz, uint16_t channels, std::vector<int16_t> samples)
{
    Stretch stretch;
    stretch.rateHz = rateHz;
    stretch.channels = channels;
    stretch.samples = std::move(samples);
    return stretch;
}

Stretch markerEvent(uint16_t value)
{
    Stretch stretch;
    stretch.isMarker = true;
    stretch.marker = value;
    return stretch;
}

Decoded decodeAll(const Bytes& data, size_t capacity)
{
    voice::VocDecoder decoder(data.data(), data.size());
    std::vector<int16_t> out(capacity);
    Decoded decoded;
    for (int call = 0; call < 1000000; ++call) {
        const voice::VocOutput output = decoder.next(out.data(), out.size());
        if (output.event == voice::VocEvent::end) {
            break;
        }
        if (output.event == voice::VocEvent::marker) {
            decoded.push_back(markerEvent(output.marker));
            continue;
        }
        // The buffer is counted in samples but the decoder reports frames, so two stereo frames
        // mean four samples to copy.
        const size_t samples = size_t{output.frames} * output.channels;
        // A marker always breaks the run, so samples on its two sides stay apart even at the same
        // rate and channel count.
        if (decoded.empty() || decoded.back().isMarker || decoded.back().rateHz != output.rateHz ||
            decoded.back().channels != output.channels) {
            decoded.push_back(sound(output.rateHz, output.channels, {}));
        }
        decoded.back().samples.insert(decoded.back().samples.end(), out.begin(),
                                      out.begin() + static_cast<long>(samples));
    }
    return decoded;
}

// GoogleTest finds this function through the argument's namespace and calls it to show a stretch
// when a comparison fails.
void PrintTo(const Stretch& stretch, std::ostream* out)
{
    if (stretch.isMarker) {
        *out << "marker " << stretch.marker;
        return;
    }
    *out << stretch.rateHz << " Hz x" << stretch.channels << " {";
    for (size_t i = 0; i < stretch.samples.size(); ++i) {
        if (i == 16) {
            *out << " ... (" << stretch.samples.size() << " samples)";
            break;
        }
        *out << (i == 0 ? "" : ", ") << stretch.samples[i];
    }
    *out << "}";
}

} // namespace voicedata
