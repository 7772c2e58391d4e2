#include "synth.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "music_rate.h"

namespace music {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Harmonics stop short of the Nyquist limit.
constexpr double kHighestPartialHz = 0.45 * kMusicRateHz;

double seconds(double samples)
{
    return samples / kMusicRateHz;
}

// A fixed noise, the same in every run: the drum samples of a tracker are
// the same at every hit too.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    uint32_t state_;
};

// Attack and release ramps that start and end at zero.
double ramp(double t, double attack, double length, double release)
{
    if (t < 0 || t >= length) {
        return 0;
    }
    double gain = 1;
    if (t < attack) {
        gain *= t / attack;
    }
    if (t > length - release) {
        gain *= (length - t) / release;
    }
    return gain;
}

void addAt(Mix& mix, long index, double value)
{
    if (index >= 0 && static_cast<size_t>(index) < mix.size()) {
        mix[static_cast<size_t>(index)] += value;
    }
}

long firstSample(double at)
{
    return std::lround(at);
}

// How long a note sounds, in seconds, and how long it takes to die away at
// its end. A note that would run into the block's rest is cut where the rest
// begins, and dies away over at least kCutRelease before it, so that each
// block ends in a release of its own notes, never in a cut.
struct Held {
    double length;
    double release;
};

constexpr double kCutRelease = 0.03;
// A hat that the next one on its channel silences dies away over this.
constexpr double kChokeRelease = 0.02;

Held heldWithin(const Mix& mix, long start, double length, double release)
{
    const double rest = kRestSeconds * kMusicRateHz;
    const double room =
        seconds(static_cast<double>(mix.size()) - rest - static_cast<double>(start));
    if (length <= room) {
        return {length, release};
    }
    const double cut = room < 0 ? 0 : room;
    return {cut, std::fmin(cut, std::fmax(release, kCutRelease))};
}

long samplesOf(const Held& held)
{
    return std::lround(held.length * kMusicRateHz);
}

} // namespace

