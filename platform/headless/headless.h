// The headless PC's control panel, for tests and intro-capture: power it on
// in a chosen state, type keys, run a program on it to its stop, and look at
// what it shows. Nothing of the intro's own parts includes this header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/machine/refresh_timing.h"

namespace headless {

struct PowerOnSettings {
    // Conventional memory free for the program when it starts; a test can
    // shrink it to make allocations fail.
    uint32_t freeConventionalBytes = 560 * 1024;
    // The colour-table entry at whose start the write position stands after
    // each mode-13h set.
    uint8_t dacWriteEntryAfterModeSet = 0;
    // The display as the program finds it: mode and the attribute under the
    // cursor (whose blink bit the console clears).
    uint8_t startupVideoMode = 0x03;
    uint8_t startupAttribute = 0x07;
    // Where the heap begins: its first byte's linear address mod 16 (0..15),
    // so that a test can put a block at any 16-byte phase.
    uint8_t heapStartOffset = 0;
    // The display's refresh: mode 13h's own 70.086 Hz, or the rate a
    // capture for a site is made at.
    refresh_timing::Rate refreshRate = refresh_timing::kVgaRate;
};

// Resets the whole PC (display, colour table, text screen, keyboard, memory,
// files, virtual clock, audio) to the given state. The key-read observer is
// removed and the retrace runs free.
void powerOn(const PowerOnSettings& settings = {});

// Until the next power-on, the display ROM draws codes 0..127 with another
// PC's glyphs: 1,024 bytes, 8 rows a code, bit 7 the left pixel, as the
// video service hands out its 8x8 font (INT 10h, AX = 1130h, BH = 03h).
void useRomFont(const uint8_t glyphs[128][8]);

// Keys typed ahead, as the keyboard interrupt puts them in the BIOS buffer.
void typeKey(uint8_t character, uint8_t scanCode);
// Each character as a key of a US keyboard (Enter is '\r').
void typeText(std::string_view text);
// An extended key: character 0 and its scan code.
void typeExtendedKey(uint8_t scanCode);
void typeCtrlBreak();

// The display's refresh from the next one that begins, as a monitor that
// changes its rate would run it (the refresh under way goes on).
void setRefreshRate(refresh_timing::Rate rate);

// Holds the retrace bit set (or lets the virtual display run again).
void holdRetrace(bool held);

// Called each time the program asks for a key with readKey, before it looks
// at the buffer, with the number of reads so far (1 for the first); keys and
// a Ctrl-Break typed inside it are what that read sees. Pass nullptr to
// remove.
void onKeyRead(std::function<void(uint32_t reads)> observer);

// A finished frame, as the frame-pass rule (platform/frame_pass_rule.h)
// finds it: frame 0 is the start-up picture, when the show starts; frame k
// the picture after the frame loop's pass k, right before the loop tests for
// a key. Keys typed inside the observer are seen by that very test.
struct Frame {
    uint32_t number;
    const uint8_t* pixels;       // the display window, 64,000 shown bytes
    const uint8_t (*colours)[3]; // 256 entries, 6-bit components
};

// Called with each finished frame of every run; power-on removes it, as
// does nullptr.
void onFrame(std::function<void(const Frame& frame)> observer);

// Passes of the frame loop done so far in this run.
uint32_t framePassesDone();

struct RunResult {
    int exitCode = -1;
    // Everything the program wrote to the console, as written (CR LF line
    // ends, no colours).
    std::string output;
    // What the real PC's terminal would show: text-mode output and the
    // runtime-error line, but not what the ROM draws in graphics mode.
    std::string terminalOutput;
    // True when the program waited for a key that no script provides.
    bool waitedForKeyForever = false;
    // The PC's own line after an error stop, naming the data file that
    // failed and its folder ("intro: ...\n"), or empty.
    std::string fileTroubleNote;
};

// Runs the program on the PC as it stands until the program stops.
RunResult run(void (*program)());

// The 80x25 text screen: 25 lines, trailing spaces removed.
std::string textScreenDump();
uint8_t textAttributeAt(int column, int row); // 0-based
uint8_t consoleColour();

// The display as it stands.
uint8_t videoModeNow();
const uint8_t* frameBuffer();      // 65536 bytes
const uint8_t (*colourTable())[3]; // 256 entries, 6-bit components

// A frame as an 8-bit indexed PNG whose palette is its colour table, each
// 6-bit component c widened to (c << 2) | (c >> 4), with the 5:6 pixel
// aspect of 320x200 on a 4:3 screen. False when the file cannot be written.
// Into a stream: what it writes, flushed, without closing it.
bool writeFramePng(const std::string& path, const Frame& frame);
bool writeFramePng(std::FILE* file, const Frame& frame);

// A frame's 64,000 shown bytes, then its colour table as 768 bytes (red,
// green, blue of entry 0 first, each 0..63): the form of CAPTURE.COM's
// FRAME.BIN on the DOS PC. False when it cannot be written.
bool writeFrameBin(const std::string& path, const Frame& frame);
bool writeFrameBin(std::FILE* file, const Frame& frame);

// Virtual time since power-on.
uint64_t nowNanoseconds();

} // namespace headless
