// The intro's frame loop as a PC sees it from outside the program: when
// start-up is done and when each pass of the frame loop ends, from three
// things the program does, by these rules about its shape:
//
// - Start-up is done at the first retrace poll in mode 13h: the frame
//   step's wait is the first thing after the start-up steps that polls it.
// - A pass of the frame loop ends at each key test in mode 13h: between the
//   switch to graphics and shutdown's first readKey the program calls
//   keyPressed nowhere but in the loop's condition.
// - Once a key has been read in mode 13h, shutdown has begun: its key tests
//   are the drain's, not passes.
//
// The headless PC's frame events, the web PC's test hook and the DOS PC's
// CAPTURE.COM all count by this rule, so that their frame N is the same
// picture. frame_loop_watch_tests.cpp checks it against the intro's own
// frame counter; if the loop changes shape, that test says so.
#pragma once

#include <cstdint>

// What a PC sees the program do that tells where it is in its frame loop.
enum class ProgramEvent : uint8_t {
    retracePoll, // inRetrace is called
    keyTest,     // keyPressed is called, before it looks at the buffer
    keyRead,     // readKey is called, before it looks at the buffer
};

// One run's count; a fresh one for every run.
class FramePassRule {
  public:
    enum class Step : uint8_t {
        none,
        showStarts, // start-up is done: the start-up picture is frame 0
        passEnds,   // pass passesDone() has ended: its picture is that frame
    };

    // What the event means, given whether the display is in mode 13h.
    constexpr Step see(ProgramEvent event, bool inMode13h)
    {
        if (!inMode13h) {
            return Step::none;
        }
        switch (event) {
        case ProgramEvent::retracePoll:
            if (showStarted_) {
                return Step::none;
            }
            showStarted_ = true;
            return Step::showStarts;
        case ProgramEvent::keyTest:
            if (shutdownBegun_) {
                return Step::none;
            }
            ++passes_;
            return Step::passEnds;
        case ProgramEvent::keyRead:
            shutdownBegun_ = true;
            return Step::none;
        }
        return Step::none;
    }

    constexpr uint32_t passesDone() const { return passes_; }
    constexpr bool showStarted() const { return showStarted_; }
    constexpr bool shutdownBegun() const { return shutdownBegun_; }

  private:
    uint32_t passes_ = 0;
    bool showStarted_ = false;
    bool shutdownBegun_ = false;
};
