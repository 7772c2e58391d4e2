// The card's output stage passes the music and holds back the mirror images
// of the card's rate, as a fourth-order Butterworth low-pass does: checked
// against that filter's own response, not against the code's arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/desktop/audio/output_low_pass.h"

namespace {

using desktop::OutputLowPass;

constexpr uint32_t kDeviceRateHz = 44100;
constexpr uint32_t kCardRateHz = 10989;

// A Butterworth filter of order 4 made by the bilinear transform with its
// corner pre-warped: the analogue response at the warped frequency.
double expectedGain(double frequencyHz)
{
    const double corner = OutputLowPass::kCornerOfCardRate * kCardRateHz;
    const double warped = std::tan(std::numbers::pi * frequencyHz / kDeviceRateHz) /
                          std::tan(std::numbers::pi * corner / kDeviceRateHz);
    return 1 / std::sqrt(1 + std::pow(warped, 8));
}

// The gain for a steady tone: the filtered second half's loudness against
// the tone's own.
double measuredGain(double frequencyHz)
{
    OutputLowPass filter;
    filter.tune(kDeviceRateHz, kCardRateHz);
    constexpr uint32_t kCount = kDeviceRateHz;
    constexpr double kAmplitude = 16000;
    std::vector<int16_t> samples(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        samples[i] = static_cast<int16_t>(std::lround(
            kAmplitude * std::sin(2 * std::numbers::pi * frequencyHz * i / kDeviceRateHz)));
    }
    filter.run(samples.data(), kCount);
    double sum = 0;
    for (uint32_t i = kCount / 2; i < kCount; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    const double rms = std::sqrt(sum / (kCount / 2));
    return rms / (kAmplitude / std::numbers::sqrt2);
}

TEST(OutputLowPass, PassesTheMusicAndHoldsBackTheImagesAsAButterworthFilterDoes)
{
    // From the bass to the card's half rate, then the images above it.
    for (const double frequencyHz : {110.0, 1000.0, 3000.0, 4615.0, 5494.0, 7000.0, 10000.0}) {
        const double expected = expectedGain(frequencyHz);
        const double measured = measuredGain(frequencyHz);
        // Within 0.1 dB, or within a sample's rounding for tones held far down.
        EXPECT_NEAR(20 * std::log10(measured), 20 * std::log10(expected),
                    expected > 0.01 ? 0.1 : 1.0)
            << frequencyHz << " Hz";
    }
    EXPECT_LT(measuredGain(7000), 0.25) << "the first images must lie well under the music";
}

TEST(OutputLowPass, AHeldValueComesThroughExactly)
{
    OutputLowPass filter;
    filter.tune(kDeviceRateHz, kCardRateHz);
    std::vector<int16_t> samples(4000, -12345);
    filter.run(samples.data(), static_cast<uint32_t>(samples.size()));
    EXPECT_EQ(samples.back(), -12345);
}

TEST(OutputLowPass, TheOvershootOfAFullStepIsHeldInside16Bits)
{
    OutputLowPass filter;
    filter.tune(kDeviceRateHz, kCardRateHz);
    std::vector<int16_t> samples(400, -32768);
    for (size_t i = 200; i < samples.size(); ++i) {
        samples[i] = 32767;
    }
    filter.run(samples.data(), static_cast<uint32_t>(samples.size()));
    // The ringing past full scale would wrap to the other sign.
    for (size_t i = 210; i < samples.size(); ++i) {
        ASSERT_GT(samples[i], 0) << "sample " << i;
    }
    EXPECT_EQ(samples[230], 32767) << "the first overshoot stands at full scale";
}

TEST(OutputLowPass, UntunedItLetsEverySampleThrough)
{
    // Before any block has a rate, the device hears the stream as it is.
    OutputLowPass filter;
    filter.tune(kDeviceRateHz, 0);
    std::vector<int16_t> samples = {0, 32767, -32768, 5, -5, 1234};
    const std::vector<int16_t> before = samples;
    filter.run(samples.data(), static_cast<uint32_t>(samples.size()));
    EXPECT_EQ(samples, before);
}

} // namespace
