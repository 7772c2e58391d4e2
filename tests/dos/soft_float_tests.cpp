// The DOS PC's software floats against this machine's own: every result bit
// for bit as its processor rounds, over the values the intro computes,
// the edges of the formats and a million random operands; and every
// comparison as the processor decides it, also through the routines that
// g++ calls for a comparison on the DOS PC.
#include "platform/dos/soft_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// The comparison routines of platform/dos/float_routines.cpp, by the rules of
// g++'s support library: the relation holds when the result stands to 0 as
// the relation's name says (__ltsf2 below 0, __gesf2 at or above it, __eqsf2
// at 0, __nesf2 away from it), and __unordsf2 is non-zero for a NaN.
extern "C" {
int __ltsf2(float, float);
int __lesf2(float, float);
int __gtsf2(float, float);
int __gesf2(float, float);
int __eqsf2(float, float);
int __nesf2(float, float);
int __unordsf2(float, float);
int __ltdf2(double, double);
int __ledf2(double, double);
int __gtdf2(double, double);
int __gedf2(double, double);
int __eqdf2(double, double);
int __nedf2(double, double);
int __unorddf2(double, double);
}

namespace {

// The two overloads let the templates below serve both formats: decltype(bits(T{})) yields
// uint32_t for float and uint64_t for double. They have to stand before those templates.
uint32_t bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}
uint64_t bits(double value)
{
    return std::bit_cast<uint64_t>(value);
}

// The machine's NaN of an operation depends on which operand it read first;
// any NaN is the same NaN here.
template <typename T> bool sameValue(T expected, decltype(bits(T{})) got)
{
    if (std::isnan(expected)) {
        return std::isnan(std::bit_cast<T>(got));
    }
    // Bits are compared, not values, because == would take -0 for +0. A zero result must carry the
    // right sign too: 1 - 1 has to come back as +0 when rounding to nearest.
    return bits(expected) == got;
}

template <typename T> std::vector<T> edgeValues()
{
    using limits = std::numeric_limits<T>;
    // Besides zeros, infinities and a NaN, these hold the subnormals (min() / 3 is one, and
    // inexact) and both neighbours of 1: 1 + epsilon just above, 1 - epsilon / 2 just below. The
    // last three surround the int32 limits. As a float, 2147483647 already rounds up to
    // 2147483648.
    std::vector<T> values = {T{0},
                             -T{0},
                             T{1},
                             -T{1},
                             T{0.5},
                             T{2.5},
                             T{10},
                             T{14},
                             T{15},
                             T{28},
                             T{29},
                             T{2.2},
                             T{0.1},
                             limits::min(),
                             limits::denorm_min(),
                             -limits::denorm_min(),
                             limits::min() / T{3},
                             limits::max(),
                             -limits::max(),
                             limits::infinity(),
                             -limits::infinity(),
                             limits::quiet_NaN(),
                             limits::epsilon(),
                             T{1} + limits::epsilon(),
                             T{1} - limits::epsilon() / T{2},
                             T{2147483647.0},
                             T{-2147483648.0},
                             T{2147483648.0}};
    return values;
}

// Random bit patterns, and random values near each other, where
// subtraction cancels and additions round at their ties.
template <typename T> std::vector<T> randomValues(std::mt19937_64& random, int count)
{
    using Bits = decltype(bits(T{}));
    std::vector<T> values;
    for (int i = 0; i < count; ++i) {
        // The cast keeps the low 32 bits for float and all 64 for double, so NaNs, infinities and
        // subnormals can turn up among the patterns.
        const auto pattern = static_cast<Bits>(random());
        values.push_back(std::bit_cast<T>(pattern));
        // Moves the pattern by -2 to +2, mostly a neighbouring value of the same sign. The sum is
        // unsigned, so at either end of the pattern range it wraps instead of overflowing.
        const T near = std::bit_cast<T>(static_cast<Bits>(pattern + (random() % 5) - 2));
        values.push_back(near);
        // Eighths from -125 to 125, all exact in both formats: a draw of 1003 gives 3 / 8 = 0.375.
        // The int32_t cast comes before the subtraction so that draws below 1000 turn negative.
        values.push_back(static_cast<T>(static_cast<int32_t>(random() % 2001) - 1000) / T{8});
    }
    return values;
}

