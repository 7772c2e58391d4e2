// The keys of a US PC keyboard as the keyboard service delivers them: a
// character and the scan code of the key. Extended keys (cursor and function
// keys, Alt combinations) have character 0. Every PC that turns its own keys
// or text into PC keys reads this one layout.
#pragma once

#include <cstdint>

namespace keyboard_layout {

struct BiosKey {
    uint8_t character = 0;
    uint8_t scanCode = 0;

    friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

namespace scan {
constexpr uint8_t kEscape = 0x01;
constexpr uint8_t kDigit1 = 0x02; // 1..9 are 02h..0Ah, 0 is 0Bh
constexpr uint8_t kDigit2 = 0x03;
constexpr uint8_t kDigit6 = 0x07;
constexpr uint8_t kMinus = 0x0C;
constexpr uint8_t kEquals = 0x0D;
constexpr uint8_t kBackspace = 0x0E;
constexpr uint8_t kTab = 0x0F;
constexpr uint8_t kLeftBracket = 0x1A;
constexpr uint8_t kRightBracket = 0x1B;
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kBackslash = 0x2B;
constexpr uint8_t kSlash = 0x35;
constexpr uint8_t kKeypadStar = 0x37;
constexpr uint8_t kSpace = 0x39;
constexpr uint8_t kF1 = 0x3B; // F1..F10 are 3Bh..44h
constexpr uint8_t kShiftF1 = 0x54;
constexpr uint8_t kCtrlF1 = 0x5E;
constexpr uint8_t kAltF1 = 0x68;
constexpr uint8_t kF11 = 0x85;
constexpr uint8_t kF12 = 0x86;
constexpr uint8_t kShiftF11 = 0x87;
constexpr uint8_t kCtrlF11 = 0x89;
constexpr uint8_t kAltF11 = 0x8B;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPageUp = 0x49;
constexpr uint8_t kKeypadMinus = 0x4A;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kKeypad5 = 0x4C;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kKeypadPlus = 0x4E;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPageDown = 0x51;
constexpr uint8_t kInsert = 0x52;
constexpr uint8_t kDelete = 0x53;
constexpr uint8_t kAltDigit1 = 0x78; // Alt+1..Alt+0 are 78h..81h
constexpr uint8_t kAltMinus = 0x82;
constexpr uint8_t kAltEquals = 0x83;
} // namespace scan

// The scan code of the key that types an ASCII character on a US keyboard,
// shifted or not; 0 for none.
constexpr uint8_t scanCodeOfAscii(uint8_t character)
{
    constexpr const char* kRows[] = {
        // Each string lists the characters of one scan code after another,
        // starting at the code in kFirstCode; unshifted and shifted alternate.
        "1!2@3#4$5%6^7&8*9(0)-_=+",  // 02h..0Dh
        "qQwWeErRtTyYuUiIoOpP[{]}",  // 10h..1Bh
        "aAsSdDfFgGhHjJkKlL;:'\"`~", // 1Eh..29h
        "\\|zZxXcCvVbBnNmM,<.>/?",   // 2Bh..35h
    };
    constexpr uint8_t kFirstCode[] = {0x02, 0x10, 0x1E, 0x2B};
    if (character == ' ') {
        return scan::kSpace;
    }
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; kRows[row][i] != '\0'; ++i) {
            if (static_cast<uint8_t>(kRows[row][i]) == character) {
                return static_cast<uint8_t>(kFirstCode[row] + i / 2);
            }
        }
    }
    return 0;
}

// The character that Shift gives on the key of an unshifted character.
constexpr uint8_t shiftedAscii(uint8_t character)
{
    if (character >= 'a' && character <= 'z') {
        return static_cast<uint8_t>(character - 'a' + 'A');
    }
    constexpr const char* kPlain = "1234567890-=[]\\;'`,./ ";
    constexpr const char* kShifted = "!@#$%^&*()_+{}|:\"~<>? ";
    for (int i = 0; kPlain[i] != '\0'; ++i) {
        if (static_cast<uint8_t>(kPlain[i]) == character) {
            return static_cast<uint8_t>(kShifted[i]);
        }
    }
    return character;
}

// The keys that the cursor block and the numeric keypad share.
enum class CursorKey : uint8_t { home, up, pageUp, left, right, end, down, pageDown, insert, del };

// Service 00h hands the grey keys on with character 0. Shift changes
// nothing; Ctrl gives the codes of the enhanced keyboard, of which those
// above 84h never reach the program (the key buffer drops them); so do the
// Alt combinations, which exist only there.
constexpr BiosKey biosKeyOfCursorKey(CursorKey key, bool ctrl, bool alt)
{
    struct Codes {
        uint8_t plain, ctrl, alt;
    };
    constexpr Codes kCodes[] = {
        {scan::kHome, 0x77, 0x97},   {scan::kUp, 0x8D, 0x98},       {scan::kPageUp, 0x84, 0x99},
        {scan::kLeft, 0x73, 0x9B},   {scan::kRight, 0x74, 0x9D},    {scan::kEnd, 0x75, 0x9F},
        {scan::kDown, 0x91, 0xA0},   {scan::kPageDown, 0x76, 0xA1}, {scan::kInsert, 0x92, 0xA2},
        {scan::kDelete, 0x93, 0xA3},
    };
    const Codes& codes = kCodes[static_cast<int>(key)];
    return BiosKey{0, alt ? codes.alt : ctrl ? codes.ctrl : codes.plain};
}

