// Descriptors 0, 1 and 2 as the process finds them. A program started with
// one of them closed would see the next file or socket it opens take that
// number: the console would read its keys from the X server's socket, or
// write the dialogue into it.
#pragma once

namespace real_pc {

// Opens /dev/null on each of descriptors 0..2 that is closed. Called first
// of all, before anything opens a file or a socket.
void standardDescriptorsMakeSafe();

// Descriptor 1 was closed when the process started: what is printed there
// (--help, --version) is not written, however the write turns out.
bool standardOutputWasClosed();

} // namespace real_pc
