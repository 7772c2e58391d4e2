/*
 * Turns a key reported by the page into the BIOS key it types, a Ctrl-Break, or nothing. pageKeyOf
 * checks the value's range and hands it to characterKey or namedKey, which settle a few keys
 * themselves and look up the rest in keyboard_layout. The result goes to pcTakesKey, which decides
 * whether the browser is kept from the key. No state is held between calls.
 */
#include "platform/web/page_keys.h"

#include <cstdint>

#include "platform/keyboard_layout.h"

namespace {

using keyboard_layout::BiosKey;
using web_pc::NamedKey;
using web_pc::PageKey;

constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kTab = 0x09;
// The key buffer drops keys with a scan code above this.
constexpr uint8_t kHighestBufferedScanCode = 0x84;

PageKey typed(BiosKey key)
{
    return PageKey{PageKey::Kind::key, key};
}

PageKey namedKey(NamedKey name, bool shift, bool ctrl, bool alt)
{
    namespace scan = keyboard_layout::scan;
    switch (name) {
    case NamedKey::enter:
        return typed(BiosKey{ctrl ? kLineFeed : kEnter, scan::kEnter});
    case NamedKey::escape:
        return typed(BiosKey{kEscape, scan::kEscape});
    case NamedKey::backspace:
        return typed(BiosKey{ctrl ? kDelete : kBackspace, scan::kBackspace});
    case NamedKey::tab:
        // Shift-Tab is an extended key.
        return typed(shift ? BiosKey{0, scan::kTab} : BiosKey{kTab, scan::kTab});
    // The cursor and function keys have no case of their own; they are told apart by range below.
    default:
        break;
    }
    const int number = static_cast<int>(name);
    if (number >= static_cast<int>(NamedKey::home) && number <= static_cast<int>(NamedKey::del)) {
        // The distance from home is taken as the CursorKey, so NamedKey from home to del must keep
        // the order of that enumeration.
        const auto cursorKey =
            static_cast<keyboard_layout::CursorKey>(number - static_cast<int>(NamedKey::home));
        return typed(keyboard_layout::biosKeyOfCursorKey(cursorKey, ctrl, alt));
    }
    if (number >= static_cast<int>(NamedKey::f1) && number <= static_cast<int>(NamedKey::f12)) {
        // Function keys count from 1: f1 + 2 gives F3.
        return typed(keyboard_layout::biosKeyOfFunctionKey(
            number - static_cast<int>(NamedKey::f1) + 1, shift, ctrl, alt));
    }
    return PageKey{};
}

// The character is what the page's layout typed, Shift already applied.
PageKey characterKey(uint8_t character, bool ctrl, bool alt)
{
    // Only printable ASCII, 20h to 7Eh, gets further; an accented letter such as E9h types
    // nothing.
    if (character < 0x20 || character >= 0x7F) {
        return PageKey{};
    }
    // With Shift or Caps Lock the letter arrives as a capital, so it is lowered for Ctrl-C to be
    // recognised either way.
    const auto lower = static_cast<uint8_t>(
        character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character);
    BiosKey key;
    if (ctrl && !alt) {
        if (lower == 'c') {
            return PageKey{PageKey::Kind::ctrlBreak, {}};
        }
        return keyboard_layout::biosKeyOfCtrlKey(lower, &key) ? typed(key) : PageKey{};
    }
    if (alt && !ctrl) {
        return keyboard_layout::biosKeyOfAltCharacter(character, &key) ? typed(key) : PageKey{};
    }
    // Reached with neither Ctrl nor Alt, or with both: AltGr on Windows is reported as the two
    // together, and its character must still be typed plainly.
    return typed(BiosKey{character, keyboard_layout::scanCodeOfAscii(character)});
}

} // namespace

namespace web_pc {

PageKey pageKeyOf(PageKeyKind kind, int value, bool shift, bool ctrl, bool alt)
{
    if (kind == PageKeyKind::character) {
        return value >= 0 && value < 0x100 ? characterKey(static_cast<uint8_t>(value), ctrl, alt)
                                           : PageKey{};
    }
    // Checked before the cast, so that namedKey sees only values from enter to f12.
    if (value < 0 || value > static_cast<int>(NamedKey::f12)) {
        return PageKey{};
    }
    return namedKey(static_cast<NamedKey>(value), shift, ctrl, alt);
}

bool pcTakesKey(const PageKey& key)
{
    return key.kind == PageKey::Kind::ctrlBreak ||
           (key.kind == PageKey::Kind::key && key.key.scanCode <= kHighestBufferedScanCode);
}

} // namespace web_pc
