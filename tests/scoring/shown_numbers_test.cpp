/*
 * Checks the helpers that turn figures into shown text: ratios and percents round half away from
 * zero, one-decimal and currency text, padding that counts characters rather than UTF-16 code
 * units, and table cells read as integers. Each test calls the helpers directly with fixed inputs
 * and expected strings.
 */
#include "scoring/shown_numbers.h"

#include "text_printer.h"

#include <gtest/gtest.h>

using namespace gv;

namespace {

TEST(ShownNumbers, RatiosRoundHalfAwayFromZero)
{
    struct Case {
        qint64 num, den;
        int decimals;
        const char *text;
    };
    // Worked values: 5/8 = 0.625 gives "0.63"; 1/16 = 0.0625 gives "0.063"; 7/2 = 3.5 with 0
    // decimals gives "4".
    const Case cases[] = {
        {5, 8, 2, "0.63"},   {12, 16, 2, "0.75"}, {16, 16, 2, "1.00"}, {1, 3, 2, "0.33"},  {2, 3, 2, "0.67"},
        {10, 16, 3, "0.625"}, {10, 17, 3, "0.588"}, {1, 8, 3, "0.125"}, {1, 16, 3, "0.063"}, {0, 5, 3, "0.000"},
        {7, 2, 0, "4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ratioText(c.num, c.den, c.decimals), QString::fromUtf8(c.text)) << c.num << "/" << c.den;
}

TEST(ShownNumbers, PercentRoundsHalfAwayFromZero)
{
    // 1/8 is 12.5%, which rounds to 13; 1/200 is exactly 0.5%, which rounds to 1; 1/201 falls just
    // under half, giving 0.
    EXPECT_EQ(roundedPercent(1, 8), 13);
    EXPECT_EQ(roundedPercent(12, 18), 67);
    EXPECT_EQ(roundedPercent(1, 200), 1);
    EXPECT_EQ(roundedPercent(1, 201), 0);
    EXPECT_EQ(roundedPercent(3, 3), 100);
}

TEST(ShownNumbers, OneDecimalAndCurrency)
{
    EXPECT_EQ(oneDecimalText(3.5), QStringLiteral("3.5"));
    EXPECT_EQ(oneDecimalText(10), QStringLiteral("10.0"));
    EXPECT_EQ(oneDecimalText(2.25), QStringLiteral("2.3"));
    EXPECT_EQ(currencyText(currencyUnits(10.0) * 18), QStringLiteral("$180.00"));
    // Currency text groups thousands with a comma and always shows two decimals.
    EXPECT_EQ(currencyText(currencyUnits(25.0) * 1000), QStringLiteral("$25,000.00"));
    EXPECT_EQ(currencyText(currencyUnits(0.125) * 3), QStringLiteral("$0.38")) << "0.375 rounds up";
    EXPECT_EQ(currencyText(0), QStringLiteral("$0.00"));
}

TEST(ShownNumbers, PaddingCountsCharacters)
{
    EXPECT_EQ(padText(QStringLiteral("ab"), 5), QStringLiteral("ab   "));
    EXPECT_EQ(padText(QStringLiteral("Points\u00B9"), 10), QStringLiteral("Points\u00B9   "));
    // The emoji is one character stored as two code units, so padding to 3 characters adds two
    // spaces, giving a size of 4.
    EXPECT_EQ(padText(QString::fromUtf8("\xF0\x9F\x8F\x88"), 3).size(), 4) << "one character of two code units";
    EXPECT_EQ(padText(QStringLiteral("longer text"), 4), QStringLiteral("longer text"));
}

TEST(ShownNumbers, CellsReadAsIntegers)
{
    EXPECT_EQ(cellInteger(QStringLiteral("12")), 12);
    EXPECT_EQ(cellInteger(QStringLiteral("-3")), -3);
    EXPECT_EQ(cellInteger(QString()), 0);
    // A cell that is not a plain integer, such as "(t)1", reads as 0, the same as an empty cell.
    EXPECT_EQ(cellInteger(QStringLiteral("(t)1")), 0);
}

} // namespace
