/*
 * Moves a block along to a given emulated time, telling a listener what is heard on the way. Each
 * pass of the loop peeks at the playback's next piece, then takes samples, passes a marker or ends
 * the block, so one call may cross several pieces. It returns as soon as the next piece lies
 * beyond the given time.
 */
#include "platform/machine/voice/card_timeline.h"

namespace voice {

void CardTimeline::begin(std::span<const uint8_t> bytes, uint16_t* statusWord, uint64_t atNs)
{
    playback_.begin(bytes, statusWord);
    stretch_.beginAt(atNs);
}

void CardTimeline::advanceTo(uint64_t ns)
{
    CardListener unheard;
    advanceTo(ns, unheard);
}

void CardTimeline::advanceTo(uint64_t ns, CardListener& listener)
{
    while (playback_.playing()) {
        const PlaybackPiece piece = playback_.peek();
        if (piece.kind != PlaybackPiece::Kind::sound) {
            const uint64_t at = stretch_.endNs();
            if (ns < at) {
                return;
            }
            if (piece.kind == PlaybackPiece::Kind::marker) {
                playback_.passMarker();
                continue;
            }
            playback_.finish();
            listener.blockEnded(at);
            return;
        }
        if (piece.rateHz != stretch_.rateHz) {
            stretch_.changeRate(piece.rateHz);
            listener.stretchStarted(stretch_);
        }
        const uint64_t heardByNow = stretch_.heardBy(ns);
        if (heardByNow <= stretch_.heard) {
            return;
        }
        const uint64_t newlyHeard = heardByNow - stretch_.heard;
        const uint32_t count =
            newlyHeard < piece.count ? static_cast<uint32_t>(newlyHeard) : piece.count;
        // The listener reads stretch_.heard as the index of its first sample, so it is told before
        // the count is added.
        listener.heard(stretch_, piece.samples, count);
        stretch_.heard += count;
        playback_.takeSamples(count);
    }
}

} // namespace voice
