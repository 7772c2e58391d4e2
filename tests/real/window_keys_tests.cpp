// Keys pressed in the window as the keys of a US PC keyboard.
#include <gtest/gtest.h>

#include <string>

#include "platform/real/keys/window_keys.h"

namespace {

using real_pc::BiosKey;
using real_pc::WindowKeyAction;
using real_pc::windowKeyOf;

// Checks how windowKeyOf turns an SDL scancode and a modifier mask into an action and, for a typed
// key, a BIOS character and scan code. Keys that type something are rows of one table, run through
// a single parameterised body that compares both bytes. Keys that type nothing, or that mean the
// break, the pause, full screen or a screenshot, have tests of their own, which look mainly at the
// action. Each check passes its whole input as arguments, so cases can be added in any order.
struct KeyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there, with no spaces or hyphens.
    const char* name;
    SDL_Scancode scancode;
    uint16_t modifiers;
    // 0 for a key that has no character, such as F1 or a cursor key; the scan code alone then
    // tells which key it was.
    uint8_t character;
    // The PC's code, not SDL's, and it can change with the modifiers: F1 is 0x3B alone, 0x5E with
    // Ctrl and 0x68 with Alt.
    uint8_t scanCode;
};

class WindowKeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeyTable, TypesTheBiosKey)
{
    const KeyCase& c = GetParam();
    const real_pc::WindowKey key = windowKeyOf(c.scancode, c.modifiers);
    // Stops the case on a wrong action, so the bytes are compared only when a key was typed.
    ASSERT_EQ(key.action, WindowKeyAction::key);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(key.key, (BiosKey{c.character, c.scanCode}));
}

