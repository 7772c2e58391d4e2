// What the headless PC writes into the recorder that voice_recorder.h shows:
// its voice output the sound heard, its driver-call tap the calls. Only the
// headless PC's own files include this.
#pragma once

#include <cstdint>

#include "platform/headless/voice_recorder.h"
#include "platform/pc.h"

namespace headless::recorder {

// Back to power-on: nothing recorded, the default card.
void reset();

// The machine's driver-call tap: records the call, and gives function 3 the
// answer the installed card was told to give, if any.
void watchDriverCall(const FarCallRegisters& given, uint16_t& axOut);
void noteBlockEnd(uint64_t timeNanoseconds);

// The heard audio: its length in samples since power-on, whether held or
// let go, silence up to a length, and one sample more.
uint64_t audioLength();
void recordSilenceTo(uint64_t length);
void recordSample(int16_t sample);
// Its rate (0 until the first sound is heard).
uint32_t& audioRate();

const SoundCardSettings& card();

} // namespace headless::recorder
