#include "score.h"

#include <limits>
#include <string_view>
#include <vector>

#include "music_rate.h"

namespace music {

namespace {

// Steps are sixteenth notes from the start of the block's first bar.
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
    C3 = 48,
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

template <size_t N> void addLeadLine(Mix& mix, const Note (&notes)[N], int transpose, double level)
{
    for (const Note& note : notes) {
        double gain = kLead * level;
        for (double delay = 0; gain >= kLead * level * kEchoFloor; delay += kEchoSteps) {
            addLead(mix, at(note.step + delay), at(note.length), note.midiNote + transpose, gain);
            gain *= delay == 0 ? kEchoWet : kEchoFeedback;
        }
    }
}

template <size_t N> void addBassLine(Mix& mix, const Note (&notes)[N])
{
    for (const Note& note : notes) {
        // The octaves above the root are plucked a little softer.
        const double gain = note.midiNote >= C3 ? kBass * 0.8 : kBass;
        addBass(mix, at(note.step), at(note.length), note.midiNote, gain);
    }
}

// The drums as a tracker's pattern shows them, one character a step and a
// bar to a string: 'x' a hit, 'o' a soft one, and for the hats 'O' an open
// hat, which the next hat on the channel chokes.
struct DrumBar {
    std::string_view kick;
    std::string_view snare;
    std::string_view hats;
};

double hitGain(char mark)
{
    return mark == 'x' || mark == 'O' ? 1.0 : mark == 'o' ? 0.45 : 0.0;
}

template <size_t N> void addDrums(Mix& mix, const DrumBar (&bars)[N])
{
    struct Hat {
        double step;
        double gain;
        bool open;
    };
    std::vector<Hat> hats;
    for (size_t bar = 0; bar < N; ++bar) {
        for (size_t i = 0; i < 16; ++i) {
            const double step = static_cast<double>(bar * 16 + i);
            if (const double gain = hitGain(bars[bar].kick[i]); gain > 0) {
                addKick(mix, at(step), kKick * gain);
            }
            if (const double gain = hitGain(bars[bar].snare[i]); gain > 0) {
                addSnare(mix, at(step), kSnare * gain);
            }
            if (const double gain = hitGain(bars[bar].hats[i]); gain > 0) {
                hats.push_back({step, kHat * gain, bars[bar].hats[i] == 'O'});
            }
        }
    }
    for (size_t i = 0; i < hats.size(); ++i) {
        const double next = i + 1 < hats.size() ? at(hats[i + 1].step) : kNeverChoked;
        addHat(mix, at(hats[i].step), hats[i].gain, hats[i].open, next);
    }
}

struct Chord {
    double step;
    double length;
    int notes[3];
};

template <size_t N> void addArpeggios(Mix& mix, const Chord (&chords)[N], double level)
{
    for (const Chord& chord : chords) {
        addArpeggio(mix, at(chord.step), at(chord.length), chord.notes, kTickSamples,
                    kArpeggio * level);
    }
}

} // namespace

Mix composeVerse(size_t samples)
{
    Mix mix(samples, 0.0);
    constexpr DrumBar kDrums[] = {
        {"x.....x.x.......", "....x.......x...", "x.xox.x.x.xox.O."},
        {"x.....x.x.x.....", "....x.......x..o", "x.xox.x.x.xox.O."},
        {"x.....x.x.......", "....x.......x...", "x.xox.x.x.xox.O."},
        {"x.....x.x...x...", "....x.....o.xo..", "x.x.x.x.x.x....."},
    };
    addDrums(mix, kDrums);

    // Eighths that jump the octave, and a walk down to the phrase's end.
    constexpr Note kBassLine[] = {
        {0, 1.8, A2},       {2, 1.2, A3},  {4, 1.8, A2},  {6, 1.2, A3},  {8, 1.8, A2},
        {10, 1.2, A3},      {12, 1.8, A2}, {14, 1.2, G3}, {16, 1.8, F2}, {18, 1.2, F3},
        {20, 1.8, F2},      {22, 1.2, F3}, {24, 1.8, F2}, {26, 1.2, F3}, {28, 1.8, F2},
        {30, 1.2, E3},      {32, 1.8, G2}, {34, 1.2, G3}, {36, 1.8, G2}, {38, 1.2, G3},
        {40, 1.8, G2},      {42, 1.2, G3}, {44, 1.8, G2}, {46, 1.2, D3}, {48, 1.8, E2},
        {50, 1.2, E3},      {52, 1.8, E2}, {54, 1.2, E3}, {56, 1.8, D3}, {58, 1.8, B2},
        {60, 2.2, GSharp2},
    };
    addBassLine(mix, kBassLine);

    constexpr Chord kChords[] = {
        {0, 16, {A4, C5, E5}},
        {16, 16, {F4, A4, C5}},
        {32, 16, {G4, B4, D5}},
        {48, 12, {E4, GSharp4, B4}},
    };
    addArpeggios(mix, kChords, 1.0);
    constexpr int kAMinor[4] = {A4, C5, E5, A5};
    addStab(mix, at(0), kAMinor, kStab * 0.5);

    // A question in two bars and its answer in two, which stops on the
    // leading note and leaves the last beat to the drums.
    constexpr Note kMelody[] = {
        {0, 2.5, A5},  {3, 2.5, C6},       {6, 1.7, E6},  {8, 1.7, D6},  {10, 0.9, C6},
        {11, 0.9, B5}, {12, 3.5, C6},      {16, 2.5, A5}, {19, 2.5, C6}, {22, 1.7, E6},
        {24, 1.7, D6}, {26, 1.7, C6},      {28, 3.5, A5}, {32, 2.5, G5}, {35, 2.5, B5},
        {38, 1.7, D6}, {40, 1.7, C6},      {42, 0.9, B5}, {43, 0.9, A5}, {44, 2.5, B5},
        {47, 0.9, G5}, {48, 2.5, GSharp5}, {51, 2.5, B5}, {54, 1.7, E6}, {56, 0.9, D6},
        {57, 0.9, B5}, {58, 3.0, GSharp5},
    };
    addLeadLine(mix, kMelody, 0, 1.0);
    return mix;
}

Mix composeChorus(size_t samples)
{
    Mix mix(samples, 0.0);
    constexpr DrumBar kDrums[] = {
        {"x...x...x...x...", "....x.......x...", "x.O.x.O.x.O.x.O."},
        {"x...x...x...x..o", "....x.......x...", "x.O.x.O.x.O.x.O."},
        {"x...x...x...x...", "....x.......x...", "x.O.x.O.x.O.x.O."},
        {"x...x...x.......", "....x...xoxoxx..", "x.O.x.O.x......."},
    };
    addDrums(mix, kDrums);

    constexpr Note kBassLine[] = {
        {0, 1.8, F2},  {2, 0.9, F2},  {3, 0.9, F3},  {4, 1.8, F2},  {6, 0.9, F2},  {7, 0.9, C3},
        {8, 1.8, F2},  {10, 0.9, F2}, {11, 0.9, F3}, {12, 1.8, F2}, {14, 1.8, E3}, {16, 1.8, G2},
        {18, 0.9, G2}, {19, 0.9, G3}, {20, 1.8, G2}, {22, 0.9, G2}, {23, 0.9, D3}, {24, 1.8, G2},
        {26, 0.9, G2}, {27, 0.9, G3}, {28, 1.8, G2}, {30, 1.8, D3}, {32, 1.8, E2}, {34, 0.9, E2},
        {35, 0.9, E3}, {36, 1.8, E2}, {38, 0.9, E2}, {39, 0.9, B2}, {40, 1.8, E2}, {42, 0.9, E2},
        {43, 0.9, E3}, {44, 1.8, E2}, {46, 1.8, G2}, {48, 1.8, A2}, {50, 0.9, A2}, {51, 0.9, A3},
        {52, 1.8, A2}, {54, 0.9, A2}, {55, 0.9, E3}, {56, 1.8, A2}, {58, 1.8, G2}, {60, 2.4, A2},
    };
    addBassLine(mix, kBassLine);

    constexpr Chord kChords[] = {
        {0, 16, {A4, C5, F5}},
        {16, 16, {B4, D5, G5}},
        {32, 16, {B4, E5, G5}},
        {48, 12, {C5, E5, A5}},
    };
    addArpeggios(mix, kChords, 1.3);
    constexpr int kStabs[4][4] = {
        {F4, A4, C5, F5}, {G4, B4, D5, G5}, {E4, G4, B4, E5}, {E4, A4, C5, E5}};
    for (int bar = 0; bar < 4; ++bar) {
        addStab(mix, at(16 * bar), kStabs[bar], kStab * 0.6);
        if (bar < 3) {
            addStab(mix, at(16 * bar + 10), kStabs[bar], kStab * 0.35);
        }
    }

    // The hook sung out in long notes, doubled an octave down, and home on
    // A with a beat to spare.
    constexpr Note kMelody[] = {
        {0, 5.5, C6},  {6, 1.7, A5},  {8, 1.7, C6},  {10, 1.7, D6}, {12, 3.5, C6},
        {16, 5.5, B5}, {22, 1.7, G5}, {24, 1.7, B5}, {26, 1.7, D6}, {28, 3.5, E6},
        {32, 3.5, E6}, {36, 1.7, D6}, {38, 1.7, B5}, {40, 3.5, G5}, {44, 1.7, B5},
        {46, 1.7, D6}, {48, 2.5, C6}, {51, 0.9, B5}, {52, 7.5, A5},
    };
    addLeadLine(mix, kMelody, 0, 1.0);
    addLeadLine(mix, kMelody, -12, 0.45);
    return mix;
}

Mix composeTurnaround(size_t samples)
{
    Mix mix(samples, 0.0);
    constexpr DrumBar kDrums[] = {
        {"x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.x."},
        {"x.......x.......", "................", "x.x.x.x.O......."},
    };
    addDrums(mix, kDrums);
    // A snare roll that swells into the next bar, and stops a beat short.
    const double roll[][2] = {{20, 0.4},  {22, 0.5},  {24, 0.55},  {25, 0.6},  {26, 0.7},
                              {27, 0.75}, {28, 0.85}, {28.5, 0.9}, {29, 0.95}, {29.5, 1.0}};
    for (const auto& hit : roll) {
        addSnare(mix, at(hit[0]), kSnare * hit[1]);
    }

    constexpr Note kBassLine[] = {
        {0, 1.8, E2},  {2, 0.9, E2},       {3, 0.9, E3},  {4, 1.8, E2},  {6, 0.9, D3},
        {7, 0.9, E3},  {8, 1.8, B2},       {10, 0.9, D3}, {11, 0.9, E3}, {12, 1.8, GSharp2},
        {14, 1.8, B2}, {16, 3.5, E2},      {20, 1.8, E2}, {22, 1.8, B2}, {24, 1.8, D3},
        {26, 1.8, E3}, {28, 1.8, GSharp2},
    };
    addBassLine(mix, kBassLine);

    constexpr Chord kChords[] = {
        {0, 16, {E4, GSharp4, B4}},
        {16, 12, {GSharp4, B4, D5}},
    };
    addArpeggios(mix, kChords, 1.0);
    constexpr int kEDominant[4] = {E4, GSharp4, B4, D5};
    addStab(mix, at(0), kEDominant, kStab);
    addStab(mix, at(6), kEDominant, kStab * 0.6);

    // A call on the dominant, then a run up its chord to a held top note.
    constexpr Note kMelody[] = {
        {0, 1.7, B5},  {2, 1.7, GSharp5},  {4, 3.5, E5},  {8, 1.7, D6},
        {10, 1.7, B5}, {12, 3.5, GSharp5}, {20, 0.9, E5}, {21, 0.9, GSharp5},
        {22, 0.9, B5}, {23, 0.9, D6},      {24, 4.5, E6},
    };
    addLeadLine(mix, kMelody, 0, 1.0);
    return mix;
}

} // namespace music
