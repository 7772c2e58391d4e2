// Inside the web PC: how its files reach one another. The page's own
// scripts (site/) call the exported functions of page_calls.cpp and are
// called back through the page_* functions of page_bridge.h.
#pragma once

#include <cstdint>

#include "platform/machine/presenting_schedule.h"

namespace web_pc {

// ---------------------------------------------------------------------------
// The rate the show is presented at (presenting_clock.cpp)

// The page's ?rate=, or the control below the canvas: vga, display or a
// number of Hz, told to the rate's owner (presenting_rate.h).
void presentingChoose(presenting_schedule::RateSetting setting);
presenting_schedule::RateSetting presentingChoice();
// Each animation frame, with its time: a refresh of the screen, for the
// owner to measure its rate by.
void animationFrame(double frameMilliseconds);
// The clock the program's waits end by: the page's, or smooth, one frame
// further at each animation frame from the first.
double presentingMilliseconds();
// True while that clock moves at animation frames; before the first one,
// a smooth show awaits it.
bool presentingByAnimationFrames();
bool presentingAwaitsFirstFrame();
// Where the program's clock must start for emulated time `target` (in ms)
// to be due now, on the presenting clock. Smooth, it is due half a frame
// period before this animation frame's time, not at it: at the screen's own
// rate every later refresh then falls between two frames, where a
// nanosecond's rounding (a 60 Hz refresh lasts 16,666,667 ns, or
// 16,666,666) cannot move it from one frame to the next.
double presentingOriginForDueNow(double target);
// The latest a wait may end and still be caught up, on the page's own clock
// the given time; smooth, a frame period (half a frame is on time).
double presentingLongestLateness(double onThePagesClock);
// How often the presenting clock has started afresh: at the first animation
// frame of a smooth show, and at each switch between the page's clock and
// the smooth one. The program's clock sets its origin anew at its next
// wait, so that the show goes on from where it stands, due at the frame.
uint64_t presentingClockStarts();

// ---------------------------------------------------------------------------
// The clock (emulated_clock.cpp)

// The emulated PC's clock. It stands still while the program computes, like
// the headless PC's, and moves on only when the program waits; a wait ends
// once the presenting clock (the page's own, performance.now(), unless the
// show is smooth) has reached the time waited for. So every refresh of the
// emulated display is seen once, in order, at the rate chosen.
void waitUntil(uint64_t nanoseconds);

// Gives the page a turn (its events, its painting) while the program waits
// for a key. The emulated clock stays where it is.
void yieldWhileWaitingForKey();

// The hand-run clock of the test hook: the program runs without waiting for
// the page's clock until the show has done the given number of frame passes
// (0: until the show starts), and is held there. Holding before power-on's
// program starts is what ?test=1 begins with.
constexpr int64_t kRunFreely = -1;
void runByHandToFrame(int64_t frame);
void runFreely();
// Called at each frame the show reaches (0 at its start, N after pass N):
// holds the program there when it is the frame run to.
void frameReached(uint32_t frame);
// The frame the program is held at, or -1.
int64_t frameHeldAt();
// Holds the program until the test hook lets it run.
void holdAtStart();

// ---------------------------------------------------------------------------
// What the program has done (program_watch.cpp)

// Starts watching: frame passes and refreshes, as the headless PC counts
// them (frame 0 when the show starts, pass N ends at the frame loop's key
// test).
void watchProgram();
uint32_t framePassesDone();
bool showStarted();
// A new refresh began: notes how many passes the last one saw.
void refreshBegan();
// Since the watch began: refreshes in which the show made more than one
// pass, and refreshes with none, counted from the show's start.
uint32_t refreshesWithTwoPasses();
uint32_t refreshesWithoutPass();
uint32_t refreshesSeen();

// ---------------------------------------------------------------------------
// The monitor (monitor.cpp)

// Nothing on the canvas yet: the first paint sends the picture and the
// mirror whatever they show.
void monitorPowerOn();
// A refresh has ended: its picture (the frame buffer and the colours it was
// seen through) becomes the one the canvas shows next.
void graphicsFrameFinished();
// The page's animation frame: paints the latest finished picture, or the
// text screen, if it is not the one already on the canvas.
void paintMonitor(double pageMilliseconds);
// The text screen has changed; its mirror is told at the next paint.
void textScreenChanged();
// A character went to standard output in graphics mode; the mirror shows
// those while the display shows graphics.
void standardOutputWritten(uint8_t character);
// At a stop in graphics mode: what went to standard output there, if
// anything, moves to the text screen, which the display then shows, as a PC
// shows the prompt it goes back to. False when nothing went there.
bool showStandardOutputAsText();
// The frame buffer and the colour table as they stand, to the test hook.
void sendFrameToTest();
// For the test hook: the animation frames in graphics mode that painted no
// new refresh (0), the next one (1), or skipped some (2).
uint32_t paintsThatStepped(int refreshes);

// ---------------------------------------------------------------------------
// Sound (voice_output_web.cpp)

// Hands the sound rendered so far to the page.
void sendSoundToPage();
// True while the program has the card initialised: there is sound to hear.
bool soundOutputOpen();

} // namespace web_pc
