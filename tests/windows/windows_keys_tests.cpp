// The Windows PC's keys: what a key pressed in the window or typed in the
// console means, by its virtual key and scan code.
#include <gtest/gtest.h>

#include "platform/windows/windows_keys.h"

namespace {

using windows_pc::KeyAction;
using windows_pc::KeyMeaning;
using windows_pc::PressedKey;
namespace vk = windows_pc::virtual_key;

// One row of a table: a key press and the meaning it must give. The rows fill their fields by
// position, in PressedKey too: after the virtual key and the scan code come Shift, Ctrl, Alt and
// Caps Lock, so a row stops after the last flag it needs.
struct Case {
    const char* name;
    PressedKey pressed;
    KeyMeaning meaning;
};

// A character of 0 stands for an extended key, such as F1 or Up, which the scan code alone then
// tells apart.
constexpr KeyMeaning key(uint8_t character, uint8_t scanCode)
{
    return KeyMeaning{KeyAction::key, {character, scanCode}};
}

constexpr KeyMeaning action(KeyAction what)
{
    return KeyMeaning{what, {}};
}

// Shift and Caps Lock cancel each other out for a letter. Alt gives F1 another scan code, 0x68 for
// 0x3B, whereas Alt+X keeps its 0x2D and loses only its character.
TEST(WindowsKeys, KeysMeanWhatTheSameKeyOfAUsKeyboardMeans)
{
    // Virtual keys of letters and digits are their capitals and digits;
    // the scan code alone decides what they type.
    const Case cases[] = {
        {"n", {'N', 0x31}, key('n', 0x31)},
        {"shifted n", {'N', 0x31, true}, key('N', 0x31)},
        {"n with Caps Lock", {'N', 0x31, false, false, false, true}, key('N', 0x31)},
        {"Shift+n with Caps Lock", {'N', 0x31, true, false, false, true}, key('n', 0x31)},
        {"digit 1 shifted", {'1', 0x02, true}, key('!', 0x02)},
        {"the key right of L, on any layout", {0xBA, 0x27}, key(';', 0x27)},
        {"Enter", {vk::kReturn, 0x1C}, key(0x0D, 0x1C)},
        {"Ctrl+Enter", {vk::kReturn, 0x1C, false, true}, key(0x0A, 0x1C)},
        {"Escape", {vk::kEscape, 0x01}, key(0x1B, 0x01)},
        {"Backspace", {vk::kBackspace, 0x0E}, key(0x08, 0x0E)},
        {"Shift+Tab", {vk::kTab, 0x0F, true}, key(0, 0x0F)},
        {"F1", {vk::kF1, 0x3B}, key(0, 0x3B)},
        {"Alt+F1", {vk::kF1, 0x3B, false, false, true}, key(0, 0x68)},
        {"Up", {vk::kUp, 0x48}, key(0, 0x48)},
        {"keypad 7 with Num Lock", {vk::kNumpad0 + 7, 0x47}, key('7', 0x47)},
        {"keypad minus", {vk::kSubtract, 0x4A}, key('-', 0x4A)},
        {"Ctrl+A", {'A', 0x1E, false, true}, key(0x01, 0x1E)},
        {"Alt+X", {'X', 0x2D, false, false, true}, key(0, 0x2D)},
        {"Shift alone", {0x10, 0x2A}, KeyMeaning{}},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so that one wrong row does not hide those after it; the name
        // tells which row failed.
        EXPECT_EQ(windows_pc::keyMeaningOf(c.pressed), c.meaning) << c.name;
    }
}

// These are decided ahead of the ordinary meanings: Ctrl+A types 0x01, but Ctrl+C types nothing
// and breaks, and Enter is an action only with Alt.
TEST(WindowsKeys, TheWindowsOwnKeysAndTheBreaksAreActions)
{
    const Case cases[] = {
        {"Ctrl+C", {'C', 0x2E, false, true}, action(KeyAction::ctrlBreak)},
        {"Ctrl+Break", {vk::kCancel, 0x46, false, true}, action(KeyAction::ctrlBreak)},
        {"Ctrl+Pause", {vk::kPause, 0x45, false, true}, action(KeyAction::ctrlBreak)},
        {"Pause", {vk::kPause, 0x45}, action(KeyAction::pause)},
        {"Alt+Enter", {vk::kReturn, 0x1C, false, false, true}, action(KeyAction::toggleFullScreen)},
        {"F11", {vk::kF1 + 10, 0x57}, action(KeyAction::toggleFullScreen)},
        {"F12", {vk::kF1 + 11, 0x58}, action(KeyAction::screenshot)},
        {"Print Screen", {vk::kPrintScreen, 0x37}, action(KeyAction::screenshot)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows_pc::keyMeaningOf(c.pressed), c.meaning) << c.name;
    }
}

} // namespace
