// What the emulated PC asks of the system it runs on beyond the C library:
// opening a data file without waiting, a symbolic link's target, and where
// a code address lies in the program's own file. One file of host/ a
// system; the build takes the one it runs on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine {

// A file descriptor open for reading the file's bytes as they are, never
// waiting (a FIFO by that name cannot hang the PC), or -1 with errno set.
int hostOpenForReading(const char* name);

// True when the name is a symbolic link, with its target in target.
bool hostLinkTarget(const char* name, char* target, size_t size);

// The code address relative to the start of the executable (or library)
// that holds it, so that addr2line finds it in that file.
uint32_t hostCodeLocation(const void* address);

} // namespace machine
