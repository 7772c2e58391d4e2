// The instruments of the tune, drawn sample by sample at the music's rate:
// a tracker's drum samples, a plucked bass, a pulse lead with vibrato and
// echo, a chord arpeggio and a chord stab. Every voice starts from silence
// and adds itself into a mix of floating-point samples (1.0 is full scale).
// Oscillators are built from their harmonics below the Nyquist limit, so no
// voice aliases.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

using Mix = std::vector<double>;

double noteHz(int midiNote);

void addKick(Mix& mix, double at, double gain);
void addSnare(Mix& mix, double at, double gain);
void addHat(Mix& mix, double at, double gain, bool open);
void addBass(Mix& mix, double at, double length, int midiNote, double gain);
void addLead(Mix& mix, double at, double length, int midiNote, double gain);
// The tracker's arpeggio: the chord's notes in turn, one a tick.
void addArpeggio(Mix& mix, double at, double length, const int (&chord)[3], double tickSamples,
                 double gain);
void addStab(Mix& mix, double at, const int (&chord)[4], double gain);

// Feedback echo, as the lead's channel had it on the mixing desk.
void addEcho(Mix& track, double delaySamples, double feedback, double wet);

// Removes what little DC the voices leave, from the first sample on.
void blockDc(Mix& mix);

} // namespace music