// Caps Lock and Shift cancel out on letters, so Y with both gives 'y', while digits ignore Caps
// Lock. Keypad 8 keeps scan code 0x48 either way; Num Lock decides only whether the character is
// '8' or 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeyTable,
    testing::Values(KeyCase{"Letter", SDL_SCANCODE_N, KMOD_NONE, 'n', 0x31},
                    KeyCase{"ShiftLetter", SDL_SCANCODE_N, KMOD_LSHIFT, 'N', 0x31},
                    KeyCase{"CapsLockLetter", SDL_SCANCODE_Y, KMOD_CAPS, 'Y', 0x15},
                    KeyCase{"CapsLockShiftLetter", SDL_SCANCODE_Y, KMOD_CAPS | KMOD_RSHIFT, 'y',
                            0x15},
                    KeyCase{"CapsLockLeavesDigits", SDL_SCANCODE_3, KMOD_CAPS, '3', 0x04},
                    KeyCase{"ShiftDigit", SDL_SCANCODE_1, KMOD_LSHIFT, '!', 0x02},
                    KeyCase{"ShiftEquals", SDL_SCANCODE_EQUALS, KMOD_LSHIFT, '+', 0x0D},
                    KeyCase{"ShiftGrave", SDL_SCANCODE_GRAVE, KMOD_RSHIFT, '~', 0x29},
                    KeyCase{"CtrlLetter", SDL_SCANCODE_A, KMOD_LCTRL, 0x01, 0x1E},
                    KeyCase{"CtrlTwo", SDL_SCANCODE_2, KMOD_RCTRL, 0x00, 0x03},
                    KeyCase{"CtrlEnter", SDL_SCANCODE_RETURN, KMOD_LCTRL, 0x0A, 0x1C},
                    KeyCase{"AltLetter", SDL_SCANCODE_X, KMOD_LALT, 0x00, 0x2D},
                    KeyCase{"AltDigit", SDL_SCANCODE_1, KMOD_LALT, 0x00, 0x78},
                    KeyCase{"AltZero", SDL_SCANCODE_0, KMOD_LALT, 0x00, 0x81},
                    KeyCase{"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, 0x0D, 0x1C},
                    KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, 0x0D, 0x1C},
                    KeyCase{"Escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x1B, 0x01},
                    KeyCase{"Space", SDL_SCANCODE_SPACE, KMOD_NONE, ' ', 0x39},
                    KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x08, 0x0E},
                    KeyCase{"ShiftTab", SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x00, 0x0F},
                    KeyCase{"F1", SDL_SCANCODE_F1, KMOD_NONE, 0x00, 0x3B},
                    KeyCase{"F10", SDL_SCANCODE_F10, KMOD_NONE, 0x00, 0x44},
                    KeyCase{"ShiftF10", SDL_SCANCODE_F10, KMOD_LSHIFT, 0x00, 0x5D},
                    KeyCase{"CtrlF1", SDL_SCANCODE_F1, KMOD_LCTRL, 0x00, 0x5E},
                    KeyCase{"AltF1", SDL_SCANCODE_F1, KMOD_LALT, 0x00, 0x68},
                    KeyCase{"Up", SDL_SCANCODE_UP, KMOD_NONE, 0x00, 0x48},
                    KeyCase{"ShiftUpIsUp", SDL_SCANCODE_UP, KMOD_LSHIFT, 0x00, 0x48},
                    KeyCase{"CtrlLeft", SDL_SCANCODE_LEFT, KMOD_LCTRL, 0x00, 0x73},
                    KeyCase{"PageDown", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0x00, 0x51},
                    KeyCase{"Delete", SDL_SCANCODE_DELETE, KMOD_NONE, 0x00, 0x53},
                    KeyCase{"KeypadDigitWithNumLock", SDL_SCANCODE_KP_8, KMOD_NUM, '8', 0x48},
                    KeyCase{"KeypadCursorWithoutNumLock", SDL_SCANCODE_KP_8, KMOD_NONE, 0x00, 0x48},
                    KeyCase{"KeypadPlus", SDL_SCANCODE_KP_PLUS, KMOD_NONE, '+', 0x4E}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(WindowKeys, ModifiersAndLocksAloneTypeNothing)
{
    // Keypad 5 is in this list because no Num Lock bit is passed; unlike keypad 8, it has no
    // cursor movement to fall back on.
    for (SDL_Scancode scancode :
         {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RALT,
          SDL_SCANCODE_LGUI, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_KP_5}) {
        EXPECT_EQ(windowKeyOf(scancode, KMOD_NONE).action, WindowKeyAction::none)
            << "scancode " << int{scancode};
    }
}

TEST(WindowKeys, CtrlCAndCtrlBreakAreTheBreak)
{
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_C, KMOD_LCTRL).action, WindowKeyAction::ctrlBreak);
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_PAUSE, KMOD_RCTRL).action, WindowKeyAction::ctrlBreak);
    // The same key without Ctrl must still type its letter.
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_C, KMOD_NONE).key, (BiosKey{'c', 0x2E}));
}

TEST(WindowKeys, PauseHoldsThePcAndCtrlPauseIsTheBreak)
{
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_PAUSE, KMOD_NONE).action, WindowKeyAction::pause);
    // Shift leaves the pause as it is; Ctrl turns it into the break.
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_PAUSE, KMOD_LSHIFT).action, WindowKeyAction::pause);
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_PAUSE, KMOD_LCTRL).action, WindowKeyAction::ctrlBreak);
}

TEST(WindowKeys, FullScreenKeysBelongToTheWindowNotTheIntro)
{
    // Either Alt key counts. Enter with Ctrl stays a typed key, 0x0A in the table above.
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_RETURN, KMOD_LALT).action,
              WindowKeyAction::toggleFullScreen);
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_RETURN, KMOD_RALT).action,
              WindowKeyAction::toggleFullScreen);
    EXPECT_EQ(windowKeyOf(SDL_SCANCODE_F11, KMOD_NONE).action, WindowKeyAction::toggleFullScreen);
}

TEST(WindowKeys, ScreenshotKeysNeverReachTheIntro)
{
    for (SDL_Scancode scancode : {SDL_SCANCODE_F12, SDL_SCANCODE_PRINTSCREEN}) {
        // Other function keys change their code with Shift, Ctrl or Alt, so each modifier is tried
        // to show that none turns these two into typed keys.
        for (uint16_t modifiers : {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT}) {
            EXPECT_EQ(windowKeyOf(scancode, modifiers).action, WindowKeyAction::screenshot)
                << "scancode " << int{scancode} << " modifiers " << modifiers;
        }
    }
}

} // namespace
