// Our voice drivers carry one mark near their start: the real-mode driver
// behind its first instruction, a short jump past the mark, and the stand-in
// file of the emulated PCs at its very first byte. Before a PC first calls
// into a loaded CT-VOICE.DRV it looks for the mark. A driver file that is
// empty, short or another's would send the program into bytes that are no
// code of ours; the PC stops it instead, with the line and the exit code of
// a driver that could not be loaded. With the sound declined the image is
// never called, and so never looked at.
//
// Freestanding, so that the DOS program and the emulated machine read the
// image by the very same rule.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voice_driver_mark {

constexpr char kMark[] = "VORKELUND voice driver";
constexpr size_t kMarkBytes = sizeof kMark - 1;
// The real-mode driver's first instruction, JMP SHORT, takes two bytes.
constexpr size_t kShortJumpBytes = 2;
constexpr size_t kMarkOffsets[] = {0, kShortJumpBytes};

// The line of the stop, as the loader writes it for a file it cannot open.
constexpr char kNotLoadedLine[] = "Couldn't load CT-VOICE.DRV";
constexpr uint8_t kNotLoadedExitCode = 1;

// True when the image carries the mark; byteAt(i) gives byte i of the
// image for i below available, the bytes of its block from the image on.
template <typename ByteAt> constexpr bool imageCarriesMark(ByteAt byteAt, size_t available)
{
    for (const size_t offset : kMarkOffsets) {
        if (available < offset + kMarkBytes) {
            continue;
        }
        size_t matched = 0;
        while (matched < kMarkBytes &&
               byteAt(offset + matched) == static_cast<uint8_t>(kMark[matched])) {
            ++matched;
        }
        if (matched == kMarkBytes) {
            return true;
        }
    }
    return false;
}

} // namespace voice_driver_mark
