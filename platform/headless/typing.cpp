// Keys typed on the headless PC, with the scan codes of a US keyboard.
#include <cstdint>
#include <string_view>

#include "platform/headless/headless.h"
#include "platform/machine.h"

namespace {

// The scan code of the key that gives a printable character, with or
// without Shift, on a US layout; 0 for one that no key gives.
uint8_t scanCodeOfPrintable(char character)
{
    constexpr std::string_view kRows[] = {
        "1234567890-=",
        "qwertyuiop[]",
        "asdfghjkl;'`",
        "\\zxcvbnm,./",
    };
    constexpr std::string_view kShiftedRows[] = {
        "!@#$%^&*()_+",
        "QWERTYUIOP{}",
        "ASDFGHJKL:\"~",
        "|ZXCVBNM<>?",
    };
    constexpr uint8_t kRowStarts[] = {0x02, 0x10, 0x1E, 0x2B};
    if (character == ' ') {
        return 0x39;
    }
    for (int row = 0; row < 4; ++row) {
        for (std::string_view keys : {kRows[row], kShiftedRows[row]}) {
            const size_t at = keys.find(character);
            if (at != std::string_view::npos) {
                return static_cast<uint8_t>(kRowStarts[row] + at);
            }
        }
    }
    return 0;
}

// Control characters come from Ctrl and a key, or from a key of their own.
uint8_t scanCodeOfControl(uint8_t character)
{
    switch (character) {
    case 0x00:
        return 0x03; // Ctrl-2
    case 0x08:
        return 0x0E; // Backspace
    case 0x09:
        return 0x0F; // Tab
    case 0x0A:
        return 0x1C; // Ctrl-Enter
    case 0x0D:
        return 0x1C; // Enter
    case 0x1B:
        return 0x01; // Esc
    case 0x1C:
        return 0x2B; // Ctrl-backslash
    case 0x1D:
        return 0x1B; // Ctrl-]
    case 0x1E:
        return 0x07; // Ctrl-6
    case 0x1F:
        return 0x0C; // Ctrl-minus
    case 0x7F:
        return 0x0E; // Ctrl-Backspace
    default:
        break;
    }
    // Ctrl and a letter.
    return scanCodeOfPrintable(static_cast<char>('a' + character - 1));
}

} // namespace

namespace headless {

void typeKey(uint8_t character, uint8_t scanCode)
{
    machine::biosKeyPush(character, scanCode);
}

// Characters above 127 have no key: they are typed as Alt and the keypad,
// which leaves scan code 0.
void typeText(std::string_view text)
{
    for (char c : text) {
        const auto character = static_cast<uint8_t>(c);
        uint8_t scanCode = 0;
        if (character < 0x20 || character == 0x7F) {
            scanCode = scanCodeOfControl(character);
        } else if (character < 0x80) {
            scanCode = scanCodeOfPrintable(c);
        }
        typeKey(character, scanCode);
    }
}

void typeExtendedKey(uint8_t scanCode)
{
    typeKey(0, scanCode);
}

void typeCtrlBreak()
{
    machine::biosNoteCtrlBreak();
}

} // namespace headless
