// Keys pressed in the window as the keys of a US PC keyboard. SDL's
// scancodes name the physical key; the modifiers decide what it types, as
// the PC's keyboard interrupt would.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <cstdint>

#include "platform/desktop/window_key.h"
#include "platform/keyboard_layout.h"

namespace real_pc {

using desktop::WindowKey;
using desktop::WindowKeyAction;
using keyboard_layout::BiosKey;

namespace window_keys_detail {

using namespace keyboard_layout;

// Only this action carries a BIOS code; the others are built with an empty BiosKey.
constexpr WindowKey keyOf(BiosKey key)
{
    return WindowKey{WindowKeyAction::key, key};
}

// The unshifted ASCII character of the keys that type one.
constexpr uint8_t asciiOfScancode(SDL_Scancode scancode)
{
    // SDL numbers the letter keys in alphabetical order without gaps, so the distance from A is
    // the distance from 'a': the C key is 2 further on and gives 'c'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<uint8_t>('a' + (scancode - SDL_SCANCODE_A));
    }
    // SDL puts 0 after 9, not before 1, so this run stops at 9 and 0 has its own case below; by
    // the sum here it would come out as ':'.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<uint8_t>('1' + (scancode - SDL_SCANCODE_1));
    }
    switch (scancode) {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_MINUS:
        return '-';
    case SDL_SCANCODE_EQUALS:
        return '=';
    case SDL_SCANCODE_LEFTBRACKET:
        return '[';
    case SDL_SCANCODE_RIGHTBRACKET:
        return ']';
    case SDL_SCANCODE_BACKSLASH:
    // The extra key of non-US keyboards counts as the backslash key, and so gets that key's scan
    // code in windowKeyOf too.
    case SDL_SCANCODE_NONUSBACKSLASH:
        return '\\';
    case SDL_SCANCODE_SEMICOLON:
        return ';';
    case SDL_SCANCODE_APOSTROPHE:
        return '\'';
    case SDL_SCANCODE_GRAVE:
        return '`';
    case SDL_SCANCODE_COMMA:
        return ',';
    case SDL_SCANCODE_PERIOD:
        return '.';
    case SDL_SCANCODE_SLASH:
        return '/';
    case SDL_SCANCODE_SPACE:
        return ' ';
    default:
        // Zero means that the key types no character; windowKeyOf tests for it before it looks at
        // Alt, Ctrl or Shift.
        return 0;
    }
}

// Ctrl with a character key: the PC keyboard's control characters, or none
// where Ctrl gives no code; Ctrl+C is the PC's Ctrl-Break.
constexpr WindowKey ctrlOfAscii(uint8_t character)
{
    // The character comes in unshifted, so the lower-case test also catches Ctrl+C with Shift or
    // Caps Lock.
    if (character == 'c') {
        return WindowKey{WindowKeyAction::ctrlBreak, {}};
    }
    // Filled in by the lookup, and read only when that returns true.
    BiosKey key;
    return biosKeyOfCtrlKey(character, &key) ? keyOf(key) : WindowKey{};
}

// The numeric keypad: digits while Num Lock is on, otherwise the cursor
// keys printed under them. Keypad 5 without Num Lock types nothing.
constexpr WindowKey keypadKey(SDL_Scancode scancode, bool numLock, bool ctrl, bool alt)
{
    struct Pad {
        SDL_Scancode scancode;
        char digit;
        uint8_t scanCode;
        // An int rather than a CursorKey, so that -1 can mark keypad 5, which has no cursor key
        // under it.
        int cursor; // a CursorKey, or -1
    };
    constexpr Pad kPad[] = {
        {SDL_SCANCODE_KP_7, '7', scan::kHome, static_cast<int>(CursorKey::home)},
        {SDL_SCANCODE_KP_8, '8', scan::kUp, static_cast<int>(CursorKey::up)},
        {SDL_SCANCODE_KP_9, '9', scan::kPageUp, static_cast<int>(CursorKey::pageUp)},
        {SDL_SCANCODE_KP_4, '4', scan::kLeft, static_cast<int>(CursorKey::left)},
        {SDL_SCANCODE_KP_5, '5', scan::kKeypad5, -1},
        {SDL_SCANCODE_KP_6, '6', scan::kRight, static_cast<int>(CursorKey::right)},
        {SDL_SCANCODE_KP_1, '1', scan::kEnd, static_cast<int>(CursorKey::end)},
        {SDL_SCANCODE_KP_2, '2', scan::kDown, static_cast<int>(CursorKey::down)},
        {SDL_SCANCODE_KP_3, '3', scan::kPageDown, static_cast<int>(CursorKey::pageDown)},
        {SDL_SCANCODE_KP_0, '0', scan::kInsert, static_cast<int>(CursorKey::insert)},
        {SDL_SCANCODE_KP_PERIOD, '.', scan::kDelete, static_cast<int>(CursorKey::del)},
    };
    for (const Pad& pad : kPad) {
        if (pad.scancode != scancode) {
            continue;
        }
        // Ctrl or Alt overrides Num Lock: keypad 7 with Num Lock on types '7', but with Ctrl held
        // as well it is Ctrl+Home. The digit goes out with the keypad's scan code, which tells it
        // from the digit row.
        if (numLock && !ctrl && !alt) {
            return keyOf({static_cast<uint8_t>(pad.digit), pad.scanCode});
        }
        // Reached by keypad 5 with Ctrl or Alt too, even while Num Lock is on.
        if (pad.cursor < 0) {
            return {};
        }
        return keyOf(biosKeyOfCursorKey(static_cast<CursorKey>(pad.cursor), ctrl, alt));
    }
    return {};
}

} // namespace window_keys_detail

