// The line a runtime error writes, "Runtime error NNN at SSSS:OOOO." and a
// line end, as every PC writes it: the error number in three decimal digits
// and the code location as its high and low word in hexadecimal.
#pragma once

#include <cstdint>

struct RuntimeErrorLine {
    char text[34] = "Runtime error 000 at 0000:0000.\r\n";
};

constexpr RuntimeErrorLine runtimeErrorLine(uint8_t errorNumber, uint32_t location)
{
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    RuntimeErrorLine line;
    line.text[14] = static_cast<char>('0' + errorNumber / 100);
    line.text[15] = static_cast<char>('0' + errorNumber / 10 % 10);
    line.text[16] = static_cast<char>('0' + errorNumber % 10);
    // SSSS at 21..24, OOOO at 26..29.
    for (int digit = 0; digit < 8; ++digit) {
        const int at = 21 + digit + (digit >= 4 ? 1 : 0);
        line.text[at] = kHexDigits[(location >> (28 - 4 * digit)) & 0xF];
    }
    return line;
}
