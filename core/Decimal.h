#pragma once
// Decimal numbers for money, prices, areas and rates. Binary floating point cannot hold 9876.54
// or 0.1 exactly, so products and differences of typed figures drift (125 × 9876.54 / 10000
// rounds to 123.4567 instead of 123.4568, 89.3 − 71.1 shows 18.200000000000003). A Decimal holds
// the figure as an integer mantissa and a count of decimal places, so sums, differences and
// products of typed figures are exact and roundings round the decimal value.
//
// Quotients that do not end are carried to about 35 significant digits. A division by zero or
// a figure too large to hold gives an invalid Decimal: every operation on it stays invalid and
// its texts are empty, so a computation that has no finite result writes nothing.
#include <QString>

class Decimal
{
public:
    // 0.
    Decimal() = default;
    Decimal(int value);   // NOLINT: figures such as 100 and 10000 read naturally in formulas
    static Decimal FromInteger(qint64 value);

    // The number a text begins with: leading blanks skipped, an optional sign, digits with at
    // most one point (digits typed in full width count as the digits they are); 0 when the
    // text does not begin with a number, an empty text included. "12.5万" reads as 12.5.
    static Decimal Leading(const QString& text);
    // The text as a number when all of it is one (blanks around it allowed); invalid otherwise.
    static Decimal Parse(const QString& text);
    // Whether all of the text is one number (Parse gives a valid Decimal).
    static bool IsNumberText(const QString& text);

    bool IsValid() const { return valid_; }
    bool IsZero() const { return valid_ && mantissa_ == 0; }
    bool IsNegative() const { return valid_ && mantissa_ < 0; }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Invalid when b is zero.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;

    // -1, 0 or 1; invalid figures compare as equal to everything (callers test IsValid first).
    int Compare(const Decimal& other) const;
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.Compare(b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return a.Compare(b) < 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return a.Compare(b) >= 0; }

    // Rounded to `places` decimals, a tie away from zero (2.5 → 3, -2.5 → -3).
    Decimal Rounded(int places) const;
    // Rounded to `places` decimals and written with exactly that many digits after the point
    // (no point for 0 places): Fixed(4) of 150 is "150.0000". Empty when invalid.
    QString Fixed(int places) const;
    // The shortest text of the figure: no trailing zeros, no exponent, at most 15 significant
    // digits after the point (a quotient such as 800000 / 3 shows 266666.666666667, as number
    // texts have always shown it). Empty when invalid.
    QString Plain() const;

    double ToDouble() const;

private:
    static Decimal Invalid();
    void normalize();

    __int128 mantissa_ = 0;   // the figure is mantissa_ / 10^scale_
    int scale_ = 0;
    bool valid_ = true;
};
