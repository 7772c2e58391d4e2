// The headless view of the voice driver: which calls the program made and
// when, when each block was heard to its end, and the audio as it was heard.
// Tests and intro-capture look through it; the intro's own parts never do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "platform/pc.h"

namespace headless {

// Each record below carries the frame passes done at the moment
// (framePassesDone in headless.h).

// One far call into the voice driver, with the registers it got and the AX
// it gave back.
struct DriverCallRecord {
    uint32_t frame; // the passes done
    uint16_t function;
    uint16_t axIn, cx, dx;
    FarPointer esDi;
    uint16_t axOut;
};
const std::vector<DriverCallRecord>& driverCalls();

// A block's last sample has been heard and the status word went 0: the
// passes done when the machine's clock got there, and the moment the last
// sample ended.
struct BlockEndRecord {
    uint32_t frame; // the passes done
    uint64_t timeNanoseconds;
};
const std::vector<BlockEndRecord>& blockEnds();
// Every block end since power-on, including those let go.
size_t blockEndCount();

// The emulated card and the host's audio.
struct SoundCardSettings {
    uint16_t basePort = 0x220;
    uint8_t irq = 7;
    // False: the host has no audio output, and the card plays unheard.
    bool audioOutputAvailable = true;
    // Nonzero: function 3 reports this AX instead of its own verdict, so a
    // test can give the program any answer (a nonzero high byte and so on).
    uint16_t initResultAx = 0;
};
// Takes effect at once; each power-on puts the default card back, so install
// after headless::powerOn.
void installSoundCard(const SoundCardSettings& settings);

// Everything heard since power-on, mono 16-bit: sample j stands for the
// virtual time j / playedAudioRate(), silence wherever nothing played, and
// the speaker's off times silent too. The rate is that of the first sound
// heard (0 until then); sound at another rate is held onto it sample by
// sample. The status word's ends are exact; the recording is as exact as
// its rate allows.
const std::vector<int16_t>& playedAudio();
uint32_t playedAudioRate();

// A run too long to keep it all takes the records as they come and lets go
// of them. The recording's samples since power-on, those let go included;
// those from sample `first` on (not let go); and letting go of those before
// it, so that playedAudio() holds only the rest.
uint64_t playedAudioLength();
std::span<const int16_t> playedAudioFrom(uint64_t first);
void forgetPlayedAudioBefore(uint64_t first);

// The 44 bytes before a WAV file's samples. Lengths beyond what the header
// can say, or not yet known, are given as the largest it can, which readers
// take as "to the end of the file".
constexpr size_t kWavHeaderBytes = 44;
constexpr uint64_t kWavLengthUnknown = UINT64_MAX;
std::array<uint8_t, kWavHeaderBytes> wavHeader(uint32_t rateHz, uint64_t samples);
// A WAV file has no rate 0: the rate of a recording with nothing heard.
constexpr uint32_t kWavRateOfSilence = 11025;

// The driver log: one line per driver call (frame, function, AX in and
// out) and one per block end (frame, time). The lines of the records held,
// false on a write error; and letting go of them, their counts kept.
bool writeDriverLogLines(std::FILE* file);
void forgetDriverRecords();

} // namespace headless
