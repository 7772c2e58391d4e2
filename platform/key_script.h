// Keys typed ahead of the intro, written as text, as intro-capture's --keys,
// CAPTURE.COM's command line and the page's address give them. A character
// stands for the key that types it on a US keyboard; the escapes \r \n \t \e
// \\ and \xHH stand for the character they name; \x00\xHH is the extended
// key with scan code HH.
//
// Freestanding, so that the DOS program reads its command line with the
// very rules the hosted tools read theirs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/keyboard_layout.h"

namespace key_script {

// A script being read, and how far.
struct Script {
    const char* text = nullptr;
    size_t length = 0;
    size_t at = 0;
};

constexpr bool ended(const Script& script)
{
    return script.at >= script.length;
}

namespace detail {

constexpr int hexDigitValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

// The byte of the \xHH escape at the reading place, moved past.
constexpr bool takeHexEscape(Script& script, uint8_t& byte)
{
    const char* at = script.text + script.at;
    if (script.length - script.at < 4 || at[0] != '\\' || at[1] != 'x') {
        return false;
    }
    const int high = hexDigitValue(at[2]);
    const int low = hexDigitValue(at[3]);
    if (high < 0 || low < 0) {
        return false;
    }
    byte = static_cast<uint8_t>(16 * high + low);
    script.at += 4;
    return true;
}

} // namespace detail

// The next key of a script that has not ended, moved past; false, with why,
// where the script is not well formed (the place is then left undefined).
constexpr bool takeKey(Script& script, keyboard_layout::BiosKey& key, const char*& why)
{
    const char first = script.text[script.at];
    if (first != '\\') {
        ++script.at;
        key = keyboard_layout::biosKeyOfCharacter(static_cast<uint8_t>(first));
        return true;
    }
    if (script.length - script.at < 2) {
        why = "a backslash ends the keys; write \\\\ for a backslash key";
        return false;
    }
    uint8_t character = 0;
    switch (script.text[script.at + 1]) {
    case 'r':
        character = '\r';
        break;
    case 'n':
        character = '\n';
        break;
    case 't':
        character = '\t';
        break;
    case 'e':
        character = 0x1B;
        break;
    case '\\':
        character = '\\';
        break;
    case 'x':
        if (!detail::takeHexEscape(script, character)) {
            why = "\\x needs two hexadecimal digits";
            return false;
        }
        if (character == 0) {
            uint8_t scanCode = 0;
            if (!detail::takeHexEscape(script, scanCode)) {
                why = "\\x00 must be followed by \\xHH, the extended key's scan code";
                return false;
            }
            key = keyboard_layout::BiosKey{0, scanCode};
            return true;
        }
        key = keyboard_layout::biosKeyOfCharacter(character);
        return true;
    default:
        why = "an unknown escape; the escapes are \\r \\n \\t \\e \\\\ \\xHH";
        return false;
    }
    script.at += 2;
    key = keyboard_layout::biosKeyOfCharacter(character);
    return true;
}

// The most keys a script may hold: the fifteen the BIOS buffer keeps. A key
// more would be dropped as it is typed, so a longer script is refused whole.
constexpr size_t kMostKeys = 15;

struct Keys {
    keyboard_layout::BiosKey key[kMostKeys];
    size_t count = 0;
};

// A whole script read before any of its keys is typed: false, with why,
// where it is not well formed anywhere or holds more keys than the buffer.
constexpr bool readKeys(const char* text, size_t length, Keys& keys, const char*& why)
{
    keys.count = 0;
    Script script{text, length};
    bool tooMany = false;
    while (!ended(script)) {
        keyboard_layout::BiosKey key;
        if (!takeKey(script, key, why)) {
            return false;
        }
        if (keys.count == kMostKeys) {
            tooMany = true;
        } else {
            keys.key[keys.count++] = key;
        }
    }
    if (tooMany) {
        why = "at most 15 keys fit in the keyboard buffer";
        return false;
    }
    return true;
}

} // namespace key_script
