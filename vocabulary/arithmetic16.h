// The intro counts in 16-bit signed integers that wrap around, as the PC's
// registers do. These helpers give that arithmetic without the host's
// undefined behaviour: sums and products wrap, division truncates toward
// zero, the remainder takes the dividend's sign, and -(-32768) is -32768.
#pragma once

#include <cstdint>

// The low 16 bits of a value, read as two's complement.
constexpr int16_t wrap16(int32_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

constexpr int16_t add16(int16_t a, int16_t b)
{
    return wrap16(int32_t{a} + b);
}
constexpr int16_t sub16(int16_t a, int16_t b)
{
    return wrap16(int32_t{a} - b);
}
constexpr int16_t mul16(int16_t a, int16_t b)
{
    return wrap16(int32_t{a} * b);
}
constexpr int16_t neg16(int16_t a)
{
    return wrap16(-int32_t{a});
}

// Truncating division; -32768 div -1 wraps to -32768.
constexpr int16_t div16(int16_t a, int16_t b)
{
    return wrap16(int32_t{a} / b);
}

// Remainder with the sign of the dividend: -7 rem 3 = -1.
constexpr int16_t rem16(int16_t a, int16_t b)
{
    return wrap16(int32_t{a} % b);
}
