// A capture's outputs as one transaction, and the moment it is stopped.
//
// Each output that can be taken back is written under a hidden name of its
// own, and once whole it waits there: only when the show has ended and every
// output is whole are they renamed into place, all together (inPlace()). A
// failure removes every hidden file (removeAll()), so every file that was
// there stays as it was. What goes into a device, a FIFO or standard output
// is written as it comes and cannot be taken back.
//
// Every signal whose default action ends the process, the real-time ones
// included, removes the hidden files and names what was not written in one
// line. One that ends a process without a core then exits with 128 and the
// signal's number; one that leaves a core gets its action back as it was
// and comes again, so that the core and the status are the signal's. A
// signal ignored when the capture started stays ignored; a reader of a pipe
// that went away is a failed write, not a stop.
#pragma once

#include <string>

#include <csignal>

namespace unfinished_outputs {

void catchStops();

// The stops held off while the list of outputs changes, so that a stop
// never finds a hidden file made and not yet noted; let through at the end
// of the scope.
class StopsHeld {
  public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

  private:
    sigset_t before_;
};

// Notes an output begun: its name for the lines, whether a stop's line
// names it (a frame's folder is named once, not each frame), and its hidden
// file and target, both empty for an output written as it comes. The slot
// for the calls below.
int begun(const std::string& name, bool named, const std::string& temporary,
          const std::string& target);

// The output is whole: its hidden file waits for inPlace().
void whole(int slot);

// Forgets the output: written as it came, or its hidden file removed.
void done(int slot);

// Every whole output renamed over its target, with no stop in between, and
// every output forgotten. False, with why, when a rename failed: the others
// are then removed.
bool inPlace(std::string& why);

// Every hidden file removed, every output forgotten.
void removeAll();

} // namespace unfinished_outputs
