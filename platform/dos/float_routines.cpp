// The routines g++ calls for float and double arithmetic when it may not use
// the coprocessor (-mno-80387), by the names and argument rules of its
// support library, whose 32-bit objects do not run in 16-bit code.
#include <cstdint>

#include "platform/dos/soft_float.h"

namespace {

// Reinterprets the bits rather than converting the value: 1.0f gives 0x3F800000, not 1. The
// overloads let the argument's type pick the 32-bit or 64-bit pattern.
uint32_t bits(float value)
{
    return __builtin_bit_cast(uint32_t, value);
}
uint64_t bits(double value)
{
    return __builtin_bit_cast(uint64_t, value);
}
float single(uint32_t value)
{
    return __builtin_bit_cast(float, value);
}
double doublePrecision(uint64_t value)
{
    return __builtin_bit_cast(double, value);
}

// The comparison routines' results: the sign of a - b, and for unordered
// operands a value that makes the asked-for relation false.
int ordered(int comparison, int unordered)
{
    return comparison == soft_float::kUnordered ? unordered : comparison;
}

} // namespace

extern "C" {

// The compiler emits its calls by exactly these names, hence the C linkage; sf stands for float,
// df for double, si for a 32-bit integer.
float __addsf3(float a, float b)
{
    return single(soft_float::addSingle(bits(a), bits(b)));
}
// Adds a to b with b's sign bit flipped; x - x of a finite x gives +0.
float __subsf3(float a, float b)
{
    return single(soft_float::subtractSingle(bits(a), bits(b)));
}
float __mulsf3(float a, float b)
{
    return single(soft_float::multiplySingle(bits(a), bits(b)));
}
// Division by zero does not trap: 1 / 0 gives infinity, 0 / 0 a NaN.
float __divsf3(float a, float b)
{
    return single(soft_float::divideSingle(bits(a), bits(b)));
}
double __adddf3(double a, double b)
{
    return doublePrecision(soft_float::addDouble(bits(a), bits(b)));
}
double __subdf3(double a, double b)
{
    return doublePrecision(soft_float::subtractDouble(bits(a), bits(b)));
}
double __muldf3(double a, double b)
{
    return doublePrecision(soft_float::multiplyDouble(bits(a), bits(b)));
}
double __divdf3(double a, double b)
{
    return doublePrecision(soft_float::divideDouble(bits(a), bits(b)));
}

// The caller tests result < 0, so the 1 for a NaN reads as false.
int __ltsf2(float a, float b)
{
    return ordered(soft_float::compareSingle(bits(a), bits(b)), 1);
}
int __lesf2(float a, float b)
{
    return ordered(soft_float::compareSingle(bits(a), bits(b)), 1);
}
int __gtsf2(float a, float b)
{
    return ordered(soft_float::compareSingle(bits(a), bits(b)), -1);
}
// The caller tests result >= 0, which 0 or 1 would make true for a NaN; hence -1.
int __gesf2(float a, float b)
{
    return ordered(soft_float::compareSingle(bits(a), bits(b)), -1);
}
int __eqsf2(float a, float b)
{
    return ordered(soft_float::compareSingle(bits(a), bits(b)), 1);
}
// The caller tests result != 0, so the 1 makes a NaN unequal to everything, itself included.
int __nesf2(float a, float b)
{
    return ordered(soft_float::compareSingle(bits(a), bits(b)), 1);
}
int __unordsf2(float a, float b)
{
    return soft_float::compareSingle(bits(a), bits(b)) == soft_float::kUnordered ? 1 : 0;
}
int __ltdf2(double a, double b)
{
    return ordered(soft_float::compareDouble(bits(a), bits(b)), 1);
}
int __ledf2(double a, double b)
{
    return ordered(soft_float::compareDouble(bits(a), bits(b)), 1);
}
int __gtdf2(double a, double b)
{
    return ordered(soft_float::compareDouble(bits(a), bits(b)), -1);
}
int __gedf2(double a, double b)
{
    return ordered(soft_float::compareDouble(bits(a), bits(b)), -1);
}
int __eqdf2(double a, double b)
{
    return ordered(soft_float::compareDouble(bits(a), bits(b)), 1);
}
int __nedf2(double a, double b)
{
    return ordered(soft_float::compareDouble(bits(a), bits(b)), 1);
}
int __unorddf2(double a, double b)
{
    return soft_float::compareDouble(bits(a), bits(b)) == soft_float::kUnordered ? 1 : 0;
}

// Truncates toward zero: -2.75f is 0xB00000 * 2^-22, the shift leaves 2, and the result is -2.
// NaN, infinities and values out of range give INT32_MIN.
int32_t __fixsfsi(float a)
{
    return soft_float::singleToInt32(bits(a));
}
int32_t __fixdfsi(double a)
{
    return soft_float::doubleToInt32(bits(a));
}
// A float keeps 24 significant bits, so larger values may round, ties to even: 16777217 becomes
// 16777216. The double version below is exact for every int32_t.
float __floatsisf(int32_t a)
{
    return single(soft_float::int32ToSingle(a));
}
double __floatsidf(int32_t a)
{
    return doublePrecision(soft_float::int32ToDouble(a));
}
double __extendsfdf2(float a)
{
    return doublePrecision(soft_float::singleToDouble(bits(a)));
}
// Rounds once, ties to even; a finite value too large for a float becomes infinity.
float __truncdfsf2(double a)
{
    return single(soft_float::doubleToSingle(bits(a)));
}

} // extern "C"
