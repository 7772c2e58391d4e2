#include "tools/capture/key_script.h"

namespace {

int hexDigitValue(char digit)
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

// The byte of an \xHH escape starting at text[at]; at moves past it.
bool takeHexEscape(std::string_view text, size_t& at, uint8_t& byte)
{
    if (text.substr(at, 2) != "\\x" || at + 4 > text.size()) {
        return false;
    }
    const int high = hexDigitValue(text[at + 2]);
    const int low = hexDigitValue(text[at + 3]);
    if (high < 0 || low < 0) {
        return false;
    }
    byte = static_cast<uint8_t>(16 * high + low);
    at += 4;
    return true;
}

} // namespace

bool decodeKeyScript(std::string_view text, std::vector<TypedKey>& keys, std::string& why)
{
    keys.clear();
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '\\') {
            keys.push_back(TypedKey{static_cast<uint8_t>(text[at]), false, 0});
            ++at;
            continue;
        }
        if (at + 1 == text.size()) {
            why = "a backslash ends the keys; write \\\\ for a backslash key";
            return false;
        }
        const char escape = text[at + 1];
        uint8_t character = 0;
        switch (escape) {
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
        case 'x': {
            if (!takeHexEscape(text, at, character)) {
                why = "\\x needs two hexadecimal digits";
                return false;
            }
            if (character == 0) {
                uint8_t scanCode = 0;
                if (!takeHexEscape(text, at, scanCode)) {
                    why = "\\x00 must be followed by \\xHH, the extended key's scan code";
                    return false;
                }
                keys.push_back(TypedKey{0, true, scanCode});
            } else {
                keys.push_back(TypedKey{character, false, 0});
            }
            continue;
        }
        default:
            why = std::string("unknown escape \\") + escape;
            return false;
        }
        keys.push_back(TypedKey{character, false, 0});
        at += 2;
    }
    return true;
}
