// The card's sound as one recording in emulated time: mono at the rate of
// the first sound heard, silence wherever nothing played, and sound at
// another rate held sample by sample onto that rate. Sample j of the
// recording stands for the time j / rate. The headless PC keeps this
// recording for the tests and lets intro-capture take it as it comes and let
// go of it; the web PC streams it to its page, so both give out the same
// samples.
//
// The caller keeps the recording and its rate; these say where a stretch of
// a block (card_timeline.h) lies in it and which sample goes where.
#pragma once

#include <cstdint>

#include "platform/machine/voice/card_timeline.h"

namespace voice {

// Where a stretch just begun lies in a recording of `recorded` samples: at
// its start's moment, or where the recording ends if that is later. The
// recording's rate is the first stretch's, so the caller sets it first.
constexpr uint64_t firstRecordedOf(const HeardStretch& stretch, uint32_t recordingRateHz,
                                   uint64_t recorded)
{
    const uint64_t first = mulDiv(stretch.startNs, recordingRateHz, kNanosecondsPerSecond);
    return first > recorded ? first : recorded;
}

// The stretch, which lies in the recording from firstRecorded, has just had
// samples [stretch.heard, stretch.heard + count) heard: puts each recording
// sample from `recorded` to where the last of them ends, the sample it holds
// or silence if not audible. put adds one sample to the recording.
template <typename Put>
void recordHeld(const HeardStretch& stretch, uint64_t firstRecorded, uint32_t recordingRateHz,
                const int16_t* samples, uint32_t count, bool audible, uint64_t recorded, Put put)
{
    const uint64_t from = stretch.heard;
    const uint64_t end = firstRecorded + mulDivUp(from + count, recordingRateHz, stretch.rateHz);
    for (uint64_t j = recorded; j < end; ++j) {
        const uint64_t k = mulDiv(j - firstRecorded, stretch.rateHz, recordingRateHz);
        const uint64_t index = k < from ? 0 : k - from >= count ? count - 1 : k - from;
        put(audible ? samples[index] : int16_t{0});
    }
}

} // namespace voice
