#include "core/Decimal.h"

#include "core/TypedText.h"

namespace {

using Int = __int128;
using UInt = unsigned __int128;

// Mantissas stay below 10^37, so that one more digit (×10) still fits the 128 bits.
constexpr int kMaxDigits = 37;
// Decimal places kept; quotients that do not end stop here.
constexpr int kMaxScale = 30;
// Significant digits a quotient is carried to.
constexpr int kQuotientDigits = 35;
// Significant digits a plain text shows of the fraction.
constexpr int kPlainDigits = 15;

UInt pow10(int n)
{
    UInt p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

UInt magnitude(Int v)
{
    return v < 0 ? UInt(-(v + 1)) + 1 : UInt(v);
}

int digitCount(UInt v)
{
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// v / 10^n rounded, a tie away from zero.
Int dropDigits(Int v, int n)
{
    if (n <= 0)
        return v;
    if (n > kMaxDigits + 1)
        return 0;
    const UInt div = pow10(n);
    const UInt m = magnitude(v);
    UInt q = m / div;
    if ((m % div) * 2 >= div)
        ++q;
    return v < 0 ? -Int(q) : Int(q);
}

QString digitsOf(UInt v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QLatin1Char(char('0' + int(v % 10))));
        v /= 10;
    }
    return s;
}

// The number at the start of `text` (already normalised): its digits as a mantissa and scale;
// `end` receives the index after it. False when the text does not begin with a number.
struct Scan {
    Int mantissa = 0;
    int scale = 0;
    bool overflow = false;
    qsizetype end = 0;
};

bool scanNumber(const QString& text, Scan& out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool digits = false;
    bool point = false;
    UInt m = 0;
    int scale = 0;
    int significant = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
            const int d = c.unicode() - '0';
            if (significant >= kMaxDigits - 1) {
                // Digits past what a mantissa holds: further integer digits cannot be held,
                // further decimals are dropped.
                if (!point)
                    out.overflow = true;
                continue;
            }
            if (point && scale >= kMaxScale)
                continue;
            m = m * 10 + UInt(d);
            if (m != 0)
                ++significant;
            if (point)
                ++scale;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    out.mantissa = negative ? -Int(m) : Int(m);
    out.scale = scale;
    out.end = i;
    return true;
}

// Brings two figures to the same scale; false when that cannot be held.
bool align(Int& a, int& sa, Int& b, int& sb)
{
    while (sa < sb) {
        if (digitCount(magnitude(a)) >= kMaxDigits) {
            b = dropDigits(b, 1);
            --sb;
        } else {
            a *= 10;
            ++sa;
        }
    }
    while (sb < sa) {
        if (digitCount(magnitude(b)) >= kMaxDigits) {
            a = dropDigits(a, 1);
            --sa;
        } else {
            b *= 10;
            ++sb;
        }
    }
    return true;
}

}  // namespace

Decimal::Decimal(int value) : mantissa_(value) {}

Decimal Decimal::FromInteger(qint64 value)
{
    Decimal d;
    d.mantissa_ = value;
    return d;
}

Decimal Decimal::Invalid()
{
    Decimal d;
    d.valid_ = false;
    return d;
}

void Decimal::normalize()
{
    if (!valid_)
        return;
    if (scale_ > kMaxScale) {
        mantissa_ = dropDigits(mantissa_, scale_ - kMaxScale);
        scale_ = kMaxScale;
    }
    while (scale_ > 0 && digitCount(magnitude(mantissa_)) > kMaxDigits - 1) {
        mantissa_ = dropDigits(mantissa_, 1);
        --scale_;
    }
    if (digitCount(magnitude(mantissa_)) > kMaxDigits - 1) {
        *this = Invalid();
        return;
    }
    while (scale_ > 0 && mantissa_ % 10 == 0) {
        mantissa_ /= 10;
        --scale_;
    }
    if (mantissa_ == 0)
        scale_ = 0;
}

Decimal Decimal::Leading(const QString& text)
{
    Scan s;
    if (!scanNumber(NormalizeNumberText(text), s))
        return Decimal();
    if (s.overflow)
        return Invalid();
    Decimal d;
    d.mantissa_ = s.mantissa;
    d.scale_ = s.scale;
    d.normalize();
    return d;
}

Decimal Decimal::Parse(const QString& text)
{
    const QString t = NormalizeNumberText(text);
    Scan s;
    if (!scanNumber(t, s) || s.overflow || !t.mid(s.end).trimmed().isEmpty())
        return Invalid();
    Decimal d;
    d.mantissa_ = s.mantissa;
    d.scale_ = s.scale;
    d.normalize();
    return d;
}

