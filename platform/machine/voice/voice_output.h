// Where the voice driver's sound goes: the sound card and the host's audio
// behind it. Each machine has one output, chosen at link time like the rest
// of the machine (platform/headless/voice_output_headless.cpp renders in
// virtual time; platform/real/audio/voice_output_sdl.cpp plays on the host's
// audio device).
//
// The driver calls these from the program's thread only, inside a far call or
// from serviceInterrupts.
#pragma once

#include <cstdint>
#include <span>

#include "platform/pc.h"

namespace voice {

// The card the machine has: the base port and IRQ at which function 3 finds
// it.
struct EmulatedCard {
    uint16_t basePort;
    uint16_t irq;
};
EmulatedCard outputCard();

// Opens the card's output (function 3): the host's audio output where there
// is one. Without one the card plays all the same, unheard.
void outputOpen();

// Stops any block and closes the output (function 9, or a second function 3).
void outputClose();

// The card's speaker: off, the block plays on unheard.
void outputSpeaker(bool on);

// Starts a block (its bytes, copied from memory), replacing the one that
// plays. The status word, which may be null, is non-zero from now until the
// block's last sample has been heard.
void outputPlay(std::span<const uint8_t> bytes, uint16_t* statusWord);

// The machine's clock has moved on.
void outputService();

// Back to power-on state: closed, nothing playing.
void outputPowerOn();

} // namespace voice
