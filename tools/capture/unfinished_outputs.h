// The outputs a capture has not finished yet, for the moment it is stopped:
// a Ctrl-C, SIGTERM, SIGHUP or another signal that would end it removes
// their temporary files, names what was not written in one line and exits
// with 128 and the signal's number. A signal ignored when the capture
// started stays ignored; a reader of a pipe that went away is a failed
// write, not a stop.
#pragma once

#include <string>

#include <csignal>

namespace unfinished_outputs {

void catchStops();

// The stops held off while a temporary file is made and noted, so that none
// is made and left unnoted; let through at the end of the scope.
class StopsHeld {
  public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

  private:
    sigset_t before_;
};

// Notes an output begun: its name for the line, and its temporary file, if
// any, to remove. The slot for done(); -1 when there are too many.
int begun(const std::string& name, const std::string& temporary);

// Renames the output's temporary file over its target and forgets it, with
// no stop in between. False, with errno set, when the rename failed.
bool renamedOver(int slot, const std::string& temporary, const std::string& target);

// Forgets the output: finished or removed.
void done(int slot);

} // namespace unfinished_outputs
