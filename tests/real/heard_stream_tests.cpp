// What the host's audio device hears of the card: every block laid out from
// the machine time it was started, however the device asks for its sound.
// The device runs at 40 kHz and the voice data at 10 kHz (time constant
// 156), so each voice sample spans four device samples of 25 us.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/desktop/audio/heard_stream.h"
#include "tests/support/voice_data.h"

namespace {

using namespace voicedata;
using desktop::HeardStream;

constexpr uint32_t kDeviceRate = 40000;
constexpr uint64_t kDeviceSampleNs = 25'000;
constexpr uint64_t kVoiceSampleNs = 100'000;
constexpr uint64_t kMilli = 1'000'000;
constexpr uint64_t kOrigin = 7'000 * kMilli;

// 8-bit sound heard as 16-bit: 90h is 4096.
Bytes steady(size_t samples, uint8_t value)
{
    return join({soundData(156, 0, Bytes(samples, value)), terminator()});
}

size_t at(uint64_t ns)
{
    return static_cast<size_t>((ns - kOrigin) / kDeviceSampleNs);
}

std::vector<int16_t> renderInPieces(HeardStream& stream, size_t total, size_t piece)
{
    std::vector<int16_t> heard(total);
    for (size_t done = 0; done < total; done += piece) {
        stream.render(heard.data() + done, static_cast<uint32_t>(std::min(piece, total - done)));
    }
    return heard;
}

// How many silent samples follow position from.
size_t silenceFrom(const std::vector<int16_t>& heard, size_t from)
{
    size_t end = from;
    while (end < heard.size() && heard[end] == 0) {
        ++end;
    }
    return end - from;
}

class HeardStreamPieces : public testing::TestWithParam<size_t> {};

// The device asks one sample at a time, in odd pieces or in large buffers:
// the same sound, and each block begins at its own time.
TEST_P(HeardStreamPieces, EveryBlockSoundsFromItsOwnTimeWhateverTheDeviceAsks)
{
    HeardStream stream(kDeviceRate);
    stream.moveTo(kOrigin);
    const uint64_t firstStart = kOrigin + 1 * kMilli;
    const uint64_t firstEnd = firstStart + 40 * kVoiceSampleNs;
    const uint64_t secondStart = firstEnd + 900'000;
    stream.speaker(true, kOrigin);
    stream.play(steady(40, 0x90), firstStart);
    stream.play(steady(20, 0xA0), secondStart);

    const std::vector<int16_t> heard =
        renderInPieces(stream, at(kOrigin + 10 * kMilli), GetParam());

    // A block rises from silence over its first sample.
    EXPECT_EQ(silenceFrom(heard, 0), at(firstStart) + 1);
    EXPECT_EQ(heard[at(firstStart) + 1], 4096 / 4);
    EXPECT_EQ(heard[at(firstStart) + 4], 4096);
    EXPECT_EQ(heard[at(firstEnd) - 1], 4096);
    // The join: silence from the first block's end to the second's start.
    EXPECT_EQ(silenceFrom(heard, at(firstEnd)), at(secondStart) - at(firstEnd) + 1);
    EXPECT_EQ(heard[at(secondStart) + 4], 8192);
    const uint64_t secondEnd = secondStart + 20 * kVoiceSampleNs;
    EXPECT_EQ(heard[at(secondEnd) - 1], 8192);
    EXPECT_EQ(silenceFrom(heard, at(secondEnd)), heard.size() - at(secondEnd));
}

INSTANTIATE_TEST_SUITE_P(DevicePieces, HeardStreamPieces, testing::Values(1, 7, 512, 4000));

// From one sample to the next in a straight line over the sample's time.
TEST(HeardStream, GoesFromSampleToSampleInAStraightLine)
{
    HeardStream stream(kDeviceRate);
    stream.moveTo(kOrigin);
    stream.speaker(true, kOrigin);
    stream.play(join({soundData(156, 0, {0x81, 0x83}), terminator()}), kOrigin);
    std::vector<int16_t> heard(12);
    stream.render(heard.data(), 12);
    EXPECT_EQ(heard, (std::vector<int16_t>{0, 64, 128, 192, 256, 384, 512, 640, 0, 0, 0, 0}));
}

// A block the stream has passed the start of when it is scheduled (a
// program far behind the host's clock) keeps its place in time: its first
// samples are not heard, and it ends where it would have.
TEST(HeardStream, ALateBlockKeepsItsPlaceInTime)
{
    HeardStream stream(kDeviceRate);
    stream.moveTo(kOrigin);
    stream.speaker(true, kOrigin);
    std::vector<int16_t> before(at(kOrigin + 3 * kMilli));
    stream.render(before.data(), static_cast<uint32_t>(before.size()));

    Bytes samples(40);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint8_t>(0x81 + i);
    }
    stream.play(join({soundData(156, 0, samples), terminator()}), kOrigin + 1 * kMilli);
    std::vector<int16_t> after(at(kOrigin + 6 * kMilli) - before.size());
    stream.render(after.data(), static_cast<uint32_t>(after.size()));

