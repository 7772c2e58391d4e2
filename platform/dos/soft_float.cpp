// One routine of each kind for both formats. An operand is unpacked into a
// sign, an integer significand and a power of two; the exact result, or one
// with a sticky bit standing for what lay below, is packed again with one
// rounding.
#include "platform/dos/soft_float.h"

#include <cstdint>

namespace {

// Work is the integer that sums and quotients are formed in: the significand,
// three more bits and a sticky bit. Single precision fits in 32 bits, which
// the 386 adds and shifts in one instruction each.
template <typename Bits, int FractionBits, int ExponentBits> struct Format {
    using Word = Bits;
    using Work = Bits;
    static constexpr int kWorkBits = 8 * sizeof(Bits);
    static constexpr int kFraction = FractionBits;
    static constexpr int kWidth = 8 * sizeof(Bits);
    static constexpr int kBias = (1 << (ExponentBits - 1)) - 1;
    static constexpr int kExponentMask = (1 << ExponentBits) - 1;
    static constexpr Bits kSign = Bits{1} << (kWidth - 1);
    static constexpr Bits kInfinity = Bits{kExponentMask} << FractionBits;
    static constexpr Bits kQuiet = Bits{1} << (FractionBits - 1);
    static constexpr Bits kDefaultNan = kSign | kInfinity | kQuiet;
};
using Single = Format<uint32_t, 23, 8>;
using Double = Format<uint64_t, 52, 11>;

enum class Kind : uint8_t { finite, infinity, nan };

// (-1)^negative * significand * 2^exponent; zero when the significand is.
struct Number {
    Kind kind = Kind::finite;
    bool negative = false;
    int exponent = 0;
    uint64_t significand = 0;
};

// By halves, so that the 386 finds each half's top bit in one instruction.
int bitLength(uint64_t value)
{
    const auto high = static_cast<uint32_t>(value >> 32);
    const auto low = static_cast<uint32_t>(value);
    if (high != 0) {
        return 64 - __builtin_clz(high);
    }
    return low != 0 ? 32 - __builtin_clz(low) : 0;
}

// The significand moved so that its highest bit is bit (length - 1), the
// exponent moved with it. Only for significands no longer than length.
void normalise(Number& n, int length)
{
    const int shift = length - bitLength(n.significand);
    n.significand <<= shift;
    n.exponent -= shift;
}

template <typename F> Number unpack(typename F::Word bits)
{
    Number n;
    n.negative = (bits & F::kSign) != 0;
    const int biased = static_cast<int>((bits >> F::kFraction) & F::kExponentMask);
    const uint64_t fraction = bits & ((typename F::Word{1} << F::kFraction) - 1);
    if (biased == F::kExponentMask) {
        n.kind = fraction != 0 ? Kind::nan : Kind::infinity;
        return n;
    }
    if (biased == 0) {
        n.exponent = 1 - F::kBias - F::kFraction;
        n.significand = fraction;
    } else {
        n.exponent = biased - F::kBias - F::kFraction;
        n.significand = fraction | (uint64_t{1} << F::kFraction);
    }
    return n;
}

// Rounds to the nearest, ties to even. Bit 0 of the significand may be a
// sticky bit: set, it says the exact value lies strictly within one unit of
// that bit on either side. Such a significand is odd and at least four bits
// longer than the format's, so that no rounding point is ever that close.
template <typename F> typename F::Word pack(bool negative, int exponent, uint64_t significand)
{
    using Word = typename F::Word;
    const Word sign = negative ? F::kSign : 0;
    if (significand == 0) {
        return sign;
    }
    int shift = bitLength(significand) - (F::kFraction + 1);
    int biased = exponent + shift + F::kFraction + F::kBias;
    if (biased < 1) {
        shift += 1 - biased;
        biased = 1;
    }
    uint64_t kept = 0;
    if (shift <= 0) {
        kept = significand << -shift;
    } else if (shift <= 64) {
        kept = shift == 64 ? 0 : significand >> shift;
        const uint64_t rest =
            shift == 64 ? significand : significand & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (kept & 1) != 0)) {
            ++kept;
        }
    }
    // Below the smallest subnormal by more than a half: zero. Otherwise the
    // kept bits include the hidden one, whose carry raises the exponent.
    const uint64_t magnitude = (uint64_t{static_cast<unsigned>(biased - 1)} << F::kFraction) + kept;
    if (magnitude >= F::kInfinity) {
        return sign | F::kInfinity;
    }
    return sign | static_cast<Word>(magnitude);
}

template <typename F> typename F::Word quietNan(typename F::Word a, typename F::Word b)
{
    if (unpack<F>(a).kind == Kind::nan) {
        return a | F::kQuiet;
    }
    return b | F::kQuiet;
}

