// make_block_music OUT: a `music` file whose three blocks, each exactly the
// size the intro reads, walk every kind of voice data our CT-VOICE.DRV
// plays, so that DOSBox's recording of the DOS driver can be held against
// intro-capture's decoder:
//   block 0: 4-bit ADPCM from its reference byte and its continuation, a
//            marker, a silence, 2.6-bit and 2-bit ADPCM;
//   block 1: a repeat loop played three times round 8-bit sound, then more
//            8-bit sound after it;
//   block 2: 8-bit sound.
// Text blocks fill each up to its size, before its terminator. A
// continuation that follows a silence is left out: there DOSBox's card and
// our decoder part ways (docs/platform-dos.md).
#include <cmath>
#include <cstdio>

#include "sound/music.h"
#include "tests/support/voice_data.h"

namespace {

using voicedata::Bytes;

constexpr uint8_t kTimeConstant = 165;

// Nothing in the sounds repeats, so that one lag lines two recordings up.
uint32_t noise = 12345;
uint32_t nextNoise()
{
    noise = noise * 1103515245u + 12345u;
    return noise >> 16;
}

// ADPCM codes of small magnitude in both directions: a random walk that
// seldom reaches the ends of the range.
Bytes adpcmWalk(size_t bytes)
{
    Bytes data;
    for (size_t i = 0; i < bytes; ++i) {
        data.push_back(static_cast<uint8_t>(nextNoise() & 0x33));
    }
    return data;
}

// A rising tone with noise in it.
Bytes chirp(size_t samples, double fromHz, double toHz)
{
    Bytes data;
    double phase = 0;
    for (size_t i = 0; i < samples; ++i) {
        const double hz =
            fromHz + (toHz - fromHz) * static_cast<double>(i) / static_cast<double>(samples);
        phase += hz / 10989.0;
        const double noisy = static_cast<double>(nextNoise() % 41) - 20;
        data.push_back(static_cast<uint8_t>(128 + 80 * std::sin(2 * M_PI * phase) + noisy));
    }
    return data;
}

Bytes filled(Bytes content, size_t size)
{
    const Bytes end = voicedata::terminator();
    const size_t padding = size - content.size() - end.size() - 4;
    const Bytes text = voicedata::text(std::string(padding - 1, '.'));
    content.insert(content.end(), text.begin(), text.end());
    content.insert(content.end(), end.begin(), end.end());
    return content;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_block_music OUT\n");
        return 64;
    }
    Bytes withReference{0x80};
    const Bytes wave = adpcmWalk(3000);
    withReference.insert(withReference.end(), wave.begin(), wave.end());
    const Bytes first =
        filled(voicedata::join({voicedata::soundData(kTimeConstant, 1, withReference),
                                voicedata::block(2, adpcmWalk(2500)), voicedata::marker(7),
                                voicedata::silence(2000 - 1, kTimeConstant),
                                voicedata::soundData(kTimeConstant, 2, adpcmWalk(2000)),
                                voicedata::soundData(kTimeConstant, 3, adpcmWalk(2000))}),
               MusicBlockSizes[0]);
    const Bytes second =
        filled(voicedata::join({voicedata::repeatStart(2),
                                voicedata::soundData(kTimeConstant, 0, chirp(3000, 200, 900)),
                                voicedata::repeatEnd(),
                                voicedata::soundData(kTimeConstant, 0, chirp(5000, 900, 300))}),
               MusicBlockSizes[1]);
    const Bytes third =
        filled(voicedata::soundData(kTimeConstant, 0, chirp(8000, 300, 2000)), MusicBlockSizes[2]);

    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 73;
    }
    for (const Bytes* block : {&first, &second, &third}) {
        std::fwrite(block->data(), 1, block->size(), file);
    }
    return std::fclose(file) == 0 ? 0 : 73;
}
