// music-joins MUSIC WAV LOG: the figures of the music's joins over one pass
// of the play order, from intro-capture's --wav and --log of a show with the
// card and the music file it played.
//
// Each block ends where the log says its last sample was heard; it began its
// own length before that, which the music file gives. For every entry of the
// pass: when its block began, how long the gap after it lasted, where its
// first sound fell against the beat's grid (a beat every quarter bar from
// the first block's start), and how far under the block its last 10 ms lie.
// Then for each block: its length and mean gap, which together should make
// a whole number of beats. Exits 1 when a tail is not 40 dB under its block
// or a block and its gap miss their beats by 1 ms or more.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "join_measure.h"
#include "platform/machine/voice/voc_decoder.h"
#include "sound/music.h"
#include "tools/music/music_rate.h"

namespace {

constexpr int kPassEntries = PlaySequence[0];
constexpr double kBeatSeconds = music::kFramesPerBar * music::kFrameSeconds / music::kBeatsPerBar;
constexpr double kMostOffBeatsSeconds = 0.001;

std::vector<uint8_t> readAll(const char* path)
{
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return bytes;
    }
    uint8_t chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    return bytes;
}

uint32_t littleEndian(const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | at[i];
    }
    return value;
}

struct Sound {
    std::vector<int16_t> samples;
    uint32_t rateHz = 0;
};

// A mono 16-bit WAV file, as intro-capture writes it.
bool readWav(const char* path, Sound& sound)
{
    const std::vector<uint8_t> bytes = readAll(path);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    bool mono16 = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = littleEndian(&bytes[at + 4], 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) {
            return false;
        }
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            mono16 = littleEndian(&bytes[body], 2) == 1 && littleEndian(&bytes[body + 2], 2) == 1 &&
                     littleEndian(&bytes[body + 14], 2) == 16;
            sound.rateHz = littleEndian(&bytes[body + 4], 4);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            for (size_t i = body; i + 1 < body + size; i += 2) {
                sound.samples.push_back(static_cast<int16_t>(littleEndian(&bytes[i], 2)));
            }
            return mono16 && sound.rateHz > 0;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// Each block's length in seconds, as its voice data plays it.
bool blockLengths(const char* path, double (&seconds)[kMusicBlockCount])
{
    const std::vector<uint8_t> file = readAll(path);
    size_t offset = 0;
    for (int block = 0; block < kMusicBlockCount; ++block) {
        if (file.size() < offset + MusicBlockSizes[block]) {
            return false;
        }
        voice::VocDecoder decoder(file.data() + offset, MusicBlockSizes[block]);
        offset += MusicBlockSizes[block];
        seconds[block] = 0;
        int16_t out[512];
        for (voice::VocOutput output = decoder.next(out, 512); output.event != voice::VocEvent::end;
             output = decoder.next(out, 512)) {
            if (output.event == voice::VocEvent::samples) {
                seconds[block] += output.frames / static_cast<double>(output.rateHz);
            }
        }
    }
    return true;
}

// The moments the log's blocks ended, in seconds, in order.
std::vector<double> blockEnds(const char* path)
{
    std::vector<double> ends;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        return ends;
    }
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned frame = 0;
        unsigned long long ns = 0;
        if (std::sscanf(line, "frame %u block end %llu ns", &frame, &ns) == 2) {
            ends.push_back(static_cast<double>(ns) / 1e9);
        }
    }
    std::fclose(file);
    return ends;
}

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

// A level in dB, or "silent" for a stretch of nothing but zeros.
const char* dbText(double db, char (&text)[16])
{
    if (std::isinf(db)) {
        return "silent";
    }
    std::snprintf(text, sizeof text, "%.1f", db);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: music-joins MUSIC WAV LOG\n");
        return 64;
    }
    double lengths[kMusicBlockCount];
    Sound sound;
    const std::vector<double> ends = blockEnds(argv[3]);
    if (!blockLengths(argv[1], lengths) || !readWav(argv[2], sound)) {
        std::fprintf(stderr, "music-joins: cannot read %s or %s\n", argv[1], argv[2]);
        return 66;
    }
    if (ends.size() < static_cast<size_t>(kPassEntries) + 1) {
        std::fprintf(stderr, "music-joins: %s holds %zu block ends, not a pass and one more\n",
                     argv[3], ends.size());
        return 66;
    }

    bool met = true;
    double gapSums[kMusicBlockCount] = {};
    int plays[kMusicBlockCount] = {};
    double tails[kMusicBlockCount];
    std::fill(std::begin(tails), std::end(tails), -std::numeric_limits<double>::infinity());
    double origin = 0;
    std::printf("entry block  start ms  gap after ms  first sound off the beat ms  block dBFS"
                "  last 10 ms under block dB  RMS of the last 20 ms\n");
    for (int entry = 1; entry <= kPassEntries; ++entry) {
        const int block = PlaySequence[entry];
        const double end = ends[static_cast<size_t>(entry - 1)];
        const double start = end - lengths[block];
        const int nextBlock = PlaySequence[entry % kPassEntries + 1];
        const double gap = ends[static_cast<size_t>(entry)] - lengths[nextBlock] - end;
        if (entry == 1) {
            origin = start;
        }
        const auto first = static_cast<size_t>(std::lround(start * sound.rateHz));
        const auto count = static_cast<size_t>(std::lround(lengths[block] * sound.rateHz));
        if (first + count > sound.samples.size()) {
            std::fprintf(stderr, "music-joins: %s ends inside entry %d\n", argv[2], entry);
            return 66;
        }
        const int16_t* samples = sound.samples.data() + first;
        const double heardFrom =
            start + static_cast<double>(music_joins::firstSound(samples, count)) / sound.rateHz;
        const double tail = music_joins::tailUnderBlockDb(samples, count, sound.rateHz);
        const auto last20ms = static_cast<size_t>(std::lround(0.020 * sound.rateHz));
        char tailText[16];
        std::printf("%5d %5d %9.3f %13.3f %28.3f %10.1f %27s %22.0f\n", entry, block, start * 1e3,
                    gap * 1e3, music_joins::offGrid(heardFrom, origin, kBeatSeconds) * 1e3,
                    decibels(music_joins::rmsOf(samples, 0, count)), dbText(tail, tailText),
                    32768 * music_joins::rmsOf(samples, count - last20ms, count));
        gapSums[block] += gap;
        ++plays[block];
        tails[block] = std::fmax(tails[block], tail);
    }

    std::printf("\nblock  length ms  mean gap ms  length + gap in beats  off the beats ms"
                "  loudest tail under block dB\n");
    for (int block = 0; block < kMusicBlockCount; ++block) {
        const double period = lengths[block] + gapSums[block] / plays[block];
        const double beats = period / kBeatSeconds;
        const double off = (beats - std::round(beats)) * kBeatSeconds;
        char tailText[16];
        std::printf("%5d %10.3f %12.3f %22.4f %17.3f %29s\n", block, lengths[block] * 1e3,
                    gapSums[block] / plays[block] * 1e3, beats, off * 1e3,
                    dbText(tails[block], tailText));
        met = met && std::fabs(off) < kMostOffBeatsSeconds &&
              tails[block] <= -music_joins::kQuietTailDb;
    }
    std::printf("\nbeat %.3f ms (%d frames a bar of %d beats)\n", kBeatSeconds * 1e3,
                music::kFramesPerBar, music::kBeatsPerBar);
    return met ? 0 : 1;
}
