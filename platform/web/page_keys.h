// The page's keys as the PC's: a KeyboardEvent, as site/page_keys.js hands it
// over, turned into the BIOS key it types, through the keyboard layout that
// every PC shares.
#pragma once

#include <cstdint>

#include "platform/keyboard_layout.h"

namespace web_pc {

// What the page tells a key by: a character (its code), or a key by name.
enum class PageKeyKind : int { character = 0, named = 1 };

// The keys told apart by name (KeyboardEvent.key), in the order of
// site/page_keys.js.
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

struct PageKey {
    enum class Kind : uint8_t {
        none,      // no key of the PC's: the browser keeps it
        key,       // a key for the BIOS buffer
        ctrlBreak, // Ctrl-C, the page's Ctrl-Break
    };
    Kind kind = Kind::none;
    keyboard_layout::BiosKey key;
};

PageKey pageKeyOf(PageKeyKind kind, int value, bool shift, bool ctrl, bool alt);

// True when the PC takes the key, so that the page keeps it from the
// browser: every key but those the key buffer drops (F11 and F12, which
// stay the browser's).
bool pcTakesKey(const PageKey& key);

} // namespace web_pc
