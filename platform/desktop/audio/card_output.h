// The emulated card as the desktop PCs play it, and the voice output of
// platform/machine/voice/voice_output.h for both: the card on its time line
// by the machine's clock (the status word, and with it the sequencer, runs
// by that alone, so a host without an audio device runs the show exactly as
// one with, its music unheard), the heard stream a device plays from, and
// the lines that say the music goes unheard.
//
// The device hears the card through a HeardStream, in which every block
// starts at the machine time the program started it. The device asks for
// sound from its own thread; each piece it gets stands for a stretch of
// machine time a fixed latency behind the host's clock (piece_timing.h), so
// every join lasts exactly as long as it did for the machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace desktop {

// ---------------------------------------------------------------------------
// What each desktop PC gives: its audio device.

// Opens the host's device, which calls heardStreamStart before it asks for
// its first piece; false, with why in one line, when none answers.
bool audioDeviceOpen(char* because, size_t size);
void audioDeviceClose();
// The host's clock as the machine's follows it (the time paused left out),
// and a sleep until a time of it.
uint64_t audioHostNanoseconds();
void audioSleepUntilHost(uint64_t host);
// A line of the PC's own below the console's text, as the show starts.
void audioSay(const char* line);

// ---------------------------------------------------------------------------
// What the devices get.

// The device plays at this rate, from a stream started afresh.
void heardStreamStart(uint32_t deviceRateHz);
// The device's thread: the next count samples it is to play, through the
// card's output stage.
void heardStreamRender(int16_t* samples, uint32_t count);
// The line at the end when the music went unheard, or nullptr.
const char* unheardMusicNote();

} // namespace desktop
