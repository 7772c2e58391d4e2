// The instruments of the tune, drawn sample by sample at the music's rate:
// a tracker's drum samples, a plucked bass, a pulse lead with vibrato, a
// chord arpeggio and a chord stab. Every voice starts from silence and adds
// itself into a mix of floating-point samples (1.0 is full scale), which is
// one block's sound. Oscillators are built from their harmonics below the
// Nyquist limit, so no voice aliases.
//
// The sequencer leaves a gap of silence after every block, so a block ends
// as a phrase ends: every voice has died away over its own release before
// the block's last kRestSeconds, and a note that would run on into them is
// cut before them with a release of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

using Mix = std::vector<double>;

constexpr double kRestSeconds = 0.010;

double noteHz(int midiNote);

void addKick(Mix& mix, double at, double gain);
void addSnare(Mix& mix, double at, double gain);
// The next hat on the channel, at chokedAt, silences this one.
void addHat(Mix& mix, double at, double gain, bool open, double chokedAt);
void addBass(Mix& mix, double at, double length, int midiNote, double gain);
void addLead(Mix& mix, double at, double length, int midiNote, double gain);
// The tracker's arpeggio: the chord's notes in turn, one a tick.
void addArpeggio(Mix& mix, double at, double length, const int (&chord)[3], double tickSamples,
                 double gain);
void addStab(Mix& mix, double at, const int (&chord)[4], double gain);

// Removes what little DC the voices leave, from the first sample on.
void blockDc(Mix& mix);

} // namespace music