// The significand shifted right by count, any bits shifted out kept as a
// sticky bit 0 of a significand one bit longer.
template <typename Work> Work shiftRightSticky(Work significand, int count)
{
    if (count == 0) {
        return significand << 1;
    }
    if (count >= static_cast<int>(8 * sizeof(Work))) {
        return significand != 0 ? 1 : 0;
    }
    const bool dropped = (significand & ((Work{1} << count) - 1)) != 0;
    return (significand >> count) << 1 | (dropped ? 1 : 0);
}

template <typename F> typename F::Word add(typename F::Word a, typename F::Word b)
{
    Number x = unpack<F>(a);
    Number y = unpack<F>(b);
    if (x.kind == Kind::nan || y.kind == Kind::nan) {
        return quietNan<F>(a, b);
    }
    if (x.kind == Kind::infinity) {
        return y.kind == Kind::infinity && x.negative != y.negative ? F::kDefaultNan : a;
    }
    if (y.kind == Kind::infinity) {
        return b;
    }
    if (x.significand == 0 && y.significand == 0) {
        return x.negative && y.negative ? F::kSign : 0;
    }
    if (x.significand == 0) {
        return b;
    }
    if (y.significand == 0) {
        return a;
    }
    // Three bits short of the work's width each, then one more for the
    // sticky bit: sums stay below its top bit.
    using Work = typename F::Work;
    normalise(x, F::kWorkBits - 3);
    normalise(y, F::kWorkBits - 3);
    if (x.exponent < y.exponent) {
        const Number t = x;
        x = y;
        y = t;
    }
    const auto larger = static_cast<Work>(x.significand << 1);
    const Work smaller =
        shiftRightSticky(static_cast<Work>(y.significand), x.exponent - y.exponent);
    const int exponent = x.exponent - 1;
    if (x.negative == y.negative) {
        return pack<F>(x.negative, exponent, larger + smaller);
    }
    if (larger == smaller) {
        return 0;
    }
    if (larger > smaller) {
        return pack<F>(x.negative, exponent, larger - smaller);
    }
    return pack<F>(y.negative, exponent, smaller - larger);
}

