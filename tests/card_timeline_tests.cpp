// The card's status word keeps emulated time on every PC, with or
// without an audio device: non-zero until the block's last sample has been
// heard, a marker's value once the sound before it has been. Voice data at
// time constant 156: every sample lasts 100 us.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/voice/card_timeline.h"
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

} // namespace
