// Arbitrary voice data for the decoder and for a playing block. The first
// input byte picks the output buffer's size; the rest is the data.
//
// Whatever the bytes, the decoder must stay inside them (the sanitizers
// watch), give whole frames of one or two channels at a rate above zero,
// never more than the buffer holds, and give the same sound whatever the
// buffer's size. Data that loops for ever is followed for a while only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/machine/voice/voc_decoder.h"
#include "platform/machine/voice/voice_playback.h"

namespace {

constexpr int kMostCalls = 20000;
constexpr size_t kMostSamples = 1 << 18;

struct Heard {
    std::vector<int16_t> samples;
    std::vector<uint32_t> rates;
    std::vector<uint16_t> markers;
    bool ended = false;
};

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

Heard decode(const uint8_t* data, size_t size, size_t capacity)
{
    voice::VocDecoder decoder(data, size);
    std::vector<int16_t> out(capacity);
    Heard heard;
    for (int call = 0; call < kMostCalls && heard.samples.size() < kMostSamples; ++call) {
        const voice::VocOutput output = decoder.next(out.data(), out.size());
        if (output.event == voice::VocEvent::end) {
            heard.ended = true;
            break;
        }
        if (output.event == voice::VocEvent::marker) {
            heard.markers.push_back(output.marker);
            continue;
        }
        check(output.frames >= 1);
        check(output.channels == 1 || output.channels == 2);
        check(output.rateHz > 0);
        check(size_t{output.frames} * output.channels <= capacity);
        const size_t samples = size_t{output.frames} * output.channels;
        heard.samples.insert(heard.samples.end(), out.begin(),
                             out.begin() + static_cast<long>(samples));
        heard.rates.insert(heard.rates.end(), samples, output.rateHz);
    }
    return heard;
}

// A block as the driver plays it, taken in small bites.
void play(const uint8_t* data, size_t size)
{
    uint16_t status = 0;
    voice::Playback playback;
    playback.begin(std::span<const uint8_t>(data, size), &status);
    check(status != 0);
    for (int piece = 0; piece < kMostCalls && playback.playing(); ++piece) {
        const voice::PlaybackPiece next = playback.peek();
        switch (next.kind) {
        case voice::PlaybackPiece::Kind::sound:
            check(next.count > 0 && next.rateHz > 0);
            playback.takeSamples(next.count < 7 ? next.count : 7);
            break;
        case voice::PlaybackPiece::Kind::marker:
            playback.passMarker();
            check(status == next.marker);
            break;
        case voice::PlaybackPiece::Kind::end:
            playback.finish();
            check(status == 0);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t capacity = voice::kVocMostChannels + data[0] % 61;
    const Heard small = decode(data + 1, size - 1, capacity);
    const Heard large = decode(data + 1, size - 1, 4096);
    // The large buffer may have gone further within its call limit; the
    // sound they share must agree.
    const size_t shared =
        small.samples.size() < large.samples.size() ? small.samples.size() : large.samples.size();
    for (size_t i = 0; i < shared; ++i) {
        check(small.samples[i] == large.samples[i]);
        check(small.rates[i] == large.rates[i]);
    }
    if (small.ended && large.ended) {
        check(small.samples.size() == large.samples.size());
        check(small.markers == large.markers);
    }
    play(data + 1, size - 1);
    return 0;
}
