// Loan repayments by both methods, the term choices and the texts the calculator shows.
#include "records/deals/LoanCalculator.h"

#include <cmath>
#include <gtest/gtest.h>

// The list has 22 entries: indices 0 to 19 are 1 to 20 years, then 25 and 30 years, and each text
// gives the years and the month count, which is years × 12.
TEST(LoanCalculatorTest, TermChoices)
{
    const QList<LoanTerm> terms = LoanCalculator::Terms();
    ASSERT_EQ(terms.size(), 22);
    EXPECT_EQ(terms.first().text, QStringLiteral("1年（12期）"));
    EXPECT_EQ(terms.first().years, 1);
    EXPECT_EQ(terms[1].text, QStringLiteral("2年（24期）"));
    EXPECT_EQ(terms[19].text, QStringLiteral("20年（240期）"));
    EXPECT_EQ(terms[20].text, QStringLiteral("25年（300期）"));
    EXPECT_EQ(terms[21].text, QStringLiteral("30年（360期）"));
    EXPECT_EQ(terms[21].years, 30);
    // DefaultTermIndex must point at the 20-year entry, which is index 19 in this list.
    EXPECT_EQ(terms[LoanCalculator::DefaultTermIndex()].years, 20);
}

TEST(LoanCalculatorTest, MonthlyRateText)
{
    // Each yearly percentage is trimmed and divided by 12, then shown with five decimals. For
    // example, 4.70 / 12 = 0.391666… gives 0.39167, and 12000 / 12 gives 1000.00000. Text that is
    // not a plain decimal gives 0.00000: empty, letters, a percent sign, exponent form, nan and
    // inf all do. -0 prints without a sign.
    const struct { const char* yearly; const char* monthly; } cases[] = {
        {"4.70", "0.39167"}, {"6", "0.50000"}, {" 5.15 ", "0.42917"}, {"0", "0.00000"},
        {"", "0.00000"}, {"abc", "0.00000"}, {"4.7%", "0.00000"}, {"nan", "0.00000"},
        {"inf", "0.00000"}, {"-0", "0.00000"}, {"1e3", "0.00000"}, {"12000", "1000.00000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoanCalculator::MonthlyRateText(QString::fromUtf8(c.yearly)), QString::fromUtf8(c.monthly))
            << c.yearly;
    // The reset rate and the reset monthly text must agree through the same conversion.
    EXPECT_EQ(QString::fromUtf8(LoanCalculator::kResetMonthlyRate),
              LoanCalculator::MonthlyRateText(QString::fromUtf8(LoanCalculator::kResetRate)));
}

TEST(LoanCalculatorTest, SchedulesOfBothMethods)
{
    // Each case holds its inputs, then the expected first, second and last payment texts and the
    // total text.
    const struct {
        const char* rate;
        const char* amount;
        int years;
        RepaymentMethod method;
        const char* first;
        const char* second;
        const char* last;
        const char* total;
    } cases[] = {
        // 100 万元 over 20 years at 4.70%: the same payment every month.
        {"4.70", "100", 20, RepaymentMethod::EqualInstallments, "6434.96元", "6434.96元", "6434.96元", "1544390.4"},
        // Equal principal: 4166.67 + 3916.67 interest first, then 16.32 less each month. Seven
        // payments end in exactly half a cent (7740.625 in month 22) and are shown rounded up,
        // and the total adds them as shown.
        {"4.70", "100", 20, RepaymentMethod::EqualPrincipal, "8083.33元", "8067.01元", "4182.99元", "1471958.4"},
        // Without interest both methods spread the principal; nothing is divided by zero.
        {"0", "12", 1, RepaymentMethod::EqualInstallments, "10000.00元", "10000.00元", "10000.00元", "120000"},
        {"0", "12", 1, RepaymentMethod::EqualPrincipal, "10000.00元", "10000.00元", "10000.00元", "120000"},
        // A rate that is not a number counts as 0.
        {"四点七", "1.2", 1, RepaymentMethod::EqualInstallments, "1000.00元", "1000.00元", "1000.00元", "12000"},
        // No amount: payments of 0.00元 and a total of 0.
        {"4.70", "", 20, RepaymentMethod::EqualInstallments, "0.00元", "0.00元", "0.00元", "0"},
        {"4.70", "", 1, RepaymentMethod::EqualPrincipal, "0.00元", "0.00元", "0.00元", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " / " + c.amount + " / " + std::to_string(c.years)
                     + (c.method == RepaymentMethod::EqualPrincipal ? " 等额本金" : " 等额本息"));
        // The amount is in units of 10,000, so "100" means 1,000,000. Over 20 years that gives
        // 6434.96 × 240 = 1,544,390.4 as the equal-installment total.
        const LoanSchedule s = LoanCalculator::Compute(QString::fromUtf8(c.rate), QString::fromUtf8(c.amount),
                                                       c.years, c.method);
        // Every schedule has exactly years × 12 rows, labelled from 1期 up to the last month.
        ASSERT_EQ(s.rows.size(), c.years * 12);
        EXPECT_EQ(s.rows.first().period, QStringLiteral("1期"));
        EXPECT_EQ(s.rows.last().period, QString::number(c.years * 12) + QStringLiteral("期"));
        EXPECT_EQ(s.rows[0].payment, QString::fromUtf8(c.first));
        EXPECT_EQ(s.rows[1].payment, QString::fromUtf8(c.second));
        EXPECT_EQ(s.rows.last().payment, QString::fromUtf8(c.last));
        EXPECT_EQ(s.totalText, QString::fromUtf8(c.total));
        // No row may show nan or start with a minus sign; this includes the zero-rate and
        // empty-amount cases.
        for (const LoanRow& row : s.rows)
            EXPECT_FALSE(row.payment.contains(QLatin1String("nan")) || row.payment.startsWith(QLatin1Char('-')));
    }
}

TEST(LoanCalculatorTest, EqualPrincipalDecreasesByPrincipalShareTimesRate)
{
    // r is the monthly rate for 4.70%. Each month the outstanding principal drops by 1,000,000 /
    // 240 ≈ 4166.67, so the interest, and with it the payment, drops by 4166.67 × r ≈ 16.32.
    const double r = 0.047 / 12;
    const double step = 1000000.0 / 240 * r;   // about 16.32
    EXPECT_NEAR(step, 16.32, 0.005);
    // Payment takes a 1-based period. Consecutive unrounded payments are compared, so the
    // tolerance can be as tight as 1e-6.
    for (int i = 1; i < 240; ++i)
        EXPECT_NEAR(LoanCalculator::Payment(RepaymentMethod::EqualPrincipal, 1000000, r, 240, i)
                        - LoanCalculator::Payment(RepaymentMethod::EqualPrincipal, 1000000, r, 240, i + 1),
                    step, 1e-6);
}

TEST(LoanCalculatorTest, TotalIsTheSumOfTheShownPayments)
{
    // The total adds the payments as rounded for the rows, not the unrounded values.
    const LoanSchedule s = LoanCalculator::Compute(QStringLiteral("5.15"), QStringLiteral("37.5"), 30,
                                                   RepaymentMethod::EqualPrincipal);
    // Each shown text loses its trailing 元 through chopped(1) and becomes whole cents through
    // llround, so the sum is exact.
    qint64 cents = 0;
    for (const LoanRow& row : s.rows)
        cents += std::llround(row.payment.chopped(1).toDouble() * 100);
    // The total text is the cent sum printed with up to 15 significant digits, which leaves no
    // trailing zeros; 1544390.4 is an example.
    EXPECT_EQ(s.totalText, QString::number(cents / 100.0, 'g', 15));
    EXPECT_DOUBLE_EQ(s.total, cents / 100.0);
}

TEST(LoanCalculatorTest, GridRowsForOneYear)
{
    const LoanSchedule s = LoanCalculator::Compute(QStringLiteral("4.70"), QStringLiteral("10"), 1,
                                                   RepaymentMethod::EqualInstallments);
    // There are twelve payment rows, and for this schedule totalsRow and gridRows report 13 and
    // 14.
    EXPECT_EQ(s.rows.size(), 12);
    EXPECT_EQ(s.totalsRow(), 13);
    EXPECT_EQ(s.gridRows(), 14);
}

TEST(LoanCalculatorTest, ExtremeRatesGiveFiniteTexts)
{
    // -1200% a year is a monthly rate of -1, so 1 + r = 0. -2400% gives 1 + r = -1, so (1 + r)^360
    // − 1 = 0. The huge rate makes (1 + r)^360 overflow a double. Each of these must still yield a
    // finite total.
    for (const char* rate : {"100000000", "-2400", "-1200"}) {
        const LoanSchedule s = LoanCalculator::Compute(QString::fromUtf8(rate), QStringLiteral("100"), 30,
                                                       RepaymentMethod::EqualInstallments);
        ASSERT_EQ(s.rows.size(), 360);
        EXPECT_TRUE(std::isfinite(s.total)) << rate;
        EXPECT_FALSE(s.totalText.contains(QLatin1String("nan")) || s.totalText.contains(QLatin1String("inf"))) << rate;
    }
}

TEST(LoanCalculatorTest, MethodDescriptions)
{
    // Only the opening of one description and the ending of the other are compared.
    EXPECT_TRUE(LoanCalculator::MethodDescription(RepaymentMethod::EqualInstallments)
                    .startsWith(QStringLiteral("等额本息还款方式：是在还款期内，每月偿还同等数额的贷款(包括本金和利息)")));
    EXPECT_TRUE(LoanCalculator::MethodDescription(RepaymentMethod::EqualPrincipal)
                    .endsWith(QStringLiteral("比较适合还款能力较强的家庭。")));
}

TEST(LoanCalculatorTest, HalfCentPaymentsAreShownRoundedUp)
{
    const LoanSchedule s = LoanCalculator::Compute(QStringLiteral("4.70"), QStringLiteral("100"), 20,
                                                   RepaymentMethod::EqualPrincipal);
    // Index 21 is month 22: 8083.333 − 21 × 16.3194 = 7740.625. Index 237 is month 238: 8083.333 −
    // 237 × 16.3194 = 4215.625. Both halves round up to the next cent.
    EXPECT_EQ(s.rows[21].payment, QStringLiteral("7740.63元"));   // 7740.625 exactly
    EXPECT_EQ(s.rows[237].payment, QStringLiteral("4215.63元"));  // 4215.625 exactly
}
