// The intro's frame loop as seen from outside the headless PC: when start-up
// is done and when each pass of the frame loop ends. The PC reports only
// what the machine sees (mode sets, retrace polls, key tests, key reads);
// this watch alone turns them into frames, by these rules about the
// program's shape:
//
// - Start-up is done at the first retrace poll in mode 13h: the frame
//   step's wait is the first thing after the start-up steps that polls it.
// - A pass of the frame loop ends at each key test in mode 13h: between the
//   switch to graphics and shutdown's first readKey the program calls
//   keyPressed nowhere but in the loop's condition.
// - Once a key has been read in mode 13h, shutdown has begun: its key tests
//   are the drain's, not passes.
//
// frame_loop_watch_tests.cpp checks these rules against the intro's own
// frame counter; if the loop changes shape, that test says so.
//
// The watch hears every run from the start (it signs on with the PC before
// main), counts afresh at every run and drops its observers at every
// power-on. It stamps the driver calls and block ends that the PC records
// with the passes done.
#pragma once

#include <cstdint>
#include <functional>

namespace frame_loop {

// Called at the end of every pass of the frame loop, before the loop tests
// for a key, with the number of passes done (1 for the first). Keys typed
// inside it are seen by that very test. Pass nullptr to remove.
void onFramePass(std::function<void(uint32_t passes)> observer);

// Called once when start-up is done, right before the first frame.
void onShowStarts(std::function<void()> observer);

// Passes of the frame loop done so far in this run.
uint32_t passesDone();

} // namespace frame_loop
