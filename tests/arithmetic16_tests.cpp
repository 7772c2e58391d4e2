// The 16-bit operations against formulas of their own: wrap-around by adding
// and subtracting 65536 in 64 bits, division on magnitudes (unsigned
// division has only one meaning) with the sign put back afterwards.
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

#include "vocabulary/arithmetic16.h"

namespace {

// Steps by whole turns of 65536 until the value fits: 65534 becomes -2. The largest product,
// -32768 * -32768, takes 16,384 steps and ends at 0.
int64_t wrapBy65536(int64_t value)
{
    while (value > 32767) {
        value -= 65536;
    }
    while (value < -32768) {
        value += 65536;
    }
    return value;
}

// b must not be 0; the operand list has no zero. For -7 and 3 the magnitudes give 7 / 3 = 2 and
// the differing signs make it -2. In 64 bits the magnitude of -32768 is simply 32768.
int64_t truncatingQuotient(int64_t a, int64_t b)
{
    const auto magnitude =
        static_cast<uint64_t>(std::llabs(a)) / static_cast<uint64_t>(std::llabs(b));
    const bool negative = (a < 0) != (b < 0);
    return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

// Second operands where wrap, sign and truncation show.
constexpr int16_t kInterestingOperands[] = {-32768, -32767, -1000, -600, -30,   -24,  -7,
                                            -3,     -1,     1,     3,    6,     7,    15,
                                            24,     30,     600,   1000, 32000, 32767};

// Counts all failures but keeps the operands and results of the first one only.
struct Mismatch {
    int count = 0;
    int16_t a = 0;
    int16_t b = 0;
    int64_t got = 0;
    int64_t expected = 0;
};

// Tries all 65,536 first operands against each of the 20 second ones. The formula works on
// operands widened to 64 bits and is wrapped afterwards, so -32768 div -1 gives 32768 and is then
// expected as -32768.
template <typename Operation, typename Formula>
Mismatch compareOverAllFirstOperands(Operation operation, Formula formula)
{
    Mismatch m;
    for (int16_t b : kInterestingOperands) {
        // The counter is 32 bits wide because a 16-bit one could never exceed 32767 and the loop
        // would not end.
        for (int32_t a32 = -32768; a32 <= 32767; ++a32) {
            const auto a = static_cast<int16_t>(a32);
            const int64_t got = operation(a, b);
            const int64_t expected = wrapBy65536(formula(a, b));
            // The count goes up only on a mismatch, since && skips the increment otherwise; the
            // old value is 0 just once, so later mismatches leave the first one's figures alone.
            if (got != expected && m.count++ == 0) {
                m.a = a;
                m.b = b;
                m.got = got;
                m.expected = expected;
            }
        }
    }
    return m;
}

// A macro rather than a function, so a failure is reported at the line of the test that uses it.
// The argument is pasted in several times: when the check fails, the whole comparison runs again
// for each figure printed.
#define EXPECT_NO_MISMATCH(m)                                                                      \
    EXPECT_EQ((m).count, 0) << "first at a=" << (m).a << " b=" << (m).b << ": got " << (m).got     \
                            << ", expected " << (m).expected

TEST(Arithmetic16, SumsDifferencesAndProductsWrapForEveryFirstOperand)
{
    EXPECT_NO_MISMATCH(
        compareOverAllFirstOperands(add16, [](int64_t a, int64_t b) { return a + b; }));
    EXPECT_NO_MISMATCH(
        compareOverAllFirstOperands(sub16, [](int64_t a, int64_t b) { return a - b; }));
    EXPECT_NO_MISMATCH(
        compareOverAllFirstOperands(mul16, [](int64_t a, int64_t b) { return a * b; }));
}

TEST(Arithmetic16, DivisionTruncatesAndRemainderTakesTheDividendsSign)
{
    EXPECT_NO_MISMATCH(compareOverAllFirstOperands(div16, truncatingQuotient));
    // The remainder is what the truncated quotient leaves: -7 - 3 * -2 = -1.
    EXPECT_NO_MISMATCH(compareOverAllFirstOperands(
        rem16, [](int64_t a, int64_t b) { return a - b * truncatingQuotient(a, b); }));
}

TEST(Arithmetic16, NegationAndWrapOfEveryValue)
{
    int failures = 0;
    for (int32_t a = -32768; a <= 32767; ++a) {
        failures += neg16(static_cast<int16_t>(a)) != wrapBy65536(-int64_t{a});
    }
    // Reaches about three turns of 65536 to either side; the odd step of 7 keeps the tested values
    // from falling on the same few remainders.
    for (int32_t v = -200000; v <= 200000; v += 7) {
        failures += wrap16(v) != wrapBy65536(v);
    }
    EXPECT_EQ(failures, 0);
}

// Expected values are written out as literals, so an error in the formulas above cannot hide here.
// For example 32000 + 10922 = 42922, less 65536 is -22614, and -32768 + 30 * 1092 leaves -8.
TEST(Arithmetic16, FiguresTheColourWorkDependsOn)
{
    struct Case {
        const char* what;
        int16_t got;
        int16_t expected;
    };
    const Case cases[] = {
        {"32767 + 1", add16(32767, 1), -32768},
        {"-(-32768)", neg16(-32768), -32768},
        {"-32768 div -1", div16(-32768, -1), -32768},
        {"-32768 rem -1", rem16(-32768, -1), 0},
        {"-7 rem 3", rem16(-7, 3), -1},
        {"-7 div 3", div16(-7, 3), -2},
        {"-32768 rem 30", rem16(-32768, 30), -8},
        {"32000 + 10922", add16(32000, 10922), -22614},
        {"wrap of 65536 + 5", wrap16(65541), 5},
        {"wrap of -32769", wrap16(-32769), 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
}

} // namespace
