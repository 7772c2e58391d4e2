// The Sound Blaster voice driver, CT-VOICE.DRV: loaded from the current
// directory once at start-up, whether or not a card will be used, and
// entered only through driverCall. The music and the setup dialogue use the
// seven wrappers below and nothing else of the driver.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// The one name of the driver file: opened by the loader and named in both of
// its failure lines.
constexpr const char* kVoiceDriverFileName = "CT-VOICE.DRV";

// The driver in memory, kept until the program exits and never released.
// The block is (file size + 16) bytes; the image starts at the block's start
// address with its low four bits cleared, plus 16, which in real-mode terms
// is the block's segment plus one, offset 0. So the image lies 1 to 16 bytes
// into the block, on a 16-byte boundary, and always ends inside it.
struct LoadedVoiceDriver {
    FarPointer block;
    uint16_t blockBytes = 0;
    // The first byte of the image is the entry of the far call.
    FarPointer image;
    // The file's bytes, as read into the image.
    uint16_t imageBytes = 0;
};
extern LoadedVoiceDriver VoiceDriver;

// The gate's register record, one for all calls and kept between them. BX
// carries the function number; no wrapper sets CX or DX, so each call hands
// the driver what the previous one left there (zeros on the first call).
// ES:DI keeps the address of the last call that set it.
extern FarCallRegisters DriverRegisters;

// The driver's function numbers, passed in BX.
enum class DriverFunction : uint16_t {
    SetBasePort = 1,
    SetIrq = 2,
    Init = 3,
    Speaker = 4,
    SetStatusWord = 5,
    Play = 6,
    Terminate = 9,
};

// Reads CT-VOICE.DRV whole into VoiceDriver. Returns only when the image is
// complete; otherwise the program stops: "Couldn't load CT-VOICE.DRV" and
// exit code 1 when the file cannot be opened, "Not enough memory to load
// CT-VOICE.DRV" and exit code 255 when its block cannot be had, and the
// runtime-error stop when taking the size, reading or closing fails.
void loadVoiceDriver();

// Far call into the image with AX, BX, CX, DX and ES:DI from DriverRegisters;
// AX, BX, CX and DX come back into the record. Nothing else is saved, so the
// driver must return with DS, SS, SP and BP as it found them.
void driverCall();

// Function 1, from the setup dialogue: the card's base port, 210h..260h.
void driverSetBasePort(uint16_t port);

// Function 2, from the setup dialogue: the card's interrupt line, 1..8.
void driverSetIrq(uint16_t irq);

// Function 3, when the music starts: prepares the card with the port and IRQ
// given before. Gives the low byte of the returned AX: 0 when the card is
// ready, whatever the high byte holds.
uint8_t driverInit();

// Function 4: the card's speaker output on or off.
void driverSpeaker(bool on);

// Function 5: from now on the driver keeps the word at this address non-zero
// while a block plays and sets it to 0 when the block ends.
void driverSetStatusWord(FarPointer address);

// Function 6: starts one block playing in the background and returns at
// once. The driver reads the block while it plays and takes its length and
// format from the block itself.
void driverPlay(FarPointer block);

// Function 9: the driver stops playing, writing the status word and reading
// any block.
void driverTerminate();

// Program-start values: registers all zero, no driver loaded.
void resetVoiceDriver();
