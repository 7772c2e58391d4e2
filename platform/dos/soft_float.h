// IEEE 754 single and double precision in integer arithmetic, rounded to
// the nearest (ties to even) as the other PCs' processors round: the DOS PC
// computes the bar's position and the ramps' colours with these, so that a
// 386 or 486SX without a coprocessor shows what the other PCs show.
//
// Values are their bit patterns. A NaN result is the processor's default NaN
// (sign set, quiet); an integer out of range converts to -2^31, as the
// processor's truncating conversion gives.
#pragma once

#include <cstdint>

namespace soft_float {

uint32_t addSingle(uint32_t a, uint32_t b);
uint32_t subtractSingle(uint32_t a, uint32_t b);
uint32_t multiplySingle(uint32_t a, uint32_t b);
uint32_t divideSingle(uint32_t a, uint32_t b);
uint64_t addDouble(uint64_t a, uint64_t b);
uint64_t subtractDouble(uint64_t a, uint64_t b);
uint64_t multiplyDouble(uint64_t a, uint64_t b);
uint64_t divideDouble(uint64_t a, uint64_t b);

// -1, 0 or 1 as a is below, equal to or above b (-0 equals +0); 2 when
// either is a NaN.
constexpr int kUnordered = 2;
int compareSingle(uint32_t a, uint32_t b);
int compareDouble(uint64_t a, uint64_t b);

// Conversions: to an integer they truncate toward zero, to single they
// round, and the others are exact.
int32_t singleToInt32(uint32_t a);
int32_t doubleToInt32(uint64_t a);
uint32_t int32ToSingle(int32_t a);
uint64_t int32ToDouble(int32_t a);
uint64_t singleToDouble(uint32_t a);
uint32_t doubleToSingle(uint64_t a);

} // namespace soft_float
