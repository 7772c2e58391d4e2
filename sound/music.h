// The music: three blocks of voice data read from the file "music" when the
// show starts with a card, and played one after another in a fixed, looping
// order whenever the voice driver is idle.
#pragma once

#include <cstdint>

#include "platform/pc.h"

constexpr int kMusicBlockCount = 3;

// The blocks' sizes in bytes, also their order and length in the file, which
// holds them back to back with no header. Each is under 64 KB, so that the
// driver plays it as one block: the verse and the chorus of four bars each
// and the two-bar turnaround.
constexpr uint16_t MusicBlockSizes[kMusicBlockCount] = {65107, 65115, 32547};

// The blocks in memory, each exactly its size; filled by startMusic, read by
// the driver while they play, released by stopMusic.
extern FarPointer MusicBlocks[kMusicBlockCount];

// A count byte and then that many entries, numbered from 1, each a block
// index. Each pass ends with blocks 2, 0 and the next one begins with 2.
constexpr uint8_t PlaySequence[12] = {11, 2, 0, 0, 0, 0, 1, 1, 1, 1, 2, 0};

// The entry started last; 0 before the first block.
extern uint16_t sequencePosition;

// Written only by the voice driver, from its interrupt routine: non-zero
// while a block plays, 0 when the driver is idle. Every access to it, from
// either side, is one indivisible 16-bit read or write.
extern uint16_t voiceStatus;

// At start-up, in every case: no entry started yet.
void resetSequence();

// With a card, after the setup dialogue and still in text mode: the card
// initialised, the speaker on, the status word handed to the driver and all
// three blocks in memory. Stops the program otherwise: "Couldn't initialize
// SoundBlaster, tampio!" and exit code 1 when the card is not ready, the
// runtime-error stop when the file or the memory fails. Nothing plays yet.
void startMusic();

// Once per frame, with a card: starts the next entry's block when the driver
// is idle, else does nothing.
void sequencerTick();

// At shutdown, with a card: speaker off, driver terminated, then the blocks
// released, since the driver reads the playing block until it stops.
void stopMusic();

// Program-start values: nothing started, status word 0, no blocks.
void resetMusic();
