// Standard output and error as intro-capture relies on them.
#pragma once

#include <string>

// A standard stream that is closed gets a descriptor of its own on which
// every write fails, so that no output file is opened under its number and
// written into by what was meant for the terminal.
void holdClosedStandardStreams();

// Everything put to standard output has reached it; false, with why, when
// a write failed (a full device, a closed stream, a reader gone).
bool standardOutputWritten(std::string& why);
