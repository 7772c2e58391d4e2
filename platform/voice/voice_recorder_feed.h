// What the headless PC's voice output writes into the recorder that
// voice_recorder.h shows. Only platform/headless/voice_output_headless.cpp
// includes this.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/voice/voice_recorder.h"

namespace voice::recorder {

// Back to power-on: nothing recorded, the default card.
void reset();

void noteCall(const headless::DriverCallRecord& call);
void noteBlockEnd(const headless::BlockEndRecord& end);

// The heard audio and its rate (0 until the first sound is heard).
std::vector<int16_t>& audio();
uint32_t& audioRate();

const headless::SoundCardSettings& card();

} // namespace voice::recorder