// F1..F12 (number 1..12) with the BIOS's order of precedence: Alt, then
// Ctrl, then Shift.
constexpr BiosKey biosKeyOfFunctionKey(int number, bool shift, bool ctrl, bool alt)
{
    if (number >= 11) {
        // F11 and F12 lie side by side in each group.
        const uint8_t base = alt     ? scan::kAltF11
                             : ctrl  ? scan::kCtrlF11
                             : shift ? scan::kShiftF11
                                     : scan::kF11;
        return BiosKey{0, static_cast<uint8_t>(base + number - 11)};
    }
    const uint8_t base = alt     ? scan::kAltF1
                         : ctrl  ? scan::kCtrlF1
                         : shift ? scan::kShiftF1
                                 : scan::kF1;
    return BiosKey{0, static_cast<uint8_t>(base + number - 1)};
}

// Ctrl with a letter gives its control character (Ctrl+A is 01h) with the
// letter's scan code.
constexpr BiosKey biosKeyOfCtrlLetter(uint8_t letter)
{
    const uint8_t lower = static_cast<uint8_t>(letter | 0x20);
    return BiosKey{static_cast<uint8_t>(lower - 'a' + 1), scanCodeOfAscii(lower)};
}

namespace layout_detail {

// The control characters that Ctrl gives with a key, and the unshifted
// character of that key. Ctrl+A..Ctrl+Z are 01h..1Ah beside these.
struct CtrlCode {
    uint8_t character;
    uint8_t key;
};
constexpr CtrlCode kCtrlCodes[] = {
    {0x00, '2'}, {0x1B, '['}, {0x1C, '\\'}, {0x1D, ']'}, {0x1E, '6'}, {0x1F, '-'},
};

} // namespace layout_detail

// Ctrl with the key whose unshifted character is given: the control
// character it types, with that key's scan code. Ctrl+2 types NUL, which
// reads like an extended key. False where Ctrl gives no code (Ctrl+1,
// Ctrl+;); Ctrl+Space types a plain space.
constexpr bool biosKeyOfCtrlKey(uint8_t character, BiosKey* key)
{
    if (character >= 'a' && character <= 'z') {
        *key = biosKeyOfCtrlLetter(character);
        return true;
    }
    if (character == ' ') {
        *key = BiosKey{' ', scan::kSpace};
        return true;
    }
    for (const layout_detail::CtrlCode& code : layout_detail::kCtrlCodes) {
        if (code.key == character) {
            *key = BiosKey{code.character, scanCodeOfAscii(code.key)};
            return true;
        }
    }
    return false;
}

// The key that types a control character (00h..1Fh, 7Fh): a key of its own
// (Backspace, Tab, Enter, Esc; Ctrl with Enter or Backspace for LF and DEL),
// otherwise Ctrl and a key.
constexpr BiosKey biosKeyOfControlCharacter(uint8_t character)
{
    switch (character) {
    case 0x08:
        return BiosKey{0x08, scan::kBackspace};
    case 0x09:
        return BiosKey{0x09, scan::kTab};
    case 0x0A:
        return BiosKey{0x0A, scan::kEnter};
    case 0x0D:
        return BiosKey{0x0D, scan::kEnter};
    case 0x1B:
        return BiosKey{0x1B, scan::kEscape};
    case 0x7F:
        return BiosKey{0x7F, scan::kBackspace};
    default:
        break;
    }
    for (const layout_detail::CtrlCode& code : layout_detail::kCtrlCodes) {
        if (code.character == character) {
            return BiosKey{code.character, scanCodeOfAscii(code.key)};
        }
    }
    return biosKeyOfCtrlLetter(static_cast<uint8_t>('a' + character - 1));
}

// The key that types a character of text ahead of the program: a control
// character's own key, an ASCII character's key on the US layout. Characters
// above 127 have no key: they are typed as Alt and the keypad, which leaves
// scan code 0.
constexpr BiosKey biosKeyOfCharacter(uint8_t character)
{
    if (character < 0x20 || character == 0x7F) {
        return BiosKey{character, biosKeyOfControlCharacter(character).scanCode};
    }
    return BiosKey{character, character < 0x80 ? scanCodeOfAscii(character) : uint8_t{0}};
}

// Alt with a letter, digit, '-' or '=' gives character 0 and a scan code:
// the letter's own, or the Alt row 78h..83h for the top row.
constexpr bool biosKeyOfAltCharacter(uint8_t character, BiosKey* key)
{
    if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')) {
        *key = BiosKey{0, scanCodeOfAscii(character)};
        return true;
    }
    if (character >= '1' && character <= '9') {
        *key = BiosKey{0, static_cast<uint8_t>(scan::kAltDigit1 + (character - '1'))};
        return true;
    }
    switch (character) {
    case '0':
        *key = BiosKey{0, static_cast<uint8_t>(scan::kAltDigit1 + 9)};
        return true;
    case '-':
        *key = BiosKey{0, scan::kAltMinus};
        return true;
    case '=':
        *key = BiosKey{0, scan::kAltEquals};
        return true;
    default:
        return false;
    }
}

} // namespace keyboard_layout
