// Our voice drivers carry one mark near their start, and their own length in
// bytes right behind it: the mark, a space and five decimal digits
// ("VORKELUND voice driver 01130"). The real-mode driver has it behind its
// first instruction, a short jump past it, and the stand-in file of the
// emulated PCs at its very first byte. Before a PC first calls into a loaded
// CT-VOICE.DRV it reads the mark, and compares the length with the bytes the
// loader read from the file. A driver file that is empty, another's, or one
// of ours cut short would send the program into bytes that are no code of
// ours, or no longer all of it; the PC stops it instead, with the line and
// the exit code of a driver that could not be loaded. A file longer than its
// driver is whole. With the sound declined the image is never called, and so
// never looked at.
//
// Freestanding, so that the DOS program and the emulated machine read the
// image by the very same rule.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voice_driver_mark {

constexpr char kMark[] = "VORKELUND voice driver";
constexpr size_t kMarkBytes = sizeof kMark - 1;
constexpr size_t kLengthDigits = 5;
// The mark, its space and the length's digits.
constexpr size_t kSignatureBytes = kMarkBytes + 1 + kLengthDigits;

// The stand-in file holds no code, so its first byte may be the mark; the
// real-mode driver's first instruction, JMP SHORT, takes two bytes.
constexpr size_t kStandInMarkOffset = 0;
constexpr size_t kCodeMarkOffset = 2;

// The line of the stop, as the loader writes it for a file it cannot open.
constexpr char kNotLoadedLine[] = "Couldn't load CT-VOICE.DRV";
constexpr uint8_t kNotLoadedExitCode = 1;

enum class Verdict : uint8_t { notOurs, cutShort, whole };

struct Reading {
    Verdict verdict = Verdict::notOurs;
    // The driver's length as its mark gives it, for a driver of ours.
    size_t driverBytes = 0;
};

// What an image of imageBytes bytes, the file's size, is, with the mark
// looked for at offset; byteAt(i) gives byte i of the image for i below
// imageBytes. A length too small to hold its own mark is no length of ours.
template <typename ByteAt>
constexpr Reading readImage(ByteAt byteAt, size_t imageBytes, size_t offset)
{
    Reading reading;
    if (imageBytes < offset + kSignatureBytes) {
        return reading;
    }
    for (size_t i = 0; i < kMarkBytes; ++i) {
        if (byteAt(offset + i) != static_cast<uint8_t>(kMark[i])) {
            return reading;
        }
    }
    if (byteAt(offset + kMarkBytes) != ' ') {
        return reading;
    }
    size_t driverBytes = 0;
    for (size_t i = offset + kMarkBytes + 1; i < offset + kSignatureBytes; ++i) {
        const uint8_t digit = byteAt(i);
        if (digit < '0' || digit > '9') {
            return reading;
        }
        driverBytes = driverBytes * 10 + (digit - '0');
    }
    if (driverBytes < offset + kSignatureBytes) {
        return reading;
    }
    reading.driverBytes = driverBytes;
    reading.verdict = imageBytes < driverBytes ? Verdict::cutShort : Verdict::whole;
    return reading;
}

} // namespace voice_driver_mark
