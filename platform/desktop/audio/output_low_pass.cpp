// The output stage's two sections, designed by the bilinear transform with
// the corner pre-warped, so the corner lands where it is asked for whatever
// the device's rate.
#include "platform/desktop/audio/output_low_pass.h"

#include <cmath>
#include <numbers>

namespace desktop {

namespace {

// The quality of each section of a fourth-order Butterworth filter:
// 1 / (2 cos(pi/8)) and 1 / (2 cos(3 pi/8)).
constexpr double kSectionQuality[2] = {0.54119610014619698, 1.3065629648763766};

} // namespace

void OutputLowPass::tune(uint32_t deviceRateHz, uint32_t cardRateHz)
{
    if (cardRateHz == 0 || deviceRateHz == 0) {
        return;
    }
    if (deviceRateHz == deviceRateHz_ && cardRateHz == cardRateHz_) {
        return;
    }
    deviceRateHz_ = deviceRateHz;
    cardRateHz_ = cardRateHz;
    // A corner at or above the device's own half rate is no filter at all.
    const double corner = kCornerOfCardRate * cardRateHz;
    const double highest = 0.45 * deviceRateHz;
    const double w0 = 2 * std::numbers::pi * (corner < highest ? corner : highest) / deviceRateHz;
    const double cosine = std::cos(w0);
    for (int i = 0; i < 2; ++i) {
        Section& s = sections_[i];
        const double alpha = std::sin(w0) / (2 * kSectionQuality[i]);
        const double a0 = 1 + alpha;
        s.b0 = (1 - cosine) / 2 / a0;
        s.b1 = (1 - cosine) / a0;
        s.b2 = (1 - cosine) / 2 / a0;
        s.a1 = -2 * cosine / a0;
        s.a2 = (1 - alpha) / a0;
    }
}

double OutputLowPass::Section::step(double in)
{
    // Transposed direct form II: two words of memory a section.
    const double out = b0 * in + z1;
    z1 = b1 * in - a1 * out + z2;
    z2 = b2 * in - a2 * out;
    // In silence the memory dies away into numbers so small that the
    // processor slows down for them; far below one step of a sample, they
    // are nothing.
    if (std::fabs(z1) < 1e-12 && std::fabs(z2) < 1e-12) {
        z1 = 0;
        z2 = 0;
    }
    return out;
}

void OutputLowPass::run(int16_t* samples, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const long value = std::lround(sections_[1].step(sections_[0].step(samples[i])));
        samples[i] = static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
    }
}

} // namespace desktop
