// Creative's ADPCM against known answers. The sequences below are what an
// independent decoder (sox) makes of the same bytes, so they pin the scale
// of every level, the level's rise and fall, and the 2-bit tail of the
// 2.6-bit packing.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/machine/voice/creative_adpcm.h"

namespace {

using voice::AdpcmPacking;

std::vector<int> decode(AdpcmPacking packing, const std::vector<uint8_t>& bytes)
{
    voice::AdpcmState state = voice::adpcmStart(packing, bytes.at(0));
    std::vector<int> samples{bytes[0]};
    for (size_t i = 1; i < bytes.size(); ++i) {
        uint8_t unpacked[voice::kAdpcmMostSamplesPerByte];
        const int count = voice::adpcmDecodeByte(state, bytes[i], unpacked);
        samples.insert(samples.end(), unpacked, unpacked + count);
    }
    return samples;
}

struct KnownAnswer {
    const char* name;
    AdpcmPacking packing;
    std::vector<uint8_t> bytes; // reference byte first
    std::vector<int> samples;   // the reference sample first
};

void PrintTo(const KnownAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

class AdpcmKnownAnswers : public testing::TestWithParam<KnownAnswer> {};

TEST_P(AdpcmKnownAnswers, MatchTheIndependentDecoder)
{
    EXPECT_EQ(decode(GetParam().packing, GetParam().bytes), GetParam().samples);
}

const std::vector<uint8_t> kMixedCodes{128, 0x12, 0x34, 0x9F, 0x77, 0xF0, 0x0F, 0x55};

INSTANTIATE_TEST_SUITE_P(
    Packings, AdpcmKnownAnswers,
    testing::Values(
        KnownAnswer{"FourBitMixed",
                    AdpcmPacking::fourBit,
                    kMixedCodes,
                    {128, 129, 131, 134, 138, 137, 130, 145, 175, 115, 119, 121, 106, 128, 172}},
        // Full swings up and down climb to the top level and stay there.
        KnownAnswer{"FourBitTopLevel",
                    AdpcmPacking::fourBit,
                    {128, 0x7F, 0x7F, 0x7F},
                    {128, 135, 120, 150, 90, 150, 90}},
        KnownAnswer{"TwoPointSixBitMixed",
                    AdpcmPacking::twoPointSixBit,
                    kMixedCodes,
                    {128, 128, 128, 128, 129, 128, 128, 128, 125, 120, 127,
                     121, 111, 97,  93,  95,  96,  99,  94,  99,  96,  101}},
        // The fifth level steps by 10 per unit of (2m + 1) / 2, not 16.
        KnownAnswer{"TwoPointSixBitTopLevel",
                    AdpcmPacking::twoPointSixBit,
                    {128, 0x7D, 0x7D, 0x7D, 0x7D},
                    {128, 131, 124, 134, 148, 120, 145, 180, 145, 170, 205, 170, 195}},
        KnownAnswer{"TwoBitMixed",
                    AdpcmPacking::twoBit,
                    kMixedCodes,
                    {128, 128, 129, 130, 130, 130, 129, 132, 134, 133, 134, 131, 125, 137, 113,
                     161, 113, 65,  17,  33,  41,  45,  47,  44,  38,  50,  74,  122, 170}},
        KnownAnswer{"TwoBitTopLevel",
                    AdpcmPacking::twoBit,
                    {128, 0x77, 0x77},
                    {128, 129, 126, 132, 120, 144, 96, 144, 96}}),
    [](const testing::TestParamInfo<KnownAnswer>& info) { return info.param.name; });

// The prediction saturates at the DAC's ends and moves on from there.
TEST(AdpcmSaturation, HoldsThePredictionInsideTheEightBitRange)
{
    EXPECT_EQ(decode(AdpcmPacking::fourBit, {250, 0x79}), (std::vector<int>{250, 255, 252}));
    EXPECT_EQ(decode(AdpcmPacking::fourBit, {5, 0xF1}), (std::vector<int>{5, 0, 3}));
    EXPECT_EQ(decode(AdpcmPacking::twoBit, {254, 0x55}),
              (std::vector<int>{254, 255, 255, 255, 255}));
}

// Each stream starts at level 0 from its own reference, whatever came before.
TEST(AdpcmStart, BeginsAtTheReferenceOnTheLowestLevel)
{
    voice::AdpcmState state = voice::adpcmStart(AdpcmPacking::fourBit, 128);
    uint8_t unpacked[voice::kAdpcmMostSamplesPerByte];
    voice::adpcmDecodeByte(state, 0x77, unpacked);
    ASSERT_GT(state.level, 0);
    state = voice::adpcmStart(AdpcmPacking::fourBit, 40);
    voice::adpcmDecodeByte(state, 0x11, unpacked);
    EXPECT_EQ(unpacked[0], 41);
    EXPECT_EQ(unpacked[1], 42);
}

} // namespace
