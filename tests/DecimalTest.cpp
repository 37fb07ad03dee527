// Decimal figures: exact sums and products of typed figures, roundings of the decimal value.
#include <gtest/gtest.h>

#include "core/Decimal.h"

namespace {

// Parses the typed text through Decimal::Parse, so every case below begins from exact decimal
// digits rather than from a double.
Decimal D(const char* text)
{
    return Decimal::Parse(QString::fromUtf8(text));
}

}  // namespace

// Fixed rounds the exact decimal value, with ties going away from zero. In the first case, 125 ×
// 9876.54 = 1234567.5, and dividing by 10000 gives 123.45675. At four places the trailing 5 is a
// tie, so it rounds up to 123.4568. A negative value that rounds to zero is shown without a sign.
TEST(Decimal, FixedRoundsTheDecimalValueTiesAwayFromZero)
{
    struct Case {
        Decimal value;
        int places;
        const char* text;
    };
    const Case cases[] = {
        {D("125") * D("9876.54") / 10000, 4, "123.4568"},   // a double gives 123.4567
        {D("150"), 4, "150.0000"},
        {D("80") * 10000 / 100, 0, "8000"},
        {D("2.5"), 0, "3"},
        {D("-2.5"), 0, "-3"},
        {D("0.125"), 2, "0.13"},
        {D("1.005"), 2, "1.01"},                            // 1.00499999… as a double
        {D("-0.004"), 2, "0.00"},                           // no "-0.00"
        {D("0.05"), 4, "0.0500"},
        {D("76") * 10000 / 100, 0, "7600"},
        {D("80") - D("20000") / 10000, 4, "78.0000"},
        {D("80") * (100 - D("5")) / 100, 4, "76.0000"},
        {D("80") / D("100") * 100, 2, "80.00"},
        {D("2") / D("3"), 4, "0.6667"},
        {D("1") / D("8"), 2, "0.13"},                       // an exact tie of a quotient
        {D("999999999999.99995"), 4, "1000000000000.0000"},
    };
    // Each case's expected text is streamed into the failure message, so a failing row of the
    // table can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(c.value.Fixed(c.places), QString::fromUtf8(c.text)) << c.text;
}

// Plain drops trailing zeros and rounds an inexact quotient to 15 significant digits. Both 2/3 →
// 0.666666666666667 and 80×10000/3 → 266666.666666667 have 15 significant digits. A whole number
// keeps all 18 of its digits.
TEST(Decimal, PlainTextsHaveNoBinaryArtefactsOrTrailingZeros)
{
    struct Case {
        Decimal value;
        const char* text;
    };
    const Case cases[] = {
        {D("89.3") - D("71.1"), "18.2"},                    // 18.200000000000003 as a double
        {D("0.1") + D("0.2"), "0.3"},
        {D("100") - D("80"), "20"},
        {D("80.0000") * 10000 / D("100"), "8000"},
        {D("80") * 10000 / D("3"), "266666.666666667"},
        {D("2") / D("3"), "0.666666666666667"},
        {D("-1.50"), "-1.5"},
        {D("0"), "0"},
        {D("0.000001"), "0.000001"},
        {D("123456789012345678"), "123456789012345678"},   // whole numbers are never cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.Plain(), QString::fromUtf8(c.text)) << c.text;
}

// Leading reads the number at the start of a text and gives 0 when there is none, as with "" and
// "-". IsNumberText is true only when the whole text, spaces trimmed, is one number. Full-width
// digits and point are read like ASCII ones.
TEST(Decimal, ReadsTheLeadingNumberOfATextAndWholeNumberTexts)
{
    struct Case {
        const char* text;
        const char* leading;   // Plain() of Leading
        bool whole;            // IsNumberText
    };
    const Case cases[] = {
        {"", "0", false},
        {"abc", "0", false},
        {"12.5万", "12.5", false},
        {"  -3.25 ", "-3.25", true},
        {"+7", "7", true},
        {".5", "0.5", true},
        {"5.", "5", true},
        {"1.2.3", "1.2", false},
        {"１２．５", "12.5", true},                          // typed in full width
        {"-", "0", false},
        {"0012", "12", true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Decimal::Leading(text).Plain(), QString::fromUtf8(c.leading)) << c.text;
        EXPECT_EQ(Decimal::IsNumberText(text), c.whole) << c.text;
    }
}

// Comparison goes by value, so trailing zeros do not matter. Dividing by zero gives an invalid
// figure whose texts are empty and which stays invalid through further arithmetic.
TEST(Decimal, ComparesAndReportsFiguresWithoutAFiniteResult)
{
    EXPECT_TRUE(D("-0.0000001") >= D("-0.0000001"));
    EXPECT_TRUE(D("-0.00000011") < D("-0.0000001"));
    EXPECT_TRUE(D("100") == D("100.000"));
    EXPECT_TRUE(D("8000") > D("7999.9999"));

    const Decimal byZero = D("5") / D("0");
    EXPECT_FALSE(byZero.IsValid());
    EXPECT_TRUE(byZero.Fixed(4).isEmpty());
    EXPECT_TRUE(byZero.Plain().isEmpty());
    EXPECT_FALSE((byZero + 1).IsValid());

    // Figures longer than a box holds still compute; beyond what can be held they are invalid.
    const Decimal big = D("999999999999999999999999999999");   // 30 digits
    // A 30-digit figure still subtracts exactly, but its 59-digit square is invalid. A product too
    // small to hold comes out as 0, not invalid.
    EXPECT_EQ((big - big).Plain(), QStringLiteral("0"));
    EXPECT_FALSE((big * big).IsValid());
    EXPECT_EQ((D("0.000000000000000000001") * D("0.000000000000000000001")).Plain(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(D("12.5").ToDouble(), 12.5);
}