bool Decimal::IsNumberText(const QString& text)
{
    return Parse(text).IsValid();
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    if (!a.valid_ || !b.valid_)
        return Decimal::Invalid();
    Int x = a.mantissa_, y = b.mantissa_;
    int sx = a.scale_, sy = b.scale_;
    align(x, sx, y, sy);
    Decimal r;
    r.mantissa_ = x + y;   // both below 10^37: the sum fits
    r.scale_ = sx;
    r.normalize();
    return r;
}

Decimal Decimal::operator-() const
{
    if (!valid_)
        return Invalid();
    Decimal r = *this;
    r.mantissa_ = -mantissa_;
    return r;
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    if (!a.valid_ || !b.valid_)
        return Decimal::Invalid();
    Int x = a.mantissa_, y = b.mantissa_;
    int sx = a.scale_, sy = b.scale_;
    Int p = 0;
    // Too many digits for one product: give up decimals of the finer factor first.
    while (__builtin_mul_overflow(x, y, &p) || digitCount(magnitude(p)) > kMaxDigits - 1) {
        if (sx == 0 && sy == 0)
            return Decimal::Invalid();
        if (sx >= sy) {
            x = dropDigits(x, 1);
            --sx;
        } else {
            y = dropDigits(y, 1);
            --sy;
        }
    }
    Decimal r;
    r.mantissa_ = p;
    r.scale_ = sx + sy;
    r.normalize();
    return r;
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (!a.valid_ || !b.valid_ || b.mantissa_ == 0)
        return Decimal::Invalid();
    const bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
    const UInt num = magnitude(a.mantissa_);
    const UInt den = magnitude(b.mantissa_);
    UInt q = num / den;
    UInt rest = num % den;
    // a / b = (num / den) · 10^(sb − sa); the digits after q's last are decimals.
    int scale = a.scale_ - b.scale_;
    const UInt limit = pow10(kMaxDigits - 2);
    while (rest != 0 && q < limit && scale < kMaxScale
           && (q == 0 || digitCount(q) < kQuotientDigits)) {
        rest *= 10;
        q = q * 10 + rest / den;
        rest %= den;
        ++scale;
    }
    // Digits beyond the last kept are cut, not rounded: a later rounding to fewer places then
    // still sees a tie only where the quotient has one (or lies above it).
    while (scale < 0) {
        if (digitCount(q) >= kMaxDigits - 1)
            return Decimal::Invalid();
        q *= 10;
        ++scale;
    }
    Decimal r;
    r.mantissa_ = negative ? -Int(q) : Int(q);
    r.scale_ = scale;
    r.normalize();
    return r;
}

int Decimal::Compare(const Decimal& other) const
{
    if (!valid_ || !other.valid_)
        return 0;
    const Decimal d = *this - other;
    if (!d.valid_)
        return 0;
    return d.mantissa_ < 0 ? -1 : (d.mantissa_ > 0 ? 1 : 0);
}

Decimal Decimal::Rounded(int places) const
{
    if (!valid_ || places >= scale_)
        return *this;
    Decimal r;
    r.mantissa_ = dropDigits(mantissa_, scale_ - places);
    r.scale_ = places;
    r.normalize();
    return r;
}

QString Decimal::Fixed(int places) const
{
    if (!valid_)
        return {};
    places = qMax(0, places);
    const Decimal r = Rounded(places);
    QString digits = digitsOf(magnitude(r.mantissa_));
    // Pad to exactly `places` decimals.
    const int extra = places - r.scale_;
    digits += QString(extra, QLatin1Char('0'));
    if (digits.size() <= places)
        digits.prepend(QString(places - digits.size() + 1, QLatin1Char('0')));
    if (places > 0)
        digits.insert(digits.size() - places, QLatin1Char('.'));
    if (r.mantissa_ < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

QString Decimal::Plain() const
{
    if (!valid_)
        return {};
    Decimal r = *this;
    const int digits = digitCount(magnitude(mantissa_));
    const int integerDigits = digits - scale_;
    if (digits > kPlainDigits)
        r = Rounded(qMax(0, kPlainDigits - integerDigits));
    return r.Fixed(r.scale_);
}

double Decimal::ToDouble() const
{
    if (!valid_)
        return 0.0;
    return Fixed(scale_).toDouble();
}