double noteHz(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

void addKick(Mix& mix, double at, double gain)
{
    const long start = firstSample(at);
    const Held held = heldWithin(mix, start, 0.32, 0.03);
    double phase = 0;
    for (long i = 0; i < samplesOf(held); ++i) {
        const double t = seconds(static_cast<double>(i));
        const double hz = 46 + 120 * std::exp(-t / 0.028);
        phase += kTwoPi * hz / kMusicRateHz;
        const double body = std::sin(phase) * std::exp(-t / 0.16);
        const double shaped = std::tanh(1.6 * body) / std::tanh(1.6);
        addAt(mix, start + i, gain * shaped * ramp(t, 0.0012, held.length, held.release));
    }
}

void addSnare(Mix& mix, double at, double gain)
{
    const long start = firstSample(at);
    const Held held = heldWithin(mix, start, 0.2, 0.03);
    Noise noise(0x5EED5EEDu);
    double previous = 0;
    double smooth = 0;
    double phase = 0;
    for (long i = 0; i < samplesOf(held); ++i) {
        const double t = seconds(static_cast<double>(i));
        const double white = noise.next();
        // Differenced for brightness, then eased off at the very top.
        const double bright = white - 0.6 * previous;
        previous = white;
        smooth += 0.55 * (bright - smooth);
        const double hz = 175 + 60 * std::exp(-t / 0.015);
        phase += kTwoPi * hz / kMusicRateHz;
        const double tone = std::sin(phase) * std::exp(-t / 0.045);
        const double rattle = smooth * std::exp(-t / 0.065);
        addAt(mix, start + i,
              gain * (0.5 * tone + 0.85 * rattle) * ramp(t, 0.0008, held.length, held.release));
    }
}

void addHat(Mix& mix, double at, double gain, bool open, double chokedAt)
{
    const long start = firstSample(at);
    const double decay = open ? 0.11 : 0.022;
    double length = open ? 0.3 : 0.07;
    double release = 0.01;
    if (chokedAt - at < length * kMusicRateHz) {
        length = seconds(chokedAt - at);
        release = kChokeRelease;
    }
    const Held held = heldWithin(mix, start, length, release);
    Noise noise(open ? 0x0BE4A7u : 0xC105EDu);
    double previous = 0;
    for (long i = 0; i < samplesOf(held); ++i) {
        const double t = seconds(static_cast<double>(i));
        const double white = noise.next();
        const double high = 0.5 * (white - previous);
        previous = white;
        addAt(mix, start + i,
              gain * high * std::exp(-t / decay) * ramp(t, 0.0005, held.length, held.release));
    }
}

// A sawtooth whose upper harmonics die away faster than its body, as a
// low-pass filter with a falling cutoff would leave it.
void addBass(Mix& mix, double at, double length, int midiNote, double gain)
{
    const long start = firstSample(at);
    const double hz = noteHz(midiNote);
    const int partials = static_cast<int>(kHighestPartialHz / hz);
    const Held held = heldWithin(mix, start, seconds(length), 0.012);
    for (long i = 0; i < samplesOf(held); ++i) {
        const double t = seconds(static_cast<double>(i));
        const double phase = kTwoPi * hz * t;
        const double brightness = 0.35 + 0.5 * std::exp(-t / 0.06);
        double value = 0;
        double weight = 1;
        for (int k = 1; k <= partials && weight > 1e-4; ++k) {
            value += weight * std::sin(k * phase) / k;
            weight *= brightness;
        }
        const double body = 0.55 + 0.45 * std::exp(-t / 0.09);
        addAt(mix, start + i, gain * value * body * ramp(t, 0.002, held.length, held.release));
    }
}

// Half square, half saw; the vibrato sets in after the attack, as a player
// would add it to a held note.
void addLead(Mix& mix, double at, double length, int midiNote, double gain)
{
    const long start = firstSample(at);
    const double hz = noteHz(midiNote);
    const Held held = heldWithin(mix, start, seconds(length), 0.025);
    const int partials = static_cast<int>(kHighestPartialHz / (hz * 1.02));
    double phase = 0;
    for (long i = 0; i < samplesOf(held); ++i) {
        const double t = seconds(static_cast<double>(i));
        const double depth = t < 0.09 ? 0 : std::fmin(1.0, (t - 0.09) / 0.12);
        const double cents = 22 * depth * std::sin(kTwoPi * 5.6 * (t - 0.09));
        phase += kTwoPi * hz * std::pow(2.0, cents / 1200) / kMusicRateHz;
        double value = 0;
        for (int k = 1; k <= partials; ++k) {
            const double square = (k % 2 == 1) ? 1.0 / k : 0.0;
            const double saw = 1.0 / k;
            value += (0.6 * square + 0.4 * saw) * std::sin(k * phase);
        }
        const double sustain = 0.7 + 0.3 * std::exp(-t / 0.05);
        addAt(mix, start + i, gain * value * sustain * ramp(t, 0.003, held.length, held.release));
    }
}

void addArpeggio(Mix& mix, double at, double length, const int (&chord)[3], double tickSamples,
                 double gain)
{
    const long start = firstSample(at);
    const Held held = heldWithin(mix, start, seconds(length), 0.03);
    double phase = 0;
    for (long i = 0; i < samplesOf(held); ++i) {
        const double t = seconds(static_cast<double>(i));
        const int note = chord[static_cast<long>(i / tickSamples) % 3];
        const double hz = noteHz(note);
        phase += kTwoPi * hz / kMusicRateHz;
        double value = 0;
        for (int k = 1; k * hz <= kHighestPartialHz && k <= 9; k += 2) {
            value += std::sin(k * phase) / k;
        }
        // Each tracker row strikes the chord anew.
        const double row = seconds(std::fmod(static_cast<double>(i), 6 * tickSamples));
        const double strike = 0.55 + 0.45 * std::exp(-row / 0.04);
        addAt(mix, start + i, gain * value * strike * ramp(t, 0.02, held.length, held.release));
    }
}

void addStab(Mix& mix, double at, const int (&chord)[4], double gain)
{
    const long start = firstSample(at);
    const Held held = heldWithin(mix, start, 0.34, 0.04);
    const double detune[3] = {-0.006, 0.0, 0.0055};
    for (const int note : chord) {
        for (const double spread : detune) {
            const double hz = noteHz(note) * (1 + spread);
            const int partials = static_cast<int>(kHighestPartialHz / hz);
            for (long i = 0; i < samplesOf(held); ++i) {
                const double t = seconds(static_cast<double>(i));
                const double phase = kTwoPi * hz * t;
                const double darkening = std::exp(-t / 0.12);
                double value = 0;
                for (int k = 1; k <= partials; ++k) {
                    value += std::sin(k * phase) / k * std::pow(0.55 + 0.4 * darkening, k - 1);
                }
                addAt(mix, start + i,
                      gain / 3 * value * std::exp(-t / 0.1) *
                          ramp(t, 0.002, held.length, held.release));
            }
        }
    }
}

// A first-order high-pass near 15 Hz.
void blockDc(Mix& mix)
{
    const double pole = std::exp(-kTwoPi * 15.0 / kMusicRateHz);
    double lastIn = 0;
    double lastOut = 0;
    for (double& sample : mix) {
        const double out = sample - lastIn + pole * lastOut;
        lastIn = sample;
        lastOut = out;
        sample = out;
    }
}

} // namespace music