// The 128-bit product of two 64-bit numbers, high and low halves, from the
// 32-bit products the processor makes.
void multiply128(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low)
{
    const uint64_t a0 = a & 0xFFFFFFFFu;
    const uint64_t a1 = a >> 32;
    const uint64_t b0 = b & 0xFFFFFFFFu;
    const uint64_t b1 = b >> 32;
    const uint64_t p00 = a0 * b0;
    const uint64_t p01 = a0 * b1;
    const uint64_t p10 = a1 * b0;
    const uint64_t p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

template <typename F> typename F::Word multiply(typename F::Word a, typename F::Word b)
{
    const Number x = unpack<F>(a);
    const Number y = unpack<F>(b);
    const bool negative = x.negative != y.negative;
    if (x.kind == Kind::nan || y.kind == Kind::nan) {
        return quietNan<F>(a, b);
    }
    if (x.kind == Kind::infinity || y.kind == Kind::infinity) {
        const bool zero = (x.kind == Kind::finite && x.significand == 0) ||
                          (y.kind == Kind::finite && y.significand == 0);
        return zero ? F::kDefaultNan : (negative ? F::kSign : 0) | F::kInfinity;
    }
    uint64_t high = 0;
    uint64_t low = 0;
    multiply128(x.significand, y.significand, high, low);
    if (high == 0 && low == 0) {
        return negative ? F::kSign : 0;
    }
    // The product's top 62 bits, and a sticky bit for the rest.
    const int length = high != 0 ? 64 + bitLength(high) : bitLength(low);
    const int drop = length > 62 ? length - 62 : 0;
    uint64_t top = 0;
    bool dropped = false;
    if (drop == 0) {
        top = low;
    } else if (drop < 64) {
        top = (high << (64 - drop)) | (low >> drop);
        dropped = (low & ((uint64_t{1} << drop) - 1)) != 0;
    } else {
        top = high >> (drop - 64);
        dropped = low != 0 || (drop > 64 && (high & ((uint64_t{1} << (drop - 64)) - 1)) != 0);
    }
    return pack<F>(negative, x.exponent + y.exponent + drop - 1, top << 1 | (dropped ? 1 : 0));
}

template <typename F> typename F::Word divide(typename F::Word a, typename F::Word b)
{
    Number x = unpack<F>(a);
    Number y = unpack<F>(b);
    const bool negative = x.negative != y.negative;
    const typename F::Word sign = negative ? F::kSign : 0;
    if (x.kind == Kind::nan || y.kind == Kind::nan) {
        return quietNan<F>(a, b);
    }
    if (x.kind == Kind::infinity) {
        return y.kind == Kind::infinity ? F::kDefaultNan : sign | F::kInfinity;
    }
    if (y.kind == Kind::infinity) {
        return sign;
    }
    if (y.significand == 0) {
        return x.significand == 0 ? F::kDefaultNan : sign | F::kInfinity;
    }
    if (x.significand == 0) {
        return sign;
    }
    // Long division, one quotient bit a step: steps bits of x / y, the
    // first 0 or 1, enough for the format's bits, two more and a sticky bit.
    using Work = typename F::Work;
    normalise(x, F::kWorkBits - 2);
    normalise(y, F::kWorkBits - 2);
    constexpr int kSteps = F::kFraction + 4;
    const auto divisor = static_cast<Work>(y.significand);
    auto remainder = static_cast<Work>(x.significand);
    Work quotient = 0;
    for (int step = 0; step < kSteps; ++step) {
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
        remainder <<= 1;
    }
    return pack<F>(negative, x.exponent - y.exponent - kSteps,
                   quotient << 1 | (remainder != 0 ? 1 : 0));
}

template <typename F> int compare(typename F::Word a, typename F::Word b)
{
    if ((a & ~F::kSign) > F::kInfinity || (b & ~F::kSign) > F::kInfinity) {
        return soft_float::kUnordered;
    }
    // Sign and magnitude, read as one signed number that orders as the
    // values do; -0 and +0 both read as 0.
    const auto ordered = [](typename F::Word bits) {
        const int64_t magnitude = static_cast<int64_t>(bits & ~F::kSign);
        return (bits & F::kSign) != 0 ? -magnitude : magnitude;
    };
    const int64_t p = ordered(a);
    const int64_t q = ordered(b);
    return p < q ? -1 : (p > q ? 1 : 0);
}

template <typename F> int32_t toInt32(typename F::Word a)
{
    constexpr int32_t kIndefinite = INT32_MIN;
    const Number n = unpack<F>(a);
    if (n.kind != Kind::finite) {
        return kIndefinite;
    }
    uint64_t magnitude = 0;
    if (n.exponent >= 0) {
        if (n.significand != 0 && bitLength(n.significand) + n.exponent > 32) {
            return kIndefinite;
        }
        magnitude = n.significand << n.exponent;
    } else if (n.exponent > -64) {
        magnitude = n.significand >> -n.exponent;
    }
    if (magnitude > (n.negative ? 0x80000000u : 0x7FFFFFFFu)) {
        return kIndefinite;
    }
    return n.negative ? static_cast<int32_t>(0 - static_cast<uint32_t>(magnitude))
                      : static_cast<int32_t>(magnitude);
}

template <typename F> typename F::Word fromInt32(int32_t a)
{
    const bool negative = a < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(static_cast<int64_t>(a)) : static_cast<uint64_t>(a);
    return pack<F>(negative, 0, magnitude);
}

template <typename To, typename From> typename To::Word convert(typename From::Word a)
{
    const Number n = unpack<From>(a);
    const typename To::Word sign = n.negative ? To::kSign : 0;
    if (n.kind == Kind::nan) {
        // The payload's top bits go along, quietened.
        const int shift = To::kFraction - From::kFraction;
        const uint64_t payload = a & ((typename From::Word{1} << From::kFraction) - 1);
        const uint64_t moved = shift >= 0 ? payload << shift : payload >> -shift;
        return sign | To::kInfinity | To::kQuiet | static_cast<typename To::Word>(moved);
    }
    if (n.kind == Kind::infinity) {
        return sign | To::kInfinity;
    }
    Number m = n;
    if (m.significand != 0) {
        normalise(m, 60);
    }
    return pack<To>(m.negative, m.exponent, m.significand);
}

} // namespace

namespace soft_float {

uint32_t addSingle(uint32_t a, uint32_t b)
{
    return add<Single>(a, b);
}
uint32_t subtractSingle(uint32_t a, uint32_t b)
{
    return add<Single>(a, b ^ Single::kSign);
}
uint32_t multiplySingle(uint32_t a, uint32_t b)
{
    return multiply<Single>(a, b);
}
uint32_t divideSingle(uint32_t a, uint32_t b)
{
    return divide<Single>(a, b);
}
uint64_t addDouble(uint64_t a, uint64_t b)
{
    return add<Double>(a, b);
}
uint64_t subtractDouble(uint64_t a, uint64_t b)
{
    return add<Double>(a, b ^ Double::kSign);
}
uint64_t multiplyDouble(uint64_t a, uint64_t b)
{
    return multiply<Double>(a, b);
}
uint64_t divideDouble(uint64_t a, uint64_t b)
{
    return divide<Double>(a, b);
}
int compareSingle(uint32_t a, uint32_t b)
{
    return compare<Single>(a, b);
}
int compareDouble(uint64_t a, uint64_t b)
{
    return compare<Double>(a, b);
}
int32_t singleToInt32(uint32_t a)
{
    return toInt32<Single>(a);
}
int32_t doubleToInt32(uint64_t a)
{
    return toInt32<Double>(a);
}
uint32_t int32ToSingle(int32_t a)
{
    return fromInt32<Single>(a);
}
uint64_t int32ToDouble(int32_t a)
{
    return fromInt32<Double>(a);
}
uint64_t singleToDouble(uint32_t a)
{
    return convert<Double, Single>(a);
}
uint32_t doubleToSingle(uint64_t a)
{
    return convert<Single, Double>(a);
}

} // namespace soft_float
