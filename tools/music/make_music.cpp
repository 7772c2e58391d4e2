// make_music OUT: composes the intro's music and writes it as the file
// `music`: three blocks of voice data back to back, of exactly the sizes the
// intro reads, each ending in its terminator.
//
// All three play 8-bit sound at about 11 kHz. The sequencer starts a block
// at the first frame after the previous one has been heard, so each block
// is made to end a little under a whole number of frames: 416 for the four
// bars of the verse and of the chorus, 208 for the two of the turnaround.
// The gap the sequencer leaves makes up the last bar, so a block and its gap
// last a whole number of beats and the beat keeps its grid across the joins.
// Each block is written for its gap: it starts on the attack of its
// downbeat, and its last notes die away before its rest (synth.h), so the
// gap falls between phrases, as a breath. The turnaround says what it is in
// a text block.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "music_rate.h"
#include "score.h"
#include "sound/music.h"
#include "synth.h"
#include "voice_blocks.h"

namespace {

using music::Bytes;
using music::Mix;

constexpr char kCredit[] = "VORKELUND intro music - played by our own synth";

// Sound samples each block holds.
constexpr uint32_t kVerseSamples =
    MusicBlockSizes[0] - music::kSoundDataOverhead - music::kTerminatorBytes;
constexpr uint32_t kChorusSamples =
    MusicBlockSizes[1] - music::kSoundDataOverhead - music::kTerminatorBytes;
constexpr uint32_t kTurnaroundSamples = MusicBlockSizes[2] - music::kTextOverhead -
                                        (sizeof kCredit - 1) - music::kSoundDataOverhead -
                                        music::kTerminatorBytes;

// The real PC clears the status word a device buffer or so after the last
// sample, so a block ends at least this much of a frame before its last one.
constexpr double kLeastFrameMargin = 0.6;
constexpr double kPeak = 0.9;
constexpr double kDrive = 1.4;

double peakOf(const Mix& mix)
{
    double peak = 0;
    for (const double sample : mix) {
        peak = std::fmax(peak, std::fabs(sample));
    }
    return peak;
}

Bytes quantised(const Mix& mix, double gain)
{
    Bytes samples;
    samples.reserve(mix.size());
    for (const double sample : mix) {
        const long value = std::lround(128.0 + 127.0 * gain * sample);
        samples.push_back(static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value));
    }
    return samples;
}

// The last notes have died away before the rest, and so has what the DC
// filter leaves of them: the rest is silence to the last bit.
bool endsAtRest(int block, const Bytes& samples)
{
    const auto rest = static_cast<size_t>(music::kRestSeconds * music::kMusicRateHz);
    for (size_t i = samples.size() - rest; i < samples.size(); ++i) {
        if (samples[i] != 128) {
            std::fprintf(stderr, "make_music: block %d still sounds %.1f ms before its end\n",
                         block,
                         1000.0 * static_cast<double>(samples.size() - i) / music::kMusicRateHz);
            return false;
        }
    }
    return true;
}

bool endsInTime(const char* name, uint32_t samples, int frames)
{
    const double heard = samples / static_cast<double>(music::kMusicRateHz) / music::kFrameSeconds;
    if (heard > frames - kLeastFrameMargin || heard <= frames - 1) {
        std::fprintf(stderr, "make_music: %s lasts %.3f frames, not just under %d\n", name, heard,
                     frames);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music OUT\n");
        return 2;
    }
    if (!endsInTime("block 0", kVerseSamples, music::kBlockFrames[0]) ||
        !endsInTime("block 1", kChorusSamples, music::kBlockFrames[1]) ||
        !endsInTime("block 2", kTurnaroundSamples, music::kBlockFrames[2])) {
        return 1;
    }

    Mix mixes[3] = {music::composeVerse(kVerseSamples), music::composeChorus(kChorusSamples),
                    music::composeTurnaround(kTurnaroundSamples)};
    // The three share their gains, which keeps their balance. A touch of
    // tape-like saturation keeps the kick from setting the level of
    // everything else.
    const double rawPeak =
        std::fmax(peakOf(mixes[0]), std::fmax(peakOf(mixes[1]), peakOf(mixes[2])));
    double peak = 0;
    for (Mix& mix : mixes) {
        for (double& sample : mix) {
            sample = std::tanh(kDrive * sample / rawPeak) / std::tanh(kDrive);
        }
        music::blockDc(mix);
        peak = std::fmax(peak, peakOf(mix));
    }
    const double gain = kPeak / peak;
    const Bytes samples[3] = {quantised(mixes[0], gain), quantised(mixes[1], gain),
                              quantised(mixes[2], gain)};
    for (int block = 0; block < 3; ++block) {
        if (!endsAtRest(block, samples[block])) {
            return 1;
        }
    }

    Bytes blocks[3];
    music::appendSoundData(blocks[0], music::kTimeConstant, samples[0]);
    music::appendTerminator(blocks[0]);
    music::appendSoundData(blocks[1], music::kTimeConstant, samples[1]);
    music::appendTerminator(blocks[1]);
    music::appendText(blocks[2], kCredit);
    music::appendSoundData(blocks[2], music::kTimeConstant, samples[2]);
    music::appendTerminator(blocks[2]);

    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    bool written = true;
    for (int block = 0; block < 3; ++block) {
        if (blocks[block].size() != MusicBlockSizes[block]) {
            std::fprintf(stderr, "make_music: block %d has %zu bytes, not %u\n", block,
                         blocks[block].size(), unsigned{MusicBlockSizes[block]});
            written = false;
            break;
        }
        written = written && std::fwrite(blocks[block].data(), 1, blocks[block].size(), file) ==
                                 blocks[block].size();
    }
    if (std::fclose(file) != 0 || !written) {
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
