// Keys pressed in the window or typed in the console as the keys of a US PC
// keyboard. Windows names a key twice: by its virtual key, which says what
// it is for (F11, Pause, a cursor key), and by its scan code, the PC
// keyboard's own, which says where it sits. The grey keys go by the first,
// the keys that type characters by the second, so a key types what the
// same key of a US keyboard types, as on the real PC.
#pragma once

#include <cstdint>

#include "platform/desktop/window_key.h"
#include "platform/keyboard_layout.h"

namespace windows_pc {

using keyboard_layout::BiosKey;
using KeyAction = desktop::WindowKeyAction;
using KeyMeaning = desktop::WindowKey;

struct PressedKey {
    uint8_t virtualKey = 0;
    uint8_t scanCode = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
};

// Windows' virtual keys, by the numbers its headers give them.
namespace virtual_key {
constexpr uint8_t kCancel = 0x03; // Ctrl+Break
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kPause = 0x13;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kPageUp = 0x21;
constexpr uint8_t kPageDown = 0x22;
constexpr uint8_t kEnd = 0x23;
constexpr uint8_t kHome = 0x24;
constexpr uint8_t kLeft = 0x25;
constexpr uint8_t kUp = 0x26;
constexpr uint8_t kRight = 0x27;
constexpr uint8_t kDown = 0x28;
constexpr uint8_t kPrintScreen = 0x2C;
constexpr uint8_t kInsert = 0x2D;
constexpr uint8_t kDelete = 0x2E;
constexpr uint8_t kNumpad0 = 0x60; // to kNumpad0 + 9
constexpr uint8_t kMultiply = 0x6A;
constexpr uint8_t kAdd = 0x6B;
constexpr uint8_t kSubtract = 0x6D;
constexpr uint8_t kDecimal = 0x6E;
constexpr uint8_t kDivide = 0x6F;
constexpr uint8_t kF1 = 0x70; // to kF1 + 11
} // namespace virtual_key

namespace windows_keys_detail {

using namespace keyboard_layout;

constexpr KeyMeaning keyOf(BiosKey key)
{
    return KeyMeaning{KeyAction::key, key};
}

// The unshifted character of the key at a scan code, 0 for none.
constexpr uint8_t asciiOfScanCode(uint8_t scanCode)
{
    constexpr const char* kUnshifted = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./ ";
    for (const char* c = kUnshifted; *c != '\0'; ++c) {
        if (scanCodeOfAscii(static_cast<uint8_t>(*c)) == scanCode) {
            return static_cast<uint8_t>(*c);
        }
    }
    return 0;
}

constexpr bool cursorKeyOf(uint8_t virtualKey, CursorKey* key)
{
    struct Cursor {
        uint8_t virtualKey;
        CursorKey key;
    };
    constexpr Cursor kCursors[] = {
        {virtual_key::kHome, CursorKey::home},     {virtual_key::kUp, CursorKey::up},
        {virtual_key::kPageUp, CursorKey::pageUp}, {virtual_key::kLeft, CursorKey::left},
        {virtual_key::kRight, CursorKey::right},   {virtual_key::kEnd, CursorKey::end},
        {virtual_key::kDown, CursorKey::down},     {virtual_key::kPageDown, CursorKey::pageDown},
        {virtual_key::kInsert, CursorKey::insert}, {virtual_key::kDelete, CursorKey::del},
    };
    for (const Cursor& cursor : kCursors) {
        if (cursor.virtualKey == virtualKey) {
            *key = cursor.key;
            return true;
        }
    }
    return false;
}

// The keypad's digits while Num Lock is on: Windows hands them on as
// virtual keys of their own, the keys under them as the cursor keys.
constexpr uint8_t kKeypadScanCodes[10] = {
    scan::kInsert,  scan::kEnd,   scan::kDown, scan::kPageDown, scan::kLeft,
    scan::kKeypad5, scan::kRight, scan::kHome, scan::kUp,       scan::kPageUp};

} // namespace windows_keys_detail

constexpr KeyMeaning keyMeaningOf(const PressedKey& pressed)
{
    using namespace windows_keys_detail;
    namespace vk = virtual_key;
    const uint8_t v = pressed.virtualKey;
    const bool shift = pressed.shift;
    const bool ctrl = pressed.ctrl;
    const bool alt = pressed.alt;

    if ((v == vk::kReturn && alt) || v == vk::kF1 + 10) {
        return KeyMeaning{KeyAction::toggleFullScreen, {}};
    }
    if (v == vk::kF1 + 11 || v == vk::kPrintScreen) {
        return KeyMeaning{KeyAction::screenshot, {}};
    }
    if (v == vk::kCancel) {
        return KeyMeaning{KeyAction::ctrlBreak, {}};
    }
    if (v == vk::kPause) {
        return KeyMeaning{ctrl ? KeyAction::ctrlBreak : KeyAction::pause, {}};
    }
    if (v >= vk::kF1 && v < vk::kF1 + 10) {
        return keyOf(biosKeyOfFunctionKey(v - vk::kF1 + 1, shift, ctrl, alt));
    }
    if (v >= vk::kNumpad0 && v < vk::kNumpad0 + 10) {
        const int digit = v - vk::kNumpad0;
        return keyOf({static_cast<uint8_t>('0' + digit), kKeypadScanCodes[digit]});
    }
    if (CursorKey cursor{}; cursorKeyOf(v, &cursor)) {
        return keyOf(biosKeyOfCursorKey(cursor, ctrl, alt));
    }
    switch (v) {
    case vk::kEscape:
        return keyOf(alt ? BiosKey{0, scan::kEscape} : BiosKey{0x1B, scan::kEscape});
    case vk::kReturn:
        return keyOf({static_cast<uint8_t>(ctrl ? 0x0A : 0x0D), scan::kEnter});
    case vk::kBackspace:
        return keyOf({static_cast<uint8_t>(ctrl ? 0x7F : 0x08), scan::kBackspace});
    case vk::kTab:
        return keyOf(shift ? BiosKey{0, scan::kTab} : BiosKey{0x09, scan::kTab});
    case vk::kDivide:
        return keyOf({'/', scan::kSlash});
    case vk::kMultiply:
        return keyOf({'*', scan::kKeypadStar});
    case vk::kSubtract:
        return keyOf({'-', scan::kKeypadMinus});
    case vk::kAdd:
        return keyOf({'+', scan::kKeypadPlus});
    case vk::kDecimal:
        return keyOf({'.', scan::kDelete});
    default:
        break;
    }

    const uint8_t plain = asciiOfScanCode(pressed.scanCode);
    if (plain == 0) {
        return {}; // modifiers alone, locks, and keys the PC keyboard lacks
    }
    if (alt) {
        BiosKey key;
        if (biosKeyOfAltCharacter(plain, &key)) {
            return keyOf(key);
        }
        return plain == ' ' ? keyOf({' ', scan::kSpace}) : KeyMeaning{};
    }
    if (ctrl) {
        if (plain == 'c') {
            return KeyMeaning{KeyAction::ctrlBreak, {}};
        }
        BiosKey key;
        return biosKeyOfCtrlKey(plain, &key) ? keyOf(key) : KeyMeaning{};
    }
    const bool letter = plain >= 'a' && plain <= 'z';
    const bool shifted = letter ? (shift != pressed.capsLock) : shift;
    return keyOf({shifted ? shiftedAscii(plain) : plain, scanCodeOfAscii(plain)});
}

} // namespace windows_pc