// The 28 edge values followed by three random ones for each of 300 rounds, 928 in all, which makes
// 861,184 ordered pairs. The engine is seeded afresh here, so a given seed repeats the same
// operands and a failure can be reproduced.
template <typename T> std::vector<T> operands(uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<T> values = edgeValues<T>();
    const std::vector<T> more = randomValues<T>(random, 300);
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

// The four operations of one format against the processor's, over every
// pair of operands.
template <typename T, typename Bits>
void expectArithmeticAsTheProcessor(uint64_t seed, Bits (*add)(Bits, Bits),
                                    Bits (*subtract)(Bits, Bits), Bits (*multiply)(Bits, Bits),
                                    Bits (*divide)(Bits, Bits))
{
    const std::vector<T> values = operands<T>(seed);
    for (const T a : values) {
        for (const T b : values) {
            const Bits x = bits(a);
            const Bits y = bits(b);
            const bool same = sameValue(a + b, add(x, y)) && sameValue(a - b, subtract(x, y)) &&
                              sameValue(a * b, multiply(x, y)) && sameValue(a / b, divide(x, y));
            // Stops at the first pair that differs. The message gives both operands exactly, in
            // hexadecimal, but not which of the four operations failed.
            ASSERT_TRUE(same) << std::hexfloat << a << " and " << b;
        }
    }
}

TEST(SoftFloat, SingleArithmeticRoundsAsTheProcessor)
{
    expectArithmeticAsTheProcessor<float>(1, soft_float::addSingle, soft_float::subtractSingle,
                                          soft_float::multiplySingle, soft_float::divideSingle);
}

TEST(SoftFloat, DoubleArithmeticRoundsAsTheProcessor)
{
    expectArithmeticAsTheProcessor<double>(2, soft_float::addDouble, soft_float::subtractDouble,
                                           soft_float::multiplyDouble, soft_float::divideDouble);
}

template <typename T> int expectedComparison(T a, T b)
{
    // NaN has to be handled first: both < and > are false for it, so the line below would call it
    // equal. The two zeros do compare equal, giving 0.
    if (std::isnan(a) || std::isnan(b)) {
        return soft_float::kUnordered;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

TEST(SoftFloat, ComparisonsOrderAsTheProcessor)
{
    const std::vector<float> singles = operands<float>(3);
    for (const float a : singles) {
        for (const float b : singles) {
            ASSERT_EQ(soft_float::compareSingle(bits(a), bits(b)), expectedComparison(a, b))
                << std::hexfloat << a << " and " << b;
        }
    }
    const std::vector<double> doubles = operands<double>(4);
    for (const double a : doubles) {
        for (const double b : doubles) {
            ASSERT_EQ(soft_float::compareDouble(bits(a), bits(b)), expectedComparison(a, b))
                << std::hexfloat << a << " and " << b;
        }
    }
}

// One format's comparison routines, as g++ reaches them.
template <typename T> struct ComparisonRoutines {
    int (*compare)(decltype(bits(T{})), decltype(bits(T{})));
    int (*less)(T, T);
    int (*lessOrEqual)(T, T);
    int (*greater)(T, T);
    int (*greaterOrEqual)(T, T);
    int (*equal)(T, T);
    int (*notEqual)(T, T);
    int (*unordered)(T, T);
};

template <typename T> struct ComparisonRow {
    const char* what;
    T a;
    T b;
};

template <typename T> T fromBits(decltype(bits(T{})) pattern)
{
    return std::bit_cast<T>(pattern);
}

// The formats' edges, each pair compared both ways round: the signed zeros,
// the subnormals and their border with the normal numbers, equal values and
// neighbours, the infinities, and NaNs of either sign, quiet and signalling,
// down to the one just above infinity.
template <typename T> std::vector<ComparisonRow<T>> comparisonEdges()
{
    using limits = std::numeric_limits<T>;
    using Bits = decltype(bits(T{}));
    const T tiny = limits::denorm_min();
    const T largestSubnormal = limits::min() - tiny;
    const T infinity = limits::infinity();
    const T nan = limits::quiet_NaN();
    const T nanAboveInfinity = fromBits<T>(bits(infinity) + 1);
    const T widestNan = fromBits<T>(static_cast<Bits>(~Bits{0} >> 1));
    return {
        {"+0 and -0", T{0}, -T{0}},
        {"-0 and -0", -T{0}, -T{0}},
        {"+0 and the smallest subnormal", T{0}, tiny},
        {"-0 and the smallest subnormal", -T{0}, tiny},
        {"-0 and the smallest negative subnormal", -T{0}, -tiny},
        {"the smallest subnormal and its negative", tiny, -tiny},
        {"the largest subnormal and itself", largestSubnormal, largestSubnormal},
        {"the largest subnormal and the smallest normal", largestSubnormal, limits::min()},
        {"the negatives of those two", -largestSubnormal, -limits::min()},
        {"2.5 and itself", T{2.5}, T{2.5}},
        {"-2.5 and itself", T{-2.5}, T{-2.5}},
        {"1 and its upper neighbour", T{1}, std::nextafter(T{1}, T{2})},
        {"-1 and its lower neighbour", T{-1}, std::nextafter(T{-1}, T{-2})},
        {"-1 and 1", T{-1}, T{1}},
        {"the largest finite and infinity", limits::max(), infinity},
        {"the lowest finite and -infinity", limits::lowest(), -infinity},
        {"infinity and itself", infinity, infinity},
        {"-infinity and itself", -infinity, -infinity},
        {"-infinity and infinity", -infinity, infinity},
        {"infinity and -0", infinity, -T{0}},
        {"NaN and 1", nan, T{1}},
        {"NaN and itself", nan, nan},
        {"NaN and infinity", nan, infinity},
        {"NaN and -infinity", nan, -infinity},
        {"a negative NaN and -0", -nan, -T{0}},
        {"a negative NaN and the lowest finite", -nan, limits::lowest()},
        {"a signalling NaN and +0", limits::signaling_NaN(), T{0}},
        {"the NaN just above infinity and infinity", nanAboveInfinity, infinity},
        {"the NaN just above -infinity and -infinity", -nanAboveInfinity, -infinity},
        {"the NaN of the widest payload and the smallest subnormal", widestNan, tiny},
    };
}

template <typename T> void expectComparisonsAsTheProcessor(const ComparisonRoutines<T>& routines)
{
    for (const ComparisonRow<T>& row : comparisonEdges<T>()) {
        for (const bool swapped : {false, true}) {
            const T a = swapped ? row.b : row.a;
            const T b = swapped ? row.a : row.b;
            SCOPED_TRACE(::testing::Message() << row.what << (swapped ? ", swapped: " : ": ")
                                              << std::hexfloat << a << " and " << b);
            EXPECT_EQ(routines.compare(bits(a), bits(b)), expectedComparison(a, b));
            EXPECT_EQ(routines.less(a, b) < 0, a < b);
            EXPECT_EQ(routines.lessOrEqual(a, b) <= 0, a <= b);
            EXPECT_EQ(routines.greater(a, b) > 0, a > b);
            EXPECT_EQ(routines.greaterOrEqual(a, b) >= 0, a >= b);
            EXPECT_EQ(routines.equal(a, b) == 0, a == b);
            EXPECT_EQ(routines.notEqual(a, b) != 0, a != b);
            EXPECT_EQ(routines.unordered(a, b) != 0, std::isnan(a) || std::isnan(b));
        }
    }
}

TEST(SoftFloat, SingleComparisonsAtTheEdgesAsTheProcessor)
{
    expectComparisonsAsTheProcessor<float>({soft_float::compareSingle, __ltsf2, __lesf2, __gtsf2,
                                            __gesf2, __eqsf2, __nesf2, __unordsf2});
}

TEST(SoftFloat, DoubleComparisonsAtTheEdgesAsTheProcessor)
{
    expectComparisonsAsTheProcessor<double>({soft_float::compareDouble, __ltdf2, __ledf2, __gtdf2,
                                             __gedf2, __eqdf2, __nedf2, __unorddf2});
}

// The processor's truncating conversion gives -2^31 for a NaN and for any
// value outside the 32-bit range.
template <typename T> int32_t processorTruncation(T value)
{
    // The range is tested before the cast because C++ leaves an out-of-range conversion undefined.
    // 2147483647.5 passes and truncates to 2147483647, while 2147483648 gives -2^31.
    if (std::isnan(value) || value >= T{2147483648.0} || value < T{-2147483648.0}) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

TEST(SoftFloat, ConversionsAsTheProcessor)
{
    for (const float a : operands<float>(5)) {
        ASSERT_EQ(soft_float::singleToInt32(bits(a)), processorTruncation(a)) << std::hexfloat << a;
        // Widening is exact, so no rounding is involved here; the narrowing below also has to
        // round, overflow and produce subnormals.
        ASSERT_TRUE(sameValue(static_cast<double>(a), soft_float::singleToDouble(bits(a))))
            << std::hexfloat << a;
    }
    for (const double a : operands<double>(6)) {
        ASSERT_EQ(soft_float::doubleToInt32(bits(a)), processorTruncation(a)) << std::hexfloat << a;
        ASSERT_TRUE(sameValue(static_cast<float>(a), soft_float::doubleToSingle(bits(a))))
            << std::hexfloat << a;
    }
    std::mt19937_64 random(7);
    // 16777217 is 2^24 + 1, the first positive integer a single cannot hold. It lies halfway
    // between 16777216 and 16777218 and goes to the even one, 16777216.
    std::vector<int32_t> integers = {
        0, 1, -1, 16777217, -16777217, 2147483647, std::numeric_limits<int32_t>::min()};
    for (int i = 0; i < 10000; ++i) {
        integers.push_back(static_cast<int32_t>(random()));
    }
    for (const int32_t i : integers) {
        // An integer never converts to a NaN, so the bits can be compared directly without
        // sameValue.
        ASSERT_EQ(soft_float::int32ToSingle(i), bits(static_cast<float>(i))) << i;
        ASSERT_EQ(soft_float::int32ToDouble(i), bits(static_cast<double>(i))) << i;
    }
}

} // namespace
