// The US layout that every PC types with: each character comes from the key
// a PC keyboard has for it, and the control characters from the keys that
// give them, the same whichever way a PC asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/keyboard_layout.h"

namespace {

using keyboard_layout::BiosKey;

TEST(KeyboardLayout, CharactersComeFromTheKeysOfAUsKeyboard)
{
    // Scan codes as the keyboard's reference lists them, with the corners of
    // each row.
    struct Case {
        char character;
        uint8_t scanCode;
    };
    constexpr Case kCases[] = {
        {'1', 0x02},  {'!', 0x02}, {'0', 0x0B}, {'=', 0x0D}, {'+', 0x0D}, {'q', 0x10},
        {'P', 0x19},  {'}', 0x1B}, {'a', 0x1E}, {'"', 0x28}, {'`', 0x29}, {'~', 0x29},
        {'\\', 0x2B}, {'|', 0x2B}, {'z', 0x2C}, {'M', 0x32}, {'?', 0x35}, {' ', 0x39},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(keyboard_layout::scanCodeOfAscii(static_cast<uint8_t>(c.character)), c.scanCode)
            << "'" << c.character << "'";
    }
}

TEST(KeyboardLayout, EveryPrintableCharacterHasAKeyThatShiftReaches)
{
    for (int c = 0x20; c < 0x7F; ++c) {
        const auto character = static_cast<uint8_t>(c);
        const uint8_t scanCode = keyboard_layout::scanCodeOfAscii(character);
        EXPECT_NE(scanCode, 0) << "'" << static_cast<char>(c) << "'";
        const uint8_t shifted = keyboard_layout::shiftedAscii(character);
        EXPECT_EQ(keyboard_layout::scanCodeOfAscii(shifted), scanCode)
            << "Shift moved '" << static_cast<char>(c) << "' to another key";
    }
    EXPECT_EQ(keyboard_layout::scanCodeOfAscii(0x80), 0);
}

TEST(KeyboardLayout, ControlCharactersComeFromTheirKeys)
{
    struct Case {
        uint8_t character;
        BiosKey key;
    };
    constexpr Case kCases[] = {
        {0x00, {0x00, 0x03}}, // Ctrl+2, which reads like an extended key
        {0x01, {0x01, 0x1E}}, // Ctrl+A
        {0x08, {0x08, 0x0E}}, // Backspace
        {0x09, {0x09, 0x0F}}, // Tab
        {0x0A, {0x0A, 0x1C}}, // Ctrl+Enter
        {0x0D, {0x0D, 0x1C}}, // Enter
        {0x1A, {0x1A, 0x2C}}, // Ctrl+Z
        {0x1B, {0x1B, 0x01}}, // Esc
        {0x1C, {0x1C, 0x2B}}, // Ctrl+backslash
        {0x1D, {0x1D, 0x1B}}, // Ctrl+]
        {0x1E, {0x1E, 0x07}}, // Ctrl+6
        {0x1F, {0x1F, 0x0C}}, // Ctrl+minus
        {0x7F, {0x7F, 0x0E}}, // Ctrl+Backspace
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(keyboard_layout::biosKeyOfControlCharacter(c.character), c.key)
            << "character " << int{c.character};
    }
}

TEST(KeyboardLayout, CtrlWithAKeyTypesTheCharacterThatKeyIsFoundFor)
{
    // Esc, Tab, Backspace and Enter have keys of their own for their codes,
    // and LF comes from Ctrl+Enter: those five are typed from those keys.
    constexpr uint8_t kOwnKeys[] = {0x08, 0x09, 0x0A, 0x0D, 0x1B};
    int codes = 0;
    for (int c = 0x20; c < 0x7F; ++c) {
        BiosKey key;
        if (!keyboard_layout::biosKeyOfCtrlKey(static_cast<uint8_t>(c), &key)) {
            continue;
        }
        EXPECT_EQ(key.scanCode, keyboard_layout::scanCodeOfAscii(static_cast<uint8_t>(c)))
            << "Ctrl+'" << static_cast<char>(c) << "' left its key";
        if (key.character >= 0x20 || std::find(std::begin(kOwnKeys), std::end(kOwnKeys),
                                               key.character) != std::end(kOwnKeys)) {
            continue;
        }
        ++codes;
        EXPECT_EQ(keyboard_layout::biosKeyOfControlCharacter(key.character), key)
            << "Ctrl+'" << static_cast<char>(c) << "'";
    }
    EXPECT_EQ(codes, 26 + 6 - 5) << "control characters reached with Ctrl";
    BiosKey key;
    EXPECT_FALSE(keyboard_layout::biosKeyOfCtrlKey('1', &key));
    EXPECT_FALSE(keyboard_layout::biosKeyOfCtrlKey(';', &key));
}

TEST(KeyboardLayout, TextTypedAheadTakesEachCharactersKeyAndCharactersAbove127HaveNone)
{
    // From the keyboard's reference: letters in either case on their key,
    // Enter and Backspace for CR and DEL, Ctrl+C on C's key, and a character
    // of the upper half typed on the keypad with no scan code.
    constexpr BiosKey kCases[] = {
        {'a', 0x1E},  {'A', 0x1E},  {'?', 0x35},  {0x0D, 0x1C}, {0x7F, 0x0E},
        {0x03, 0x2E}, {0x1B, 0x01}, {0x84, 0x00}, {0xFF, 0x00},
    };
    for (const BiosKey& expected : kCases) {
        EXPECT_EQ(keyboard_layout::biosKeyOfCharacter(expected.character), expected)
            << "character " << int{expected.character};
    }
}

} // namespace
