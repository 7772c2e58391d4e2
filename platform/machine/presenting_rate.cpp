// The rate's one owner: the choice, the display, and the emulated rate
// they give, under one lock, since a PC's window may tell of its display
// from its own thread while the program's refreshes ask.
#include "platform/machine/presenting_rate.h"

#include <atomic>
#include <mutex>

#include "platform/machine/display_rate_measure.h"
#include "platform/machine/rate_text.h"

namespace presenting_rate {
namespace {

// Guards all the state below but changes, which is atomic so that it can be read without waiting
// here. It is not recursive: code that holds it must use the Held helpers, as displayRate() or
// emulated() would lock it again.
std::mutex lock;
RateSetting chosen{};
DisplayKnown known = DisplayKnown::nothing;
Rate reported = display_rate::kNoRate;
display_rate::Measure measure;
Rate emulatedRate = presenting_schedule::kVgaRate;
std::atomic<uint64_t> changes{0};

// Compares the fields, not the quotient: 60/1 and 120/2 count as different rates.
bool same(Rate a, Rate b)
{
    return a.refreshes == b.refreshes && a.seconds == b.seconds;
}

// Under the lock.
Rate displayRateHeld()
{
    switch (known) {
    case DisplayKnown::measured:
        return measure.measured();
    case DisplayKnown::reported:
        return reported;
    case DisplayKnown::guessed:
        return measure.guessed();
    case DisplayKnown::nothing:
    case DisplayKnown::noReport:
        break;
    }
    return kRateTakenWithoutReport;
}

// A guess does not count as known, though displayRateHeld already returns it.
bool displayKnownHeld()
{
    return known == DisplayKnown::reported || known == DisplayKnown::measured;
}

// Call under the lock after any change to chosen, known, reported or measure, or emulatedRate goes
// stale. The count goes up only when the resulting rate differs.
void followHeld()
{
    const Rate rate = presenting_schedule::emulatedRate(chosen, displayRateHeld());
    if (!same(rate, emulatedRate)) {
        emulatedRate = rate;
        changes.fetch_add(1, std::memory_order_release);
    }
}

} // namespace

void choose(RateSetting setting)
{
    std::lock_guard<std::mutex> held(lock);
    chosen = setting;
    followHeld();
}

RateSetting choice()
{
    std::lock_guard<std::mutex> held(lock);
    return chosen;
}

void displayReported(Rate rate)
{
    std::lock_guard<std::mutex> held(lock);
    reported = rate;
    known = rate.refreshes != 0 ? DisplayKnown::reported : DisplayKnown::noReport;
    // The old display's intervals and measure go too, in step with known, which has just left
    // measured or guessed.
    measure.restart(rate);
    followHeld();
}

void displayRefreshSeen(uint64_t nanoseconds)
{
    std::lock_guard<std::mutex> held(lock);
    if (measure.refreshSeen(nanoseconds)) {
        // A measure outranks both report and guess: a display reported at 60 Hz moves from
        // reported to measured once measured() has a rate.
        known = measure.measured().refreshes != 0 ? DisplayKnown::measured : DisplayKnown::guessed;
        followHeld();
    }
}

Rate displayRate()
{
    std::lock_guard<std::mutex> held(lock);
    return displayRateHeld();
}

DisplayKnown displayKnown()
{
    std::lock_guard<std::mutex> held(lock);
    return known;
}

Rate emulated()
{
    std::lock_guard<std::mutex> held(lock);
    return emulatedRate;
}

uint64_t emulatedChanges()
{
    // The rate is stored before the count goes up, so a caller that sees a new count gets that
    // rate, or a later one, from emulated().
    return changes.load(std::memory_order_acquire);
}

void describeChoice(char* out, size_t size)
{
    std::lock_guard<std::mutex> held(lock);
    rate_text::describeRate(out, size, chosen, displayRateHeld(), displayKnownHeld());
}

void describeShow(char* out, size_t size)
{
    std::lock_guard<std::mutex> held(lock);
    rate_text::describeShow(out, size, chosen, displayRateHeld(), displayKnownHeld());
}

void describeDisplayChoice(char* out, size_t size)
{
    std::lock_guard<std::mutex> held(lock);
    // Before any report or refresh the text is empty; a size of 0 leaves out untouched.
    if (known == DisplayKnown::nothing) {
        if (size > 0) {
            out[0] = '\0';
        }
        return;
    }
    rate_text::describeDisplayChoice(out, size, displayRateHeld(), displayKnownHeld());
}

void reset()
{
    std::lock_guard<std::mutex> held(lock);
    chosen = {};
    known = DisplayKnown::nothing;
    reported = display_rate::kNoRate;
    measure.restart(display_rate::kNoRate);
    // The count of changes is not set back, so a count that a caller kept from before the reset
    // still compares rightly.
    followHeld();
}

} // namespace presenting_rate
