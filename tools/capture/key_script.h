// The keys given to intro-capture's --keys, written as text with escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TypedKey {
    uint8_t character;
    // True for an extended key: character 0 and this scan code. Otherwise the
    // scan code is the one of the US key that types the character.
    bool extended;
    uint8_t scanCode;
};

// Escapes: \r \n \t \e \\ \xHH, and \x00\xHH for the extended key with scan
// code HH. False, with the reason, for a text that is not well formed.
bool decodeKeyScript(std::string_view text, std::vector<TypedKey>& keys, std::string& why);
