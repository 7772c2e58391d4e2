// The BIOS key buffer and the keyboard service (interrupt 16h) as the
// program reads it: one key at a time, extended keys in two halves.
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace {

// The BIOS buffer has room for 16 words, but one always stays empty to tell
// a full buffer from an empty one.
constexpr int kBufferKeys = 15;
// Scan codes above 84h (F11, F12 and the like) are the enhanced keyboard's;
// the old service 00h never delivers them.
constexpr uint8_t kHighestScanCode = 0x84;
// Service 00h hands the grey keys' E0h prefix on as 0, like any extended key.
constexpr uint8_t kGreyKeyPrefix = 0xE0;

struct Key {
    uint8_t character;
    uint8_t scanCode;
};

Key buffer[kBufferKeys];
int firstKey = 0;
int keysWaiting = 0;

// The second half of an extended key, still to be read.
bool scanCodePending = false;
uint8_t pendingScanCode = 0;

bool breakArmed = false;
bool breakNoted = false;

bool paused = false;

void tap(ProgramEvent event)
{
    if (machine::programEventTap != nullptr) {
        machine::programEventTap(event);
    }
}

void emptyBuffer()
{
    firstKey = 0;
    keysWaiting = 0;
    scanCodePending = false;
}

} // namespace

namespace machine {

void keyboardPowerOn()
{
    emptyBuffer();
    breakArmed = false;
    breakNoted = false;
    paused = false;
}

void keyboardPauseBegins()
{
    paused = true;
}

bool keyboardPaused()
{
    return paused;
}

bool keyboardPauseTakesKey()
{
    const bool endsPause = paused;
    paused = false;
    return endsPause;
}

void biosKeyPush(uint8_t character, uint8_t scanCode)
{
    if (scanCode > kHighestScanCode || keysWaiting == kBufferKeys) {
        return;
    }
    buffer[(firstKey + keysWaiting) % kBufferKeys] = Key{character, scanCode};
    ++keysWaiting;
}

void biosNoteCtrlBreak()
{
    biosKeyPush(0, 0);
    breakNoted = breakArmed;
}

void ctrlBreakCheck()
{
    if (!breakNoted) {
        return;
    }
    breakNoted = false;
    emptyBuffer();
    // Like a runtime-error line, the caret reaches standard output in
    // graphics mode too: the window closes as the program stops, and the
    // terminal would be left without a word of why.
    consoleToStandardOutput = true;
    consoleWriteLine("^C");
    stopProgram(255);
}

void armCtrlBreak()
{
    breakArmed = true;
}

} // namespace machine

bool keyPressed()
{
    tap(ProgramEvent::keyTest);
    machine::keyboardPoll();
    return scanCodePending || keysWaiting > 0;
}

uint8_t readKey()
{
    tap(ProgramEvent::keyRead);
    for (;;) {
        machine::ctrlBreakCheck();
        if (scanCodePending) {
            scanCodePending = false;
            return pendingScanCode;
        }
        machine::keyboardPoll();
        machine::ctrlBreakCheck();
        if (keysWaiting > 0) {
            const Key key = buffer[firstKey];
            firstKey = (firstKey + 1) % kBufferKeys;
            --keysWaiting;
            if (key.character == 0 || (key.character == kGreyKeyPrefix && key.scanCode != 0)) {
                scanCodePending = true;
                pendingScanCode = key.scanCode;
                return 0;
            }
            return key.character;
        }
        machine::keyboardWait();
    }
}
