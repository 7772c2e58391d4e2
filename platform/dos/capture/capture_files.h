// The files CAPTURE.COM and PROFILE.COM write, through DOS: each step that
// fails says so on standard output and stops the program with exit code 73
// (sysexits.h's "cannot create"), as intro-capture does.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace capture_files {

// Text to DOS's standard output.
void say(const char* text);

// A new file, or an empty one in place of the old; gives its handle.
uint16_t createFile(const char* name);
void writeFile(uint16_t handle, FarPointer bytes, uint16_t count);
void closeFile(uint16_t handle);

} // namespace capture_files
