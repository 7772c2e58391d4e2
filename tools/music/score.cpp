#include "score.h"

#include <limits>

#include "music_rate.h"

namespace music {

namespace {

// Steps are sixteenth notes from the start of the block's bar.
double at(double step)
{
    return step * kStepSamples;
}

struct Note {
    double step;
    double length; // in steps
    int midiNote;
};

// Notes, by MIDI number.
enum : int {
    E2 = 40,
    F2 = 41,
    G2 = 43,
    GSharp2 = 44,
    A2 = 45,
    B2 = 47,
    D3 = 50,
    E3 = 52,
    F3 = 53,
    G3 = 55,
    A3 = 57,
    E4 = 64,
    F4 = 65,
    G4 = 67,
    GSharp4 = 68,
    A4 = 69,
    B4 = 71,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    F5 = 77,
    G5 = 79,
    GSharp5 = 80,
    A5 = 81,
    B5 = 83,
    C6 = 84,
    D6 = 86,
    E6 = 88,
};

constexpr double kKick = 0.95;
constexpr double kSnare = 0.8;
constexpr double kHat = 0.42;
constexpr double kBass = 0.42;
constexpr double kLead = 0.3;
constexpr double kArpeggio = 0.07;
constexpr double kStab = 0.3;

// A hat that no other on its channel follows.
constexpr double kNeverChoked = std::numeric_limits<double>::infinity();

// The lead's echo, written out as a tracker musician writes it: every note
// again a dotted eighth later, and again, each time softer, until it lies
// 40 dB under the note. A repeat that would run into the block's rest is
// cut before it like any note, so no echo runs over the join.
constexpr double kEchoSteps = 3;
constexpr double kEchoFeedback = 0.3;
constexpr double kEchoWet = 0.38;
constexpr double kEchoFloor = 0.01;

void addLeadLine(Mix& mix, const Note* notes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        double gain = kLead;
        for (double delay = 0; gain >= kLead * kEchoFloor; delay += kEchoSteps) {
            addLead(mix, at(notes[i].step + delay), at(notes[i].length), notes[i].midiNote, gain);
            gain *= delay == 0 ? kEchoWet : kEchoFeedback;
        }
    }
}

// The octave-jumping bass of a four-step group on one root.
void addBassGroup(Mix& mix, double step, int root)
{
    addBass(mix, at(step), at(0.9), root, kBass);
    addBass(mix, at(step + 1), at(0.6), root + 12, kBass * 0.8);
    addBass(mix, at(step + 2), at(0.9), root, kBass);
    addBass(mix, at(step + 3), at(0.6), root + 12, kBass * 0.8);
}

// Hats on every step, the off-beat sixteenths softer, each silencing the
// one before.
void addHats(Mix& mix, int steps, double openAt)
{
    for (int step = 0; step < steps; ++step) {
        const double next = step + 1 < steps ? at(step + 1) : kNeverChoked;
        if (step == openAt) {
            addHat(mix, at(step), kHat, true, next);
        } else {
            addHat(mix, at(step), step % 2 == 0 ? kHat : kHat * 0.45, false, next);
        }
    }
}

} // namespace

Mix composeMainPhrase(size_t samples)
{
    Mix mix(samples, 0.0);
    for (const double step : {0.0, 6.0, 8.0, 11.0}) {
        addKick(mix, at(step), kKick);
    }
    addSnare(mix, at(4), kSnare);
    addSnare(mix, at(12), kSnare);
    addHats(mix, 16, 14);

    addBassGroup(mix, 0, A2);
    addBassGroup(mix, 4, A2);
    addBassGroup(mix, 8, G2);
    addBassGroup(mix, 12, E2);

    constexpr int kAMinor[3] = {A4, C5, E5};
    addArpeggio(mix, at(0), at(15.5), kAMinor, kTickSamples, kArpeggio);

    constexpr Note kHook[] = {
        {0, 1.5, A5}, {2, 1, C6},  {3, 1, B5},  {4, 2, A5},  {6, 1.7, E5},  {8, 1.5, G5},
        {10, 1, A5},  {11, 1, B5}, {12, 1, C6}, {13, 1, B5}, {14, 1.4, G5},
    };
    addLeadLine(mix, kHook, sizeof kHook / sizeof kHook[0]);
    return mix;
}

Mix composeAnswer(size_t samples)
{
    Mix mix(samples, 0.0);
    for (const double step : {0.0, 6.0, 8.0, 10.0, 11.0}) {
        addKick(mix, at(step), kKick);
    }
    addSnare(mix, at(4), kSnare);
    addSnare(mix, at(12), kSnare);
    addSnare(mix, at(15), kSnare * 0.4);
    addHats(mix, 16, 6);
    addHat(mix, at(14), kHat, true, at(15));

    addBassGroup(mix, 0, F2);
    addBassGroup(mix, 4, F2);
    addBassGroup(mix, 8, G2);
    addBassGroup(mix, 12, G2);

    constexpr int kFMajor[3] = {F4, A4, C5};
    constexpr int kGMajor[3] = {G4, B4, D5};
    addArpeggio(mix, at(0), at(8), kFMajor, kTickSamples, kArpeggio);
    addArpeggio(mix, at(8), at(7.5), kGMajor, kTickSamples, kArpeggio);
    constexpr int kFStab[4] = {F4, A4, C5, F5};
    addStab(mix, at(0), kFStab, kStab * 0.6);

    constexpr Note kAnswer[] = {
        {0, 1.5, A5}, {2, 1, C6},  {3, 1, A5},  {4, 2, F5},  {6, 1.7, C6},  {8, 1.5, B5},
        {10, 1, D6},  {11, 1, C6}, {12, 1, B5}, {13, 1, G5}, {14, 1.4, B5},
    };
    addLeadLine(mix, kAnswer, sizeof kAnswer / sizeof kAnswer[0]);
    return mix;
}

Mix composeTurnaround(size_t samples)
{
    Mix mix(samples, 0.0);
    addKick(mix, at(0), kKick);
    addKick(mix, at(3), kKick * 0.8);
    // A snare roll that swells into the next bar.
    const double roll[][2] = {{4, 0.5}, {5, 0.6}, {6, 0.7}, {6.5, 0.8}, {7, 0.9}, {7.5, 1.0}};
    for (const auto& hit : roll) {
        addSnare(mix, at(hit[0]), kSnare * hit[1]);
    }
    addHat(mix, at(0), kHat, false, at(2));
    addHat(mix, at(2), kHat, true, kNeverChoked);

    addBass(mix, at(0), at(1.8), E2, kBass);
    addBass(mix, at(2), at(0.9), E3, kBass * 0.8);
    addBass(mix, at(3), at(0.9), D3, kBass * 0.8);
    addBass(mix, at(4), at(1.8), B2, kBass);
    addBass(mix, at(6), at(1.5), GSharp2, kBass);

    constexpr int kEDominant[4] = {E4, GSharp4, B4, D5};
    addStab(mix, at(0), kEDominant, kStab);

    // A run up the dominant chord to a held top note.
    constexpr Note kRun[] = {
        {0, 0.5, E5}, {0.5, 0.5, GSharp5}, {1, 0.5, B5}, {1.5, 0.5, D6}, {2, 2, E6},
    };
    addLeadLine(mix, kRun, sizeof kRun / sizeof kRun[0]);
    return mix;
}

} // namespace music
