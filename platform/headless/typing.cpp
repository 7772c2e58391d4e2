// Keys typed on the headless PC, with the scan codes of a US keyboard.
#include <cstdint>
#include <string_view>

#include "platform/headless/headless.h"
#include "platform/keyboard_layout.h"
#include "platform/machine/machine.h"

namespace headless {

void typeKey(uint8_t character, uint8_t scanCode)
{
    machine::biosKeyPush(character, scanCode);
}

void typeText(std::string_view text)
{
    for (char c : text) {
        const keyboard_layout::BiosKey key =
            keyboard_layout::biosKeyOfCharacter(static_cast<uint8_t>(c));
        typeKey(key.character, key.scanCode);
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
