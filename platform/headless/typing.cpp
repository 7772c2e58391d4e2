// Keys typed on the headless PC, with the scan codes of a US keyboard.
#include <cstdint>
#include <string_view>

#include "platform/headless/headless.h"
#include "platform/keyboard_layout.h"
#include "platform/machine.h"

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
            scanCode = keyboard_layout::biosKeyOfControlCharacter(character).scanCode;
        } else if (character < 0x80) {
            scanCode = keyboard_layout::scanCodeOfAscii(character);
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
