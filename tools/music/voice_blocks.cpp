/*
 * Appends typed blocks to the caller's byte vector, each a header and its payload, except the
 * terminator, a lone zero byte.
 */
#include "voice_blocks.h"

#include <cstring>

namespace music {

namespace {

// The length must stay below 2^24, as only its low three bytes are written.
void appendHeader(Bytes& out, uint8_t type, uint32_t length)
{
    out.push_back(type);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length >> 16));
}

} // namespace

void appendSoundData(Bytes& out, uint8_t timeConstant, const Bytes& samples)
{
    // Counts the two bytes before the samples too: 100 samples give 102.
    appendHeader(out, 1, static_cast<uint32_t>(samples.size() + 2));
    out.push_back(timeConstant);
    out.push_back(0); // unpacked 8-bit
    out.insert(out.end(), samples.begin(), samples.end());
}

void appendText(Bytes& out, const char* text)
{
    const size_t length = std::strlen(text) + 1;
    appendHeader(out, 5, static_cast<uint32_t>(length));
    out.insert(out.end(), text, text + length);
}

void appendTerminator(Bytes& out)
{
    out.push_back(0);
}

} // namespace music
