// The bytes a terminal sends for the keys typed into it, turned back into
// the keys of a PC keyboard: ASCII and control characters, the escape
// sequences of cursor and function keys, Alt as an ESC prefix, and UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keyboard_layout.h"
#include "platform/real/terminal/cp437.h"

namespace real_pc {

using keyboard_layout::BiosKey;

// How long a lone ESC waits for the rest of a sequence before it counts as
// the Esc key. Terminals send a sequence in one write, so its bytes arrive
// together; a person cannot type ESC and '[' this close together.
constexpr uint64_t kEscapeWaitNanoseconds = 30'000'000;

enum class TerminalKeyKind : uint8_t {
    none,             // bytes of no key the PC knows: dropped
    key,              // a BIOS key
    ctrlBreak,        // Ctrl-C, which is the PC's Ctrl-Break
    toggleFullScreen, // Alt+Enter: the window's, as when typed into it
    screenshot,       // F12: the window's screenshot key, as when typed into it
};

struct TerminalKey {
    TerminalKeyKind kind = TerminalKeyKind::none;
    BiosKey key;
};

namespace terminal_keys_detail {

using namespace keyboard_layout;

constexpr uint8_t kEsc = 0x1B;

// The modifier parameter of xterm's sequences: 1 + Shift 1, Alt 2, Ctrl 4
// (Meta 8 counts as Alt).
struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

constexpr Modifiers modifiersOfParameter(int parameter)
{
    if (parameter < 2) {
        return {};
    }
    const int bits = parameter - 1;
    return Modifiers{(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

constexpr TerminalKey keyOf(BiosKey key)
{
    return TerminalKey{TerminalKeyKind::key, key};
}

// One byte below ESC or DEL, as the terminal sends Ctrl combinations: the
// PC's own control keys, except that a terminal's Backspace sends DEL, its
// LF comes from Ctrl+J, and its Ctrl+C is the PC's Ctrl-Break.
constexpr TerminalKey decodeControl(uint8_t byte)
{
    switch (byte) {
    case 0x03:
        return TerminalKey{TerminalKeyKind::ctrlBreak, {}};
    case 0x0A:
        return keyOf(biosKeyOfCtrlLetter('j'));
    case 0x7F:
        return keyOf({0x08, scan::kBackspace});
    default:
        return keyOf(biosKeyOfControlCharacter(byte));
    }
}

// The key a CSI or SS3 sequence names by its final byte and parameters.
constexpr TerminalKey decodeSequence(uint8_t final, int firstParameter, int modifierParameter)
{
    const Modifiers m = modifiersOfParameter(modifierParameter);
    auto cursor = [&](CursorKey key) { return keyOf(biosKeyOfCursorKey(key, m.ctrl, m.alt)); };
    auto function = [&](int number) {
        return keyOf(biosKeyOfFunctionKey(number, m.shift, m.ctrl, m.alt));
    };
    switch (final) {
    case 'A':
        return cursor(CursorKey::up);
    case 'B':
        return cursor(CursorKey::down);
    case 'C':
        return cursor(CursorKey::right);
    case 'D':
        return cursor(CursorKey::left);
    case 'H':
        return cursor(CursorKey::home);
    case 'F':
        return cursor(CursorKey::end);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return function(final - 'P' + 1);
    case 'Z': // Shift+Tab
        return keyOf({0, scan::kTab});
    case 'M': // the keypad's Enter in application mode
        return keyOf({0x0D, scan::kEnter});
    case '~':
        switch (firstParameter) {
        case 1:
        case 7:
            return cursor(CursorKey::home);
        case 2:
            return cursor(CursorKey::insert);
        case 3:
            return cursor(CursorKey::del);
        case 4:
        case 8:
            return cursor(CursorKey::end);
        case 5:
            return cursor(CursorKey::pageUp);
        case 6:
            return cursor(CursorKey::pageDown);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return function(firstParameter - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return function(firstParameter - 11);
        case 23:
            return function(11);
        case 24:
            return TerminalKey{TerminalKeyKind::screenshot, {}};
        default:
            return {};
        }
    default:
        return {};
    }
}

// Bytes after "ESC [": parameters, intermediates, one final byte. Gives the
// length of the whole sequence, or 0 when it has not ended yet.
constexpr size_t decodeCsi(const uint8_t* bytes, size_t count, TerminalKey* key)
{
    // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
    if (count >= 3 && bytes[2] == '[') {
        if (count < 4) {
            return 0;
        }
        *key = (bytes[3] >= 'A' && bytes[3] <= 'E')
                   ? keyOf(biosKeyOfFunctionKey(bytes[3] - 'A' + 1, false, false, false))
                   : TerminalKey{};
        return 4;
    }
    int parameters[2] = {0, 0};
    int parameterIndex = 0;
    bool privateOrIntermediate = false;
    for (size_t i = 2; i < count; ++i) {
        const uint8_t byte = bytes[i];
        if (byte >= '0' && byte <= '9') {
            if (parameterIndex < 2 && parameters[parameterIndex] < 1000) {
                parameters[parameterIndex] = parameters[parameterIndex] * 10 + (byte - '0');
            }
        } else if (byte == ';') {
            ++parameterIndex;
        } else if (byte >= 0x20 && byte <= 0x3F) {
            privateOrIntermediate = true;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            *key = privateOrIntermediate ? TerminalKey{}
                                         : decodeSequence(byte, parameters[0], parameters[1]);
            return i + 1;
        } else {
            // Not part of any sequence: drop what came so far and decode this
            // byte afresh.
            *key = {};
            return i;
        }
    }
    return 0;
}

} // namespace terminal_keys_detail

// Decodes the key at the front of the bytes the terminal sent. Gives the
// number of bytes that key took, with the key (or none, for bytes that name
// no PC key) in *key; or 0 when the bytes may be the start of a longer
// sequence and more may still come. Once no more have arrived within
// kEscapeWaitNanoseconds, the caller asks again with nothingMoreComing: a
// lone ESC is then the Esc key, and a cut-off sequence is ESC and its bytes.
constexpr size_t decodeTerminalKey(const uint8_t* bytes, size_t count, bool nothingMoreComing,
                                   TerminalKey* key)
{
    using namespace terminal_keys_detail;
    *key = {};
    if (count == 0) {
        return 0;
    }
    const uint8_t first = bytes[0];
    if (first == kEsc) {
        if (count == 1) {
            if (!nothingMoreComing) {
                return 0;
            }
            *key = keyOf({kEsc, scan::kEscape});
            return 1;
        }
        const uint8_t second = bytes[1];
        if (second == '[' || second == 'O') {
            if (count == 2 && !nothingMoreComing) {
                return 0;
            }
            if (count >= 3) {
                if (second == 'O') {
                    *key = decodeSequence(bytes[2], 0, 0);
                    return 3;
                }
                const size_t length = decodeCsi(bytes, count, key);
                if (length != 0) {
                    return length;
                }
                if (!nothingMoreComing) {
                    return 0;
                }
            }
            // Cut off: the ESC was a key of its own, and what follows is
            // decoded afresh (ESC [ on its own is also Alt+[).
            *key = keyOf({kEsc, scan::kEscape});
            return 1;
        }
        // Alt with a key: one key. Where the PC's keyboard has an Alt code
        // (letters, digits, '-', '=') it is that; Alt+Enter is the window's;
        // anything else is the key itself, Alt meaning nothing to it.
        BiosKey alt;
        if (biosKeyOfAltCharacter(second, &alt)) {
            *key = keyOf(alt);
            return 2;
        }
        if (second == '\r') {
            *key = TerminalKey{TerminalKeyKind::toggleFullScreen, {}};
            return 2;
        }
        if (second == kEsc) {
            // Esc twice, or Esc before a sequence: keys of their own.
            *key = keyOf({kEsc, scan::kEscape});
            return 1;
        }
        const size_t length = decodeTerminalKey(bytes + 1, count - 1, nothingMoreComing, key);
        return length == 0 ? 0 : length + 1;
    }
    if (first < 0x20 || first == 0x7F) {
        *key = decodeControl(first);
        return 1;
    }
    if (first < 0x80) {
        *key = keyOf({first, scanCodeOfAscii(first)});
        return 1;
    }
    // UTF-8: a character that the PC's code page has is typed as that
    // character with no scan code, as the keypad's Alt+number entry gives it.
    const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (length == 1) {
        return 1;
    }
    if (count < length) {
        return nothingMoreComing ? count : 0;
    }
    char32_t codePoint = first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return i;
        }
        codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
    }
    uint8_t character = 0;
    if (cp437OfCodePoint(codePoint, &character)) {
        *key = keyOf({character, 0});
    }
    return length;
}

} // namespace real_pc
