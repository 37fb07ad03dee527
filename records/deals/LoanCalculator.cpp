/*
 * Turns the loan window's texts into a month-by-month repayment schedule. Compute reads the rate
 * and the amount through NumberOf, so any unreadable text counts as 0. It converts them to a
 * monthly fraction and to yuan, then asks Payment for each period. Each payment is rounded to two
 * decimals for its row, and the rounded texts are added both as doubles and as exact cents; the
 * cents give the totals text unless a text cannot be read or the sum overflows. Terms and
 * DefaultTermIndex supply the term choices, and MonthlyRateText the monthly rate text.
 */
#include "records/deals/LoanCalculator.h"

#include <cmath>

#include "db/SqlDialect.h"

namespace {

// Zero without a sign, so that "-0.00" is never shown.
double unsignedZero(double value)
{
    // -0.0 compares equal to 0, so it comes back as +0.0; any other value, even a tiny negative
    // one, passes unchanged.
    return value == 0 ? 0.0 : value;
}

// Cents of a text with exactly two decimals ("-12.34"), when it fits.
bool centsOf(const QString& fixedTwo, qint64* cents)
{
    QString digits = fixedTwo;
    // Removing the point gives the cents only because the text always has two decimals: "-12.34"
    // becomes "-1234". toLongLong reports failure for text beyond 64 bits.
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    *cents = digits.toLongLong(&ok);
    return ok;
}

// A whole number of cents as plain number text without trailing zeros: 154439040 -> "1544390.4".
QString centsText(qint64 cents)
{
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic keeps the most negative qint64 from overflowing.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    QString text = QString::number(magnitude / 100);
    const quint64 fraction = magnitude % 100;
    if (fraction != 0) {
        // The fraction is padded to two digits and at most one zero is chopped: 40 gives ".4", 5
        // gives ".05", 10 gives ".1".
        text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return negative ? QLatin1Char('-') + text : text;
}

}  // namespace

QList<LoanTerm> LoanCalculator::Terms()
{
    QList<LoanTerm> terms;
    QList<int> years;
    for (int y = 1; y <= 20; ++y)
        years << y;
    // Years 1 to 20 take indexes 0 to 19, then come 25 and 30, so there are 22 choices;
    // DefaultTermIndex depends on this order.
    years << 25 << 30;
    for (int y : years)
        terms.append({y, QStringLiteral("%1年（%2期）").arg(y).arg(y * 12)});
    return terms;
}

int LoanCalculator::DefaultTermIndex()
{
    return 19;
}

double LoanCalculator::NumberOf(const QString& text)
{
    if (!IsSqlNumber(text))
        return 0;
    const double value = text.trimmed().toDouble();
    return std::isfinite(value) ? value : 0;
}

QString LoanCalculator::MonthlyRateText(const QString& yearlyRatePercent)
{
    // "4.70" gives 4.7 / 12 = 0.391666..., shown as "0.39167".
    return QString::number(unsignedZero(NumberOf(yearlyRatePercent) / 12), 'f', 5);
}

QString LoanCalculator::MethodDescription(RepaymentMethod method)
{
    if (method == RepaymentMethod::EqualInstallments)
        return QStringLiteral(
            "等额本息还款方式：是在还款期内，每月偿还同等数额的贷款(包括本金和利息)，这样由于每月的还款额固定，"
            "可以有计划地控制家庭收入的支出，也便于每个家庭根据自己的收入情况，确定还贷能力。");
    return QStringLiteral(
        "等额本金还款方式：是将本金每月等额偿还，然后根据剩余本金计算利息，所以初期由于本金较多，将支付较多的利息，"
        "从而使还款额在初期较多，而在随后的时间每月递减，这种方式的好处是，由于在初期偿还较大款项而减少利息的支出，"
        "比较适合还款能力较强的家庭。");
}

double LoanCalculator::Payment(RepaymentMethod method, double principal, double r, int n, int i)
{
    // No periods means no payment, which also keeps principal / n from dividing by zero.
    if (n <= 0)
        return 0;
    const double share = principal / n;
    double payment = 0;
    if (method == RepaymentMethod::EqualPrincipal) {
        // Interest is charged on the principal still owed before period i: 1,000,000 yuan over 240
        // periods at 4.70% gives 4166.67 + 3916.67 = 8083.33 in period 1 and about 4182.99 in
        // period 240.
        payment = share + (principal - share * (i - 1)) * r;
    } else {
        // The annuity payment P·r·(1+r)^n / ((1+r)^n − 1); the same loan comes to about 6435 each
        // month.
        const double growth = std::pow(1 + r, n);
        const double denominator = growth - 1;
        // Without interest the annuity formula divides 0 by 0: the principal is simply spread.
        if (r == 0 || denominator == 0)
            payment = share;
        else
            payment = principal * r * growth / denominator;
        // Very high rates overflow the power; the payment then tends to the interest alone.
        if (!std::isfinite(payment))
            payment = principal * r / (1 - std::pow(1 + r, -n));
    }
    // A payment that is still not finite is shown as 0.
    return std::isfinite(payment) ? unsignedZero(payment) : 0;
}

LoanSchedule LoanCalculator::Compute(const QString& yearlyRatePercent, const QString& amountTenThousands,
                                     int years, RepaymentMethod method)
{
    LoanSchedule schedule;
    // Negative years give no periods, so the schedule is empty and the totals text is "0".
    const int n = qMax(0, years) * 12;
    const double principal = NumberOf(amountTenThousands) * 10000;
    // Percent per year divided by 1200 is the monthly fraction: 4.70 gives 0.0039167.
    const double r = NumberOf(yearlyRatePercent) / 1200;

    // The total adds the payments as shown (rounded to cents); cents keep the sum exact.
    qint64 totalCents = 0;
    bool exact = true;
    double total = 0;
    schedule.rows.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const QString shown = QString::number(Payment(method, principal, r, n, i), 'f', 2);
        schedule.rows.append({QString::number(i) + QStringLiteral("期"), shown + QStringLiteral("元")});
        total += shown.toDouble();
        qint64 cents = 0;
        // Once a text cannot be read as cents, or the sum would overflow, cents are dropped for
        // the rest of the loop, and the double total with 15 significant digits is shown instead.
        if (exact && (!centsOf(shown, &cents) || __builtin_add_overflow(totalCents, cents, &totalCents)))
            exact = false;
    }
    schedule.total = unsignedZero(total);
    schedule.totalText = exact ? centsText(totalCents) : QString::number(schedule.total, 'g', 15);
    return schedule;
}
