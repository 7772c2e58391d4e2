// The web PC's clock: emulated time that moves only when the program waits,
// each wait ending when the page's clock has caught up with it.
//
// Emulated time t is due at the page time origin + t, by the presenting
// clock (presenting_clock.cpp): the page's own, or one that moves by
// animation frames when the show is smooth. A wait that ends late,
// because the browser was busy or the tab hidden, is not made up with a
// burst of frames: once it is more than 100 ms (seven refreshes) late, the
// origin moves so that the wait ends now, and the show carries on from
// where it stood. Shorter stalls are caught up, which keeps the show and
// its sound in time with the page. Smooth, where every refresh is to be
// shown, a wait a whole frame late moves the origin: a refresh caught up
// would be one never shown. While the page is hidden nothing is due at all.
#include <emscripten.h>

#include <cmath>
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

constexpr double kNanosecondsPerMillisecond = 1e6;
// Seven refreshes: a later wake-up is a stall, not lateness to catch up.
constexpr double kLongestCaughtUpLatenessMilliseconds = 100.0;
constexpr int kHiddenPageNapMilliseconds = 100;
constexpr int kKeyWaitNapMilliseconds = 10;
constexpr int kHeldNapMilliseconds = 5;

uint64_t clockNanoseconds = 0;
double originMilliseconds = 0;
bool originSet = false;
uint64_t originClockStarts = 0;

// The test hook's hand-run clock: kRunFreely, or the frame to run to.
int64_t handRunTarget = web_pc::kRunFreely;
bool heldAtStart = false;
bool held = false;
int64_t heldFrame = -1;

void waitForPage(uint64_t nanoseconds)
{
    const double target = static_cast<double>(nanoseconds) / kNanosecondsPerMillisecond;
    for (;;) {
        // Smooth, nothing is due before the first animation frame: the
        // clock starts at a frame, not between two.
        if (web_pc::presentingAwaitsFirstFrame()) {
            web_pc::pageWaitForAnimationFrame();
            continue;
        }
        // Also while waiting: the clock may start afresh meanwhile.
        if (!originSet || originClockStarts != web_pc::presentingClockStarts()) {
            originSet = true;
            originClockStarts = web_pc::presentingClockStarts();
            originMilliseconds = web_pc::presentingOriginForDueNow(target);
        }
        const double now = web_pc::presentingMilliseconds();
        if (web_pc::pageHidden()) {
            emscripten_sleep(kHiddenPageNapMilliseconds);
            continue;
        }
        const double due = originMilliseconds + target;
        if (now >= due) {
            if (now - due >
                web_pc::presentingLongestLateness(kLongestCaughtUpLatenessMilliseconds)) {
                originMilliseconds = web_pc::presentingOriginForDueNow(target);
            }
            return;
        }
        // Smooth, the clock moves only at animation frames: the program
        // goes on right after the next one, not at a timer's whim.
        if (web_pc::presentingByAnimationFrames()) {
            web_pc::pageWaitForAnimationFrame();
        } else {
            emscripten_sleep(static_cast<unsigned>(std::ceil(due - now)));
        }
    }
}

// The Pause key holds the emulated clock while the page's runs on, so the
// origin moves on by the time paused: the show goes on from where it stood.
void waitOutPause()
{
    if (!machine::keyboardPaused()) {
        return;
    }
    const double since = web_pc::pageMilliseconds();
    while (machine::keyboardPaused()) {
        emscripten_sleep(kHeldNapMilliseconds);
    }
    originMilliseconds += web_pc::pageMilliseconds() - since;
}

bool frameIsTarget(uint32_t frame)
{
    return handRunTarget != web_pc::kRunFreely && static_cast<int64_t>(frame) >= handRunTarget;
}

void waitWhileHeld()
{
    while (heldAtStart || held) {
        web_pc::sendSoundToPage();
        emscripten_sleep(kHeldNapMilliseconds);
    }
}

} // namespace

namespace web_pc {

void waitUntil(uint64_t nanoseconds)
{
    if (nanoseconds <= clockNanoseconds) {
        return;
    }
    sendSoundToPage();
    waitOutPause();
    if (handRunTarget == kRunFreely && !heldAtStart) {
        waitForPage(nanoseconds);
    }
    clockNanoseconds = nanoseconds;
}

void yieldWhileWaitingForKey()
{
    sendSoundToPage();
    emscripten_sleep(kKeyWaitNapMilliseconds);
}

void runByHandToFrame(int64_t frame)
{
    handRunTarget = frame;
    heldAtStart = false;
    // Running on from the frame the program is held at.
    held = false;
}

void runFreely()
{
    handRunTarget = kRunFreely;
    heldAtStart = false;
    held = false;
    // Real time starts from here: what ran by hand is not made up.
    originSet = false;
}

void frameReached(uint32_t frame)
{
    held = frameIsTarget(frame);
    heldFrame = held ? frame : -1;
    waitWhileHeld();
    heldFrame = -1;
}

int64_t frameHeldAt()
{
    return heldFrame;
}

void holdAtStart()
{
    heldAtStart = true;
    waitWhileHeld();
}

} // namespace web_pc

namespace machine {

uint64_t nowNanoseconds()
{
    return clockNanoseconds;
}

void sleepUntilNanoseconds(uint64_t time)
{
    web_pc::waitUntil(time);
}

} // namespace machine
