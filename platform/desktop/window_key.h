// What a key pressed in a desktop PC's window means, and how the program's
// thread puts such keys into the BIOS buffer. Each PC reads its own keys
// into these (the real PC SDL's, the Windows PC Windows'), by the one US
// layout (platform/keyboard_layout.h).
#pragma once

#include <cstdint>

#include "platform/keyboard_layout.h"

namespace desktop {

using keyboard_layout::BiosKey;

enum class WindowKeyAction : uint8_t {
    none,             // a key that types nothing, such as Shift alone
    key,              // a BIOS key
    ctrlBreak,        // Ctrl+C or Ctrl+Break
    toggleFullScreen, // Alt+Enter or F11: the window's own, not the intro's
    screenshot,       // F12 or Print Screen, with any modifiers: the window's own too
    pause,            // Pause: holds the PC until the next key
};

struct WindowKey {
    WindowKeyAction action = WindowKeyAction::none;
    BiosKey key;
    friend bool operator==(const WindowKey&, const WindowKey&) = default;
};

// The program's thread: the keys, in order, into the BIOS buffer. Pause
// holds the PC; the key that ends a pause is not typed, and a Ctrl-Break
// still breaks, as on the PC, where it is the keyboard handler's own. The
// window's own keys are left to the window.
void deliverWindowKeys(const WindowKey* keys, int count);

} // namespace desktop
