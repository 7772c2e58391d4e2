/*
 * Turns timed changes (a block to play, the speaker on or off) into samples at the device's rate.
 * play and speaker append to one queue held in time order; for each output sample, render works
 * out its time, applies the changes due by then and asks valueAt for the level there. A block is
 * loaded into a player when it is scheduled, but becomes the current one only when its change is
 * applied.
 */
#include "platform/desktop/audio/heard_stream.h"

namespace desktop {

using voice::kNanosecondsPerSecond;

// The rate must not be 0: timeOfSample divides by it.
HeardStream::HeardStream(uint32_t deviceRateHz) : deviceRateHz_(deviceRateHz) {}

// Worked out afresh from the index, so rounding never adds up. At 48000 Hz, sample 48001 gives one
// second plus 1 * 1000000000 / 48000 = 20833 ns after the origin.
uint64_t HeardStream::timeOfSample(uint64_t index) const
{
    // In two parts, so that no run is long enough to overflow.
    return originNs_ + index / deviceRateHz_ * kNanosecondsPerSecond +
           index % deviceRateHz_ * kNanosecondsPerSecond / deviceRateHz_;
}

// Leaves the queue and the current block alone; the next valueAt takes the samples passed over.
void HeardStream::moveTo(uint64_t ns)
{
    originNs_ = ns;
    index_ = 0;
    placed_ = true;
}

// A player is taken while it sounds or while a queued play names it; -1 when none is left.
int HeardStream::freePlayer() const
{
    for (int player = 0; player < kPlayers; ++player) {
        bool taken = player == current_;
        for (int i = 0; i < scheduledCount_ && !taken; ++i) {
            taken = scheduled_[i].change == Change::play && scheduled_[i].player == player;
        }
        if (!taken) {
            return player;
        }
    }
    return -1;
}

void HeardStream::dropScheduled(int at)
{
    for (int i = at + 1; i < scheduledCount_; ++i) {
        scheduled_[i - 1] = scheduled_[i];
    }
    --scheduledCount_;
}

void HeardStream::schedule(const Scheduled& change)
{
    if (scheduledCount_ == kMostScheduled) {
        // Sixteen changes within the device's latency: the oldest takes
        // effect where the stream stands.
        apply(scheduled_[0]);
        dropScheduled(0);
    }
    scheduled_[scheduledCount_++] = change;
}

void HeardStream::play(std::span<const uint8_t> bytes, uint64_t atNs)
{
    int player = freePlayer();
    if (player < 0) {
        // Every player holds a block still to be heard: the oldest waiting
        // one gives way and is never heard.
        for (int i = 0; i < scheduledCount_; ++i) {
            if (scheduled_[i].change == Change::play) {
                player = scheduled_[i].player;
                dropScheduled(i);
                break;
            }
        }
    }
    if (player < 0) {
        return;
    }
    // Loading now disturbs nothing heard, as the player is neither current nor queued.
    players_[player].begin(bytes, nullptr);
    schedule(Scheduled{atNs, Change::play, static_cast<uint8_t>(player)});
}

void HeardStream::speaker(bool on, uint64_t atNs)
{
    schedule(Scheduled{atNs, on ? Change::speakerOn : Change::speakerOff, 0});
}

void HeardStream::apply(const Scheduled& change)
{
    switch (change.change) {
    case Change::play:
        if (current_ >= 0) {
            players_[current_].abandon();
        }
        // lastReached_ stays as it was, so the new block's first line starts from the old level
        // without a jump.
        current_ = change.player;
        stretch_.beginAt(change.atNs);
        break;
    case Change::speakerOn:
        speakerOn_ = true;
        break;
    case Change::speakerOff:
        speakerOn_ = false;
        break;
    }
}

void HeardStream::applyDue(uint64_t ns)
{
    int due = 0;
    // Stopping at the first later change relies on the queue's time order.
    while (due < scheduledCount_ && scheduled_[due].atNs <= ns) {
        apply(scheduled_[due]);
        ++due;
    }
    if (due > 0) {
        for (int i = due; i < scheduledCount_; ++i) {
            scheduled_[i - due] = scheduled_[i];
        }
        scheduledCount_ -= due;
    }
}

int16_t HeardStream::valueAt(uint64_t ns)
{
    while (current_ >= 0) {
        voice::Playback& block = players_[current_];
        const voice::PlaybackPiece piece = block.peek();
        if (piece.kind == voice::PlaybackPiece::Kind::marker) {
            block.passMarker();
            continue;
        }
        if (piece.kind == voice::PlaybackPiece::Kind::end) {
            // The last sample holds until its time is over; only then does the level fall to 0.
            if (ns < stretch_.endNs()) {
                return lastReached_;
            }
            block.finish();
            current_ = -1;
            lastReached_ = 0;
            break;
        }
        if (piece.rateHz != stretch_.rateHz) {
            stretch_.changeRate(piece.rateHz);
        }
        // A play applied early from a full queue can start after ns; the old level holds until
        // then.
        if (ns < stretch_.startNs) {
            return lastReached_;
        }
        // Seconds times the rate: the samples reached and how far the next
        // one has come.
        const double position = static_cast<double>(ns - stretch_.startNs) *
                                static_cast<double>(stretch_.rateHz) / kNanosecondsPerSecond;
        // At 10000 Hz, 250000 ns after the start gives position 2.5: two samples reached, and a
        // fraction of 32768 towards the third.
        const auto reached = static_cast<uint64_t>(position);
        if (reached > stretch_.heard) {
            const uint64_t newly = reached - stretch_.heard;
            // A piece may hold fewer samples than are due; the loop then goes on with the next
            // piece.
            const uint32_t count = newly < piece.count ? static_cast<uint32_t>(newly) : piece.count;
            if (count > 0) {
                lastReached_ = piece.samples[count - 1];
            }
            stretch_.heard += count;
            block.takeSamples(count);
            continue;
        }
        const auto fraction =
            static_cast<int32_t>((position - static_cast<double>(reached)) * 65536);
        const int32_t step = piece.samples[0] - lastReached_;
        return static_cast<int16_t>(lastReached_ + step * fraction / 65536);
    }
    return 0;
}

void HeardStream::render(int16_t* samples, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t ns = timeOfSample(index_);
        if (scheduledCount_ > 0) {
            applyDue(ns);
        }
        // Called even with the speaker off, so a muted block still moves on in time.
        const int16_t value = valueAt(ns);
        samples[i] = speakerOn_ ? value : 0;
        ++index_;
    }
}

} // namespace desktop
