// What the headless PC tells its frame events (frame_loop_watch.cpp). Only
// the headless PC's own files include this.
#pragma once

#include "platform/frame_pass_rule.h"

namespace headless::frame_loop {

// Drops the observer and counts afresh.
void powerOn();
// Counts afresh: every run has its own frames.
void runStarts();
void see(ProgramEvent event);

} // namespace headless::frame_loop
