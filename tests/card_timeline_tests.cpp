// The card's status word keeps emulated time on every PC, with or
// without an audio device: non-zero until the block's last sample has been
// heard, a marker's value once the sound before it has been. Voice data at
// time constant 156: every sample lasts 100 us.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine/voice/card_timeline.h"
#include "tests/support/voice_data.h"

namespace {

using namespace voicedata;
using voice::CardTimeline;

constexpr uint64_t kStart = 3'000'000'000;
constexpr uint64_t kSampleNs = 100'000;

struct StatusCase {
    const char* name;
    Bytes data;
    // The status word just before and at each moment (from the start).
    std::vector<std::pair<uint64_t, uint16_t>> changes;
};

void PrintTo(const StatusCase& statusCase, std::ostream* out)
{
    *out << statusCase.name;
}

class CardStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(CardStatus, ChangesWhenTheSoundBeforeItHasBeenHeard)
{
    CardTimeline card;
    uint16_t status = 0;
    card.begin(GetParam().data, &status, kStart);
    EXPECT_EQ(status, voice::kStatusPlaying);
    uint16_t before = voice::kStatusPlaying;
    for (const auto& [offset, value] : GetParam().changes) {
        card.advanceTo(kStart + offset - 1);
        EXPECT_EQ(status, before) << "just before " << offset;
        card.advanceTo(kStart + offset);
        EXPECT_EQ(status, value) << "at " << offset;
        before = value;
    }
    EXPECT_FALSE(card.playing());
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CardStatus,
    testing::Values(StatusCase{"OneStretch",
                               join({soundData(156, 0, Bytes(40, 0x90)), terminator()}),
                               {{40 * kSampleNs, 0}}},
                    StatusCase{"MarkerBetweenSounds",
                               join({soundData(156, 0, Bytes(10, 0x90)), marker(0x1234),
                                     soundData(156, 0, Bytes(5, 0x90)), terminator()}),
                               {{10 * kSampleNs, 0x1234}, {15 * kSampleNs, 0}}},
                    // 10 samples at 10 kHz, then 10 at 5 kHz.
                    StatusCase{"RateChange",
                               join({soundData(156, 0, Bytes(10, 0x90)),
                                     soundData(56, 0, Bytes(10, 0x90)), terminator()}),
                               {{30 * kSampleNs, 0}}}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(CardTimeline, AbandonedTheStatusWordStaysAsItStands)
{
    CardTimeline card;
    uint16_t status = 0;
    card.begin(join({soundData(156, 0, Bytes(40, 0x90)), terminator()}), &status, kStart);
    card.advanceTo(kStart + 10 * kSampleNs);
    card.abandon();
    card.advanceTo(kStart + 100 * kSampleNs);
    EXPECT_EQ(status, voice::kStatusPlaying);
    EXPECT_FALSE(card.playing());
}

// What the PCs record from: every sample told once, in order, with the
// stretch it belongs to, and the end at the moment the last one ended,
// however unevenly the clock moves on.
struct HeardLog : voice::CardListener {
    std::vector<int16_t> samples;
    // Each stretch begun: its start and rate.
    std::vector<std::pair<uint64_t, uint32_t>> stretches;
    uint64_t expectedHeard = 0;
    uint64_t endedAt = 0;

    void stretchStarted(const voice::HeardStretch& stretch) override
    {
        stretches.emplace_back(stretch.startNs, stretch.rateHz);
        expectedHeard = 0;
    }
    void heard(const voice::HeardStretch& stretch, const int16_t* heardSamples,
               uint32_t count) override
    {
        EXPECT_EQ(stretch.heard, expectedHeard);
        expectedHeard += count;
        samples.insert(samples.end(), heardSamples, heardSamples + count);
    }
    void blockEnded(uint64_t atNs) override { endedAt = atNs; }
};

class CardHeard : public testing::TestWithParam<uint64_t> {};

TEST_P(CardHeard, TellsEverySampleOnceWithItsStretch)
{
    // Three samples at 10 kHz, two at 20 kHz, one at 10 kHz again.
    CardTimeline card;
    uint16_t status = 0;
    card.begin(join({soundData(156, 0, {0x81, 0x82, 0x83}), soundData(206, 0, {0x84, 0x85}),
                     soundData(156, 0, {0x86}), terminator()}),
               &status, kStart);
    HeardLog log;
    const uint64_t end = kStart + 3 * kSampleNs + 2 * kSampleNs / 2 + kSampleNs;
    for (uint64_t now = kStart; card.playing(); now += GetParam()) {
        ASSERT_LT(now, end + GetParam()) << "still playing";
        card.advanceTo(now, log);
    }
    EXPECT_EQ(log.samples, (std::vector<int16_t>{256, 512, 768, 1024, 1280, 1536}));
    const std::vector<std::pair<uint64_t, uint32_t>> stretches{
        {kStart, 10000}, {kStart + 3 * kSampleNs, 20000}, {kStart + 4 * kSampleNs, 10000}};
    EXPECT_EQ(log.stretches, stretches);
    EXPECT_EQ(log.endedAt, end);
    EXPECT_EQ(status, 0);
}

// Steps of a nanosecond, of a sample's length less a little, and one far
// past the end.
INSTANTIATE_TEST_SUITE_P(Steps, CardHeard, testing::Values(1, kSampleNs - 7, 100 * kSampleNs));

} // namespace
