#include "platform/machine/voice/creative_adpcm.h"

namespace voice {

namespace {

// How one packing scales and adapts. A magnitude m at level l moves the
// prediction by (2m + 1) * scale[l] / 2, so level 0 steps by m itself and
// every level above doubles the step, except the 2.6-bit packing's top level,
// which only goes a quarter further.
struct PackingRules {
    int magnitudeBits;
    int topLevel;
    int raiseFrom; // magnitudes from here up raise the level
    int scale[6];
};

constexpr PackingRules kFourBit{3, 3, 5, {1, 2, 4, 8, 0, 0}};
constexpr PackingRules kThreeBit{2, 4, 3, {1, 2, 4, 8, 10, 0}};
constexpr PackingRules kTwoBit{1, 5, 1, {1, 2, 4, 8, 16, 32}};

const PackingRules& rulesFor(AdpcmPacking packing)
{
    switch (packing) {
    case AdpcmPacking::fourBit:
        return kFourBit;
    case AdpcmPacking::twoPointSixBit:
        return kThreeBit;
    case AdpcmPacking::twoBit:
        break;
    }
    return kTwoBit;
}

uint8_t decodeCode(AdpcmState& state, const PackingRules& rules, unsigned code)
{
    const int magnitude = static_cast<int>(code & ((1u << rules.magnitudeBits) - 1));
    const bool down = (code >> rules.magnitudeBits) != 0;
    const int step = (2 * magnitude + 1) * rules.scale[state.level] / 2;
    int next = state.prediction + (down ? -step : step);
    next = next < 0 ? 0 : next > 255 ? 255 : next;
    state.prediction = static_cast<uint8_t>(next);

    if (magnitude >= rules.raiseFrom) {
        if (state.level < rules.topLevel) {
            ++state.level;
        }
    } else if (magnitude == 0 && state.level > 0) {
        --state.level;
    }
    return state.prediction;
}

} // namespace

AdpcmState adpcmStart(AdpcmPacking packing, uint8_t reference)
{
    return AdpcmState{packing, reference, 0};
}

int adpcmDecodeByte(AdpcmState& state, uint8_t byte, uint8_t* samples)
{
    const PackingRules& rules = rulesFor(state.packing);
    switch (state.packing) {
    case AdpcmPacking::fourBit:
        samples[0] = decodeCode(state, rules, byte >> 4);
        samples[1] = decodeCode(state, rules, byte & 0x0F);
        return 2;
    case AdpcmPacking::twoPointSixBit:
        // The last code has only two bits: sign and the top magnitude bit.
        samples[0] = decodeCode(state, rules, byte >> 5);
        samples[1] = decodeCode(state, rules, (byte >> 2) & 0x07);
        samples[2] = decodeCode(state, rules, (byte & 0x03) << 1);
        return 3;
    case AdpcmPacking::twoBit:
        break;
    }
    for (int i = 0; i < 4; ++i) {
        samples[i] = decodeCode(state, rules, (byte >> (6 - 2 * i)) & 0x03);
    }
    return 4;
}

} // namespace voice
