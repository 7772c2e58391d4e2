/*
 * Walks a block's pieces up to a given machine time, so that a marker or the end takes effect only
 * after the sound before it. begin opens a stretch, a run of samples at one rate, and advanceTo
 * takes the samples whose time has come, piece by piece. Times are worked out from the stretch's
 * start, so rounding does not build up from call to call.
 */
#include "platform/real/audio/card_timeline.h"

namespace real_pc {

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

uint64_t mulDiv(uint64_t value, uint64_t multiplier, uint64_t divisor)
{
    return static_cast<uint64_t>(static_cast<unsigned __int128>(value) * multiplier / divisor);
}

// Rounded up so that mulDiv, which rounds down, agrees at the moment given: one sample at 11,000
// Hz ends at 90,910 ns, while at 90,909 ns mulDiv still counts 0.
uint64_t mulDivUp(uint64_t value, uint64_t multiplier, uint64_t divisor)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(value) * multiplier;
    return static_cast<uint64_t>((product + divisor - 1) / divisor);
}

} // namespace

void CardTimeline::begin(std::span<const uint8_t> bytes, uint16_t* statusWord, uint64_t atNs)
{
    playback_.begin(bytes, statusWord);
    stretchStartNs_ = atNs;
    stretchRateHz_ = 0;
    stretchHeard_ = 0;
}

uint64_t CardTimeline::heardUntil() const
{
    if (stretchRateHz_ == 0) {
        return stretchStartNs_;
    }
    return stretchStartNs_ + mulDivUp(stretchHeard_, kNanosecondsPerSecond, stretchRateHz_);
}

void CardTimeline::advanceTo(uint64_t ns)
{
    while (playback_.playing()) {
        const voice::PlaybackPiece piece = playback_.peek();
        if (piece.kind != voice::PlaybackPiece::Kind::sound) {
            if (ns < heardUntil()) {
                return;
            }
            if (piece.kind == voice::PlaybackPiece::Kind::marker) {
                playback_.passMarker();
                continue;
            }
            playback_.finish();
            return;
        }
        if (piece.rateHz != stretchRateHz_) {
            // Must come before the two lines below, since heardUntil reads the old rate and count.
            stretchStartNs_ = heardUntil();
            stretchRateHz_ = piece.rateHz;
            stretchHeard_ = 0;
        }
        const uint64_t heardByNow =
            ns < stretchStartNs_
                ? 0
                : mulDiv(ns - stretchStartNs_, stretchRateHz_, kNanosecondsPerSecond);
        if (heardByNow <= stretchHeard_) {
            return;
        }
        const uint64_t newlyHeard = heardByNow - stretchHeard_;
        const uint32_t count =
            newlyHeard < piece.count ? static_cast<uint32_t>(newlyHeard) : piece.count;
        stretchHeard_ += count;
        playback_.takeSamples(count);
    }
}

} // namespace real_pc