    // At 3 ms the block has reached its 20th sample, 94h.
    EXPECT_EQ(after[0], (0x94 - 0x80) * 256);
    const size_t end = at(kOrigin + 5 * kMilli) - before.size();
    EXPECT_NE(after[end - 1], 0);
    EXPECT_EQ(silenceFrom(after, end), after.size() - end);
}

// A block replaces the one that plays from its own moment, even when both
// were scheduled before the device heard either; with more waiting than
// the stream holds, the oldest waiting one is replaced before it sounds.
TEST(HeardStream, ABlockReplacesTheOneThatPlaysAtItsOwnMoment)
{
    HeardStream stream(kDeviceRate);
    stream.moveTo(kOrigin);
    stream.speaker(true, kOrigin);
    const uint8_t values[] = {0x90, 0xA0, 0xB0, 0xC0};
    for (int i = 0; i < 4; ++i) {
        stream.play(steady(40, values[i]), kOrigin + (i + 1) * kMilli);
    }
    const std::vector<int16_t> heard = renderInPieces(stream, at(kOrigin + 6 * kMilli), 512);
    // The first waited with two others when the fourth came.
    EXPECT_EQ(heard[at(kOrigin + 1500'000)], 0);
    EXPECT_EQ(heard[at(kOrigin + 2500'000)], 2 * 4096);
    EXPECT_EQ(heard[at(kOrigin + 3500'000)], 3 * 4096);
    EXPECT_EQ(heard[at(kOrigin + 4500'000)], 4 * 4096);
}

// The speaker only silences: the block goes on and ends on time.
TEST(HeardStream, WithTheSpeakerOffTheBlockGoesOnUnheard)
{
    HeardStream stream(kDeviceRate);
    stream.moveTo(kOrigin);
    stream.speaker(true, kOrigin);
    stream.play(steady(40, 0x90), kOrigin);
    stream.speaker(false, kOrigin + 1 * kMilli);
    stream.speaker(true, kOrigin + 2 * kMilli);
    const std::vector<int16_t> heard = renderInPieces(stream, at(kOrigin + 6 * kMilli), 64);

    EXPECT_EQ(heard[at(kOrigin + 1 * kMilli) - 1], 4096);
    EXPECT_EQ(silenceFrom(heard, at(kOrigin + 1 * kMilli)), at(kOrigin + 1 * kMilli));
    EXPECT_EQ(heard[at(kOrigin + 4 * kMilli) - 1], 4096);
    EXPECT_EQ(silenceFrom(heard, at(kOrigin + 4 * kMilli)),
              heard.size() - at(kOrigin + 4 * kMilli));
}

// A device that has fallen far behind is moved on: what lies between is
// not heard, and the block carries on from where it has got to by then.
TEST(HeardStream, MovedOnItCarriesOnWhereTheBlockHasGot)
{
    HeardStream stream(kDeviceRate);
    stream.moveTo(kOrigin);
    stream.speaker(true, kOrigin);
    Bytes samples(40);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint8_t>(0x81 + i);
    }
    stream.play(join({soundData(156, 0, samples), terminator()}), kOrigin + 1 * kMilli);
    std::vector<int16_t> heard(at(kOrigin + 2 * kMilli));
    stream.render(heard.data(), static_cast<uint32_t>(heard.size()));

    stream.moveTo(kOrigin + 3 * kMilli);
    EXPECT_EQ(stream.nextSampleNs(), kOrigin + 3 * kMilli);
    std::vector<int16_t> later(at(kOrigin + 3 * kMilli));
    stream.render(later.data(), static_cast<uint32_t>(later.size()));
    EXPECT_EQ(later[0], (0x94 - 0x80) * 256);
    // The block's 40 samples at 10 kHz end 2 ms after the move.
    EXPECT_NE(later[at(kOrigin + 2 * kMilli) - 2], 0);
    EXPECT_EQ(silenceFrom(later, at(kOrigin + 2 * kMilli)),
              later.size() - at(kOrigin + 2 * kMilli));
}

// A change of rate inside a block starts where the last sample at the old
// rate ended; both are heard at their own pace.
TEST(HeardStream, ARateChangeCarriesOnWhereTheSoundBeforeItEnded)
{
    HeardStream stream(kDeviceRate);
    stream.moveTo(kOrigin);
    stream.speaker(true, kOrigin);
    // 10 samples at 10 kHz, then 10 at 5 kHz (time constant 56).
    stream.play(
        join({soundData(156, 0, Bytes(10, 0x90)), soundData(56, 0, Bytes(10, 0xA0)), terminator()}),
        kOrigin);
    const std::vector<int16_t> heard = renderInPieces(stream, at(kOrigin + 5 * kMilli), 100);
    EXPECT_EQ(heard[at(kOrigin + 1 * kMilli) - 1], 4096);
    EXPECT_EQ(heard[at(kOrigin + 1 * kMilli + 200'000)], 8192);
    EXPECT_EQ(heard[at(kOrigin + 3 * kMilli) - 1], 8192);
    EXPECT_EQ(silenceFrom(heard, at(kOrigin + 3 * kMilli)),
              heard.size() - at(kOrigin + 3 * kMilli));
}

} // namespace
