// The functions the page's scripts call: keys and taps, the animation frame,
// and the test hook of ?test=1. They run between the program's waits, as an
// interrupt would, never inside the program's own code.
#include <emscripten.h>

#include <cstdint>

#include "platform/keyboard_layout.h"
#include "platform/machine.h"
#include "platform/web/web_pc.h"

namespace {

using keyboard_layout::BiosKey;

// The keys the page tells apart by name (KeyboardEvent.key), in the order
// of site/page_keys.js.
enum class NamedKey : int {
    enter,
    escape,
    backspace,
    tab,
    home,
    up,
    pageUp,
    left,
    right,
    end,
    down,
    pageDown,
    insert,
    del,
    f1,
    f12 = f1 + 11,
};

constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kTab = 0x09;
// The key buffer drops keys with a scan code above this.
constexpr uint8_t kHighestBufferedScanCode = 0x84;

void push(BiosKey key)
{
    machine::biosKeyPush(key.character, key.scanCode);
}

bool pushNamedKey(NamedKey name, bool shift, bool ctrl, bool alt)
{
    namespace scan = keyboard_layout::scan;
    switch (name) {
    case NamedKey::enter:
        push(BiosKey{ctrl ? kLineFeed : kEnter, scan::kEnter});
        return true;
    case NamedKey::escape:
        push(BiosKey{kEscape, scan::kEscape});
        return true;
    case NamedKey::backspace:
        push(BiosKey{ctrl ? kDelete : kBackspace, scan::kBackspace});
        return true;
    case NamedKey::tab:
        // Shift-Tab is an extended key.
        push(shift ? BiosKey{0, scan::kTab} : BiosKey{kTab, scan::kTab});
        return true;
    default:
        break;
    }
    const int number = static_cast<int>(name);
    if (number >= static_cast<int>(NamedKey::home) && number <= static_cast<int>(NamedKey::del)) {
        const auto cursorKey =
            static_cast<keyboard_layout::CursorKey>(number - static_cast<int>(NamedKey::home));
        push(keyboard_layout::biosKeyOfCursorKey(cursorKey, ctrl, alt));
        return true;
    }
    if (number >= static_cast<int>(NamedKey::f1) && number <= static_cast<int>(NamedKey::f12)) {
        // F11 and F12 get codes above 84h, which the key buffer drops; the
        // browser keeps them (F11 is its full screen).
        const BiosKey key = keyboard_layout::biosKeyOfFunctionKey(
            number - static_cast<int>(NamedKey::f1) + 1, shift, ctrl, alt);
        push(key);
        return key.scanCode <= kHighestBufferedScanCode;
    }
    return false;
}

bool pushCharacter(uint8_t character, bool ctrl, bool alt)
{
    if (character < 0x20 || character >= 0x7F) {
        return false;
    }
    const auto lower = static_cast<uint8_t>(
        character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character);
    BiosKey key;
    if (ctrl && !alt) {
        if (lower == 'c') {
            // Ctrl-C is the page's Ctrl-Break.
            machine::biosNoteCtrlBreak();
            return true;
        }
        if (!keyboard_layout::biosKeyOfCtrlKey(lower, &key)) {
            return false;
        }
        push(key);
        return true;
    }
    if (alt && !ctrl) {
        if (!keyboard_layout::biosKeyOfAltCharacter(character, &key)) {
            return false;
        }
        push(key);
        return true;
    }
    push(BiosKey{character, keyboard_layout::scanCodeOfAscii(character)});
    return true;
}

} // namespace

extern "C" {

// A key went down: a character (kind 0, its code) or a named key (kind 1,
// its NamedKey). Gives 1 when the PC took it, so the page keeps it from the
// browser.
EMSCRIPTEN_KEEPALIVE int webKeyDown(int kind, int value, int shift, int ctrl, int alt)
{
    const bool taken =
        kind == 0 ? pushCharacter(static_cast<uint8_t>(value), ctrl != 0, alt != 0)
                  : pushNamedKey(static_cast<NamedKey>(value), shift != 0, ctrl != 0, alt != 0);
    return taken ? 1 : 0;
}

// Ctrl-Break itself (the Pause key with Ctrl).
EMSCRIPTEN_KEEPALIVE void webCtrlBreak()
{
    machine::biosNoteCtrlBreak();
}

// True while the program has sound to be heard.
EMSCRIPTEN_KEEPALIVE int webSoundOpen()
{
    return web_pc::soundOutputOpen() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void webPaint(double pageMilliseconds)
{
    web_pc::paintMonitor(pageMilliseconds);
}

// The test hook, window.introTest with ?test=1.

EMSCRIPTEN_KEEPALIVE void webTestRunToFrame(int frame)
{
    web_pc::runByHandToFrame(frame);
}

EMSCRIPTEN_KEEPALIVE void webTestRunFreely()
{
    web_pc::runFreely();
}

EMSCRIPTEN_KEEPALIVE int webTestFrameHeldAt()
{
    return static_cast<int>(web_pc::frameHeldAt());
}

EMSCRIPTEN_KEEPALIVE int webTestFramePasses()
{
    return static_cast<int>(web_pc::framePassesDone());
}

EMSCRIPTEN_KEEPALIVE int webTestShowStarted()
{
    return web_pc::showStarted() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int webTestRefreshes()
{
    return static_cast<int>(web_pc::refreshesSeen());
}

EMSCRIPTEN_KEEPALIVE int webTestRefreshesWithTwoPasses()
{
    return static_cast<int>(web_pc::refreshesWithTwoPasses());
}

EMSCRIPTEN_KEEPALIVE int webTestRefreshesWithoutPass()
{
    return static_cast<int>(web_pc::refreshesWithoutPass());
}

// The frame buffer and colour table as they stand, for the page's testFrame.
EMSCRIPTEN_KEEPALIVE void webTestSendFrame()
{
    web_pc::sendFrameToTest();
}

} // extern "C"
