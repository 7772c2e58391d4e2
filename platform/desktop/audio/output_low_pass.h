// The card's output stage: the low-pass filter that stands between a Sound
// Blaster's converter and its output jack, so that the mirror images of the
// card's sample rate stay out of the speakers.
//
// The heard stream joins the card's samples by straight lines at the
// device's rate, which leaves those images 20 to 30 dB under the music, as
// a shimmer above half the card's rate. Two biquad sections make a
// fourth-order Butterworth low-pass whose corner lies just under half the
// rate of the block that sounds; it is tuned again when that rate changes.
// Called on the device's thread only.
#pragma once

#include <cstdint>

namespace desktop {

class OutputLowPass {
  public:
    // The corner as a share of the card's rate: under half of it, where the
    // images begin, and high enough to keep the music's brightness.
    static constexpr double kCornerOfCardRate = 0.42;

    // Sets the corner for a card playing at cardRateHz into a device at
    // deviceRateHz, keeping what the filter holds; a rate of 0 (no block
    // has begun yet) leaves the filter as it is.
    void tune(uint32_t deviceRateHz, uint32_t cardRateHz);

    // Filters samples in place, rounding to the nearest value and holding
    // the result inside 16 bits.
    void run(int16_t* samples, uint32_t count);

  private:
    struct Section {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double step(double in);
    };
    Section sections_[2];
    uint32_t deviceRateHz_ = 0;
    uint32_t cardRateHz_ = 0;
};

} // namespace desktop