// What a key pressed in the window means, given SDL's modifier state.
constexpr WindowKey windowKeyOf(SDL_Scancode scancode, uint16_t modifiers)
{
    using namespace window_keys_detail;
    // Each of these SDL masks for Shift, Ctrl and Alt covers the left and the right key, so either
    // one is enough.
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool capsLock = (modifiers & KMOD_CAPS) != 0;
    const bool numLock = (modifiers & KMOD_NUM) != 0;

    // Tested before the switch, whose Enter case would otherwise take Alt+Enter as a typed Enter.
    // Alt with the keypad's Enter is not caught here and still types one.
    if ((scancode == SDL_SCANCODE_RETURN && alt) || scancode == SDL_SCANCODE_F11) {
        return WindowKey{WindowKeyAction::toggleFullScreen, {}};
    }
    if (scancode == SDL_SCANCODE_F12 || scancode == SDL_SCANCODE_PRINTSCREEN) {
        return WindowKey{WindowKeyAction::screenshot, {}};
    }
    if (scancode == SDL_SCANCODE_PAUSE) {
        return WindowKey{ctrl ? WindowKeyAction::ctrlBreak : WindowKeyAction::pause, {}};
    }
    // F1 to F10 are consecutive in SDL, so the difference plus 1 is the key's number: F3 gives 2 +
    // 1 = 3.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        return keyOf(biosKeyOfFunctionKey(scancode - SDL_SCANCODE_F1 + 1, shift, ctrl, alt));
    }

    switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
        // With Alt the character is 0, and only the scan code tells the program which key it was.
        return keyOf(alt ? BiosKey{0, scan::kEscape} : BiosKey{0x1B, scan::kEscape});
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        // Ctrl turns the carriage return into a line feed; the scan code stays the same.
        return keyOf({static_cast<uint8_t>(ctrl ? 0x0A : 0x0D), scan::kEnter});
    case SDL_SCANCODE_BACKSPACE:
        return keyOf({static_cast<uint8_t>(ctrl ? 0x7F : 0x08), scan::kBackspace});
    case SDL_SCANCODE_TAB:
        // Shift+Tab has no character of its own, so it goes out as 0 with Tab's scan code.
        return keyOf(shift ? BiosKey{0, scan::kTab} : BiosKey{0x09, scan::kTab});
    case SDL_SCANCODE_HOME:
        // The separate cursor keys ignore Num Lock and give the codes that the keypad gives
        // without it.
        return keyOf(biosKeyOfCursorKey(CursorKey::home, ctrl, alt));
    case SDL_SCANCODE_UP:
        return keyOf(biosKeyOfCursorKey(CursorKey::up, ctrl, alt));
    case SDL_SCANCODE_PAGEUP:
        return keyOf(biosKeyOfCursorKey(CursorKey::pageUp, ctrl, alt));
    case SDL_SCANCODE_LEFT:
        return keyOf(biosKeyOfCursorKey(CursorKey::left, ctrl, alt));
    case SDL_SCANCODE_RIGHT:
        return keyOf(biosKeyOfCursorKey(CursorKey::right, ctrl, alt));
    case SDL_SCANCODE_END:
        return keyOf(biosKeyOfCursorKey(CursorKey::end, ctrl, alt));
    case SDL_SCANCODE_DOWN:
        return keyOf(biosKeyOfCursorKey(CursorKey::down, ctrl, alt));
    case SDL_SCANCODE_PAGEDOWN:
        return keyOf(biosKeyOfCursorKey(CursorKey::pageDown, ctrl, alt));
    case SDL_SCANCODE_INSERT:
        return keyOf(biosKeyOfCursorKey(CursorKey::insert, ctrl, alt));
    case SDL_SCANCODE_DELETE:
        return keyOf(biosKeyOfCursorKey(CursorKey::del, ctrl, alt));
    case SDL_SCANCODE_KP_DIVIDE:
        return keyOf({'/', scan::kSlash});
    case SDL_SCANCODE_KP_MULTIPLY:
        return keyOf({'*', scan::kKeypadStar});
    case SDL_SCANCODE_KP_MINUS:
        return keyOf({'-', scan::kKeypadMinus});
    case SDL_SCANCODE_KP_PLUS:
        return keyOf({'+', scan::kKeypadPlus});
    default:
        break;
    }
    // An action of none means either no keypad digit or a keypad 5 that types nothing. Both go on,
    // and the latter ends just below, since asciiOfScancode knows no keypad keys.
    const WindowKey keypad = keypadKey(scancode, numLock, ctrl, alt);
    if (keypad.action != WindowKeyAction::none) {
        return keypad;
    }

    const uint8_t plain = asciiOfScancode(scancode);
    if (plain == 0) {
        return {}; // modifiers alone, locks, and keys the PC keyboard lacks
    }
    // Alt is looked at before Ctrl, so it wins when both are held.
    if (alt) {
        BiosKey key;
        if (biosKeyOfAltCharacter(plain, &key)) {
            return keyOf(key);
        }
        // When the lookup has no code for Alt+Space, it still types an ordinary space; other
        // characters without an Alt code type nothing.
        return plain == ' ' ? keyOf({' ', scan::kSpace}) : WindowKey{};
    }
    if (ctrl) {
        return ctrlOfAscii(plain);
    }
    const bool letter = plain >= 'a' && plain <= 'z';
    // Caps Lock reverses Shift for letters only: with both on, the A key types 'a', while the 1
    // key with Caps Lock alone stays '1'.
    const bool shifted = letter ? (shift != capsLock) : shift;
    const uint8_t character = shifted ? shiftedAscii(plain) : plain;
    // The scan code belongs to the key, not to what it types, so it is looked up by the unshifted
    // character: Shift+1 sends '!' with the scan code of '1'.
    return keyOf({character, scanCodeOfAscii(plain)});
}

} // namespace real_pc
