// The music file the build makes: three well-formed blocks of voice data of
// the sizes the intro reads, each under 64 KB and fitted to the frame grid so
// the tune keeps its groove across the joins, each clean at its edges and in
// its levels, and one pass of the play order about a minute long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "driver/program_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder.h"
#include "platform/machine/voice/voc_decoder.h"
#include "platform/pc.h"
#include "sound/music.h"
#include "tests/support/show_folder.h"
#include "tools/music/joins/join_measure.h"

namespace {

// The blocks as the tune has them: frames each fills, which its beats of
// 26 frames make up (four bars, four bars, two bars).
struct BlockCase {
    int frames;
    int beats;
};
constexpr BlockCase kBlocks[3] = {{416, 16}, {416, 16}, {208, 8}};
constexpr int kFramesPerBeat = 26;
// The display's refresh: 800 dots by 449 lines at 25.175 MHz.
constexpr double kFrameSeconds = 800.0 * 449.0 / 25175000.0;
constexpr double kFullScale = 32768.0;

using Bytes = std::vector<uint8_t>;

Bytes musicFile()
{
    std::ifstream file(std::filesystem::path(INTRO_RUN_DIR) / "music", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

Bytes blockBytes(int block)
{
    const Bytes file = musicFile();
    size_t start = 0;
    for (int i = 0; i < block; ++i) {
        start += MusicBlockSizes[i];
    }
    if (file.size() < start + MusicBlockSizes[block]) {
        return {};
    }
    return Bytes(file.begin() + static_cast<long>(start),
                 file.begin() + static_cast<long>(start + MusicBlockSizes[block]));
}

struct Sound {
    std::vector<int16_t> samples;
    double seconds = 0;
    uint32_t rateHz = 0;
};

Sound decode(const Bytes& bytes)
{
    voice::VocDecoder decoder(bytes.data(), bytes.size());
    int16_t out[512];
    Sound sound;
    for (;;) {
        const voice::VocOutput output = decoder.next(out, 512);
        if (output.event == voice::VocEvent::end) {
            return sound;
        }
        if (output.event == voice::VocEvent::samples) {
            EXPECT_EQ(output.channels, 1);
            sound.samples.insert(sound.samples.end(), out, out + output.frames);
            sound.seconds += output.frames / static_cast<double>(output.rateHz);
            sound.rateHz = output.rateHz;
        }
    }
}

TEST(MusicFile, HoldsExactlyTheThreeBlocks)
{
    EXPECT_EQ(musicFile().size(),
              size_t{MusicBlockSizes[0]} + MusicBlockSizes[1] + MusicBlockSizes[2]);
}

// Walking the block headers lands on the terminator, and the terminator is
// the block's last byte, under 64 KB from the block's start: every PC's
// driver plays the block as one.
TEST(MusicFile, EachBlockIsWellFormedVoiceDataEndingInItsTerminatorUnder64Kb)
{
    for (int block = 0; block < 3; ++block) {
        const Bytes bytes = blockBytes(block);
        ASSERT_EQ(bytes.size(), MusicBlockSizes[block]);
        size_t at = 0;
        while (at < bytes.size() && bytes[at] != 0) {
            ASSERT_LE(at + 4, bytes.size()) << "block " << block;
            const uint8_t type = bytes[at];
            EXPECT_TRUE(type == 1 || type == 3 || type == 5)
                << "block " << block << " type " << int{type};
            at += 4 + (bytes[at + 1] | bytes[at + 2] << 8 | bytes[at + 3] << 16);
        }
        EXPECT_EQ(at, bytes.size() - 1) << "block " << block;
        EXPECT_LT(at + 1, 65536u) << "block " << block;
    }
}

// The sequencer starts the next block at the first frame after this one has
// been heard: each block ends inside its last frame, early enough that the
// real PC, which hears the end a device buffer late, still makes that frame.
TEST(MusicFile, EachBlockEndsJustBeforeItsLastFrameIsOver)
{
    for (int block = 0; block < 3; ++block) {
        const double frames = decode(blockBytes(block)).seconds / kFrameSeconds;
        EXPECT_GT(frames, kBlocks[block].frames - 1) << "block " << block;
        EXPECT_LT(frames, kBlocks[block].frames - 0.5) << "block " << block;
    }
}

// Each block begins at rest and at once on its first attack, the kick and
// the bass of its downbeat: no fade-in blurs the beat after the gap.
TEST(MusicFile, EachBlockStartsFromRestOnItsAttack)
{
    for (int block = 0; block < 3; ++block) {
        const std::vector<int16_t> samples = decode(blockBytes(block)).samples;
        ASSERT_GT(samples.size(), 100u);
        EXPECT_EQ(samples[0], 0) << "block " << block;
        EXPECT_LE(std::abs(samples[1]), 4096) << "block " << block;
        int peak = 0;
        int attack = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            peak = std::max(peak, std::abs(samples[i]));
            attack = i < 22 ? peak : attack; // the first 2 ms
        }
        EXPECT_GE(attack, peak / 2) << "block " << block;
    }
}

struct Levels {
    double peak = 0;
    double mean = 0;
    double rms = 0;
    size_t atTheRails = 0;
};

Levels levelsOf(const std::vector<int16_t>& samples)
{
    Levels levels;
    double sum = 0;
    double squares = 0;
    for (const int16_t sample : samples) {
        const double value = sample / kFullScale;
        levels.peak = std::fmax(levels.peak, std::fabs(value));
        sum += value;
        squares += value * value;
        levels.atTheRails += (sample <= -32768 || sample >= 32512) ? 1 : 0;
    }
    levels.mean = sum / static_cast<double>(samples.size());
    levels.rms = std::sqrt(squares / static_cast<double>(samples.size()));
    return levels;
}

TEST(MusicFile, IsLoudWithoutClippingAndCentredWithoutDc)
{
    double rms[3] = {};
    for (int block = 0; block < 3; ++block) {
        const Levels levels = levelsOf(decode(blockBytes(block)).samples);
        EXPECT_EQ(levels.atTheRails, 0u) << "block " << block;
        EXPECT_GT(levels.peak, 0.6) << "block " << block;
        EXPECT_LT(std::fabs(levels.mean), 0.005) << "block " << block;
        rms[block] = levels.rms;
    }
    // Within 3 dB of one another.
    for (int block = 1; block < 3; ++block) {
        EXPECT_LT(std::fabs(20 * std::log10(rms[block] / rms[0])), 3.0) << "block " << block;
    }
}

// Play order 2, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0 and round again.
constexpr int kPlayOrder[] = {2, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0, 2};

// The whole intro with sound for a pass of the play order and a little more.
void runShowWithMusic()
{
    resetProgramState();
    headless::powerOn();
    ShowFolder folder;
    headless::typeText("\r\r\r");
    constexpr uint32_t kFramesToWatch = 4400;
    headless::onFrame([](const headless::Frame& frame) {
        if (frame.number == kFramesToWatch) {
            headless::typeText(" ");
        }
    });
    const headless::RunResult result = headless::run(introMain);
    headless::onFrame(nullptr);
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

// Each block starts exactly its bar's frames after the one before, all the
// way round the play order.
TEST(MusicInTheShow, EachBlockStartsOnTheFrameGrid)
{
    ASSERT_NO_FATAL_FAILURE(runShowWithMusic());
    std::vector<uint32_t> starts;
    for (const headless::DriverCallRecord& call : headless::driverCalls()) {
        if (call.function == 6) {
            starts.push_back(call.frame);
        }
    }
    ASSERT_GE(starts.size(), std::size(kPlayOrder));
    for (size_t i = 1; i < std::size(kPlayOrder); ++i) {
        EXPECT_EQ(starts[i] - starts[i - 1],
                  static_cast<uint32_t>(kBlocks[kPlayOrder[i - 1]].frames))
            << "block " << i << " of the play order";
    }
    // From the first entry's start to the next pass's: a tune of a minute,
    // not a short loop.
    const double passSeconds = (starts[std::size(kPlayOrder) - 1] - starts[0]) * kFrameSeconds;
    EXPECT_GE(passSeconds, 45.0);
    EXPECT_LE(passSeconds, 90.0);
}

// The joins as a listener hears them: each block ends in the release of its
// last notes, its last 10 ms at least 40 dB under the block, and with the
// gap the sequencer leaves after it (from the block's end to the next
// block's start, as the show played them, averaged over its plays) it lasts
// a whole number of beats, so the beat keeps its grid from pass to pass.
constexpr double kBeatSeconds = kFramesPerBeat * kFrameSeconds;

TEST(MusicInTheShow, EachBlockEndsInAReleaseAndWithItsGapLastsWholeBeats)
{
    ASSERT_NO_FATAL_FAILURE(runShowWithMusic());
    const std::vector<headless::BlockEndRecord>& ends = headless::blockEnds();
    ASSERT_GE(ends.size(), std::size(kPlayOrder));
    Sound sounds[3];
    for (int block = 0; block < 3; ++block) {
        sounds[block] = decode(blockBytes(block));
        ASSERT_FALSE(sounds[block].samples.empty()) << "block " << block;
    }
    for (int block = 0; block < 3; ++block) {
        const Sound& sound = sounds[block];
        EXPECT_LE(
            music_joins::tailUnderBlockDb(sound.samples.data(), sound.samples.size(), sound.rateHz),
            -40.0)
            << "block " << block;

        double gaps = 0;
        int plays = 0;
        for (size_t i = 0; i + 1 < std::size(kPlayOrder); ++i) {
            if (kPlayOrder[i] != block) {
                continue;
            }
            const double nextStart =
                ends[i + 1].timeNanoseconds / 1e9 - sounds[kPlayOrder[i + 1]].seconds;
            gaps += nextStart - ends[i].timeNanoseconds / 1e9;
            ++plays;
        }
        ASSERT_GT(plays, 0) << "block " << block;
        EXPECT_NEAR(sound.seconds + gaps / plays, kBlocks[block].beats * kBeatSeconds, 0.001)
            << "block " << block;
    }
}

} // namespace
