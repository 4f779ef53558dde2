/*
 * Checks IsNumeric on signed decimals and exponents with blanks around them, and RoundHalfEven,
 * which sends a tie to the even neighbour (2.5 gives 2, -3.5 gives -4) and other values to the
 * nearest.
 */
#include "NumberRules.h"

#include <gtest/gtest.h>

TEST(NumberRules, IsNumeric)
{
    struct Row { const char *text; bool numeric; };
    const Row rows[] = {
        {"0", true}, {"23", true}, {" 2323 ", true}, {"-12.5", true}, {"+.5", true}, {"5.", true},
        {"1E3", true}, {"1.5e-2", true}, {"", false}, {"   ", false}, {"Port", false}, {"12abc", false},
        {".", false}, {"-", false}, {"1E", false}, {"1.2.3", false}, {"1 2", false}, {"\xb2", false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(IsNumeric(QString::fromLatin1(r.text)), r.numeric) << r.text;
}

TEST(NumberRules, RoundHalfEven)
{
    struct Row { double in, out; };
    const Row rows[] = {{2.5, 2}, {3.5, 4}, {4.6, 5}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.49, 1}, {127.0, 127}};
    for (const Row &r : rows)
        EXPECT_EQ(RoundHalfEven(r.in), r.out) << r.in;
}
