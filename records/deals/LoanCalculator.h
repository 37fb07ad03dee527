#pragma once
// Monthly repayments of a mortgage loan by the two usual methods, for talks with customers.
#include <QList>
#include <QString>

enum class RepaymentMethod {
    EqualInstallments,  // 等额本息: the same payment every month
    EqualPrincipal,     // 等额本金: the same share of the principal every month, plus interest
};

struct LoanTerm {
    int years = 0;
    QString text;       // "20年（240期）"
};

struct LoanRow {
    QString period;     // "1期"
    QString payment;    // "6434.96元"
};

struct LoanSchedule {
    QList<LoanRow> rows;       // one per month
    QString totalText;         // sum of the rounded payments, plain number text ("1544390.4")
    double total = 0;
    // Rows of the grid including the header row and the totals row, and the totals row's
    // index (the header is row 0, periods are rows 1..n).
    int gridRows() const { return int(rows.size()) + 2; }
    int totalsRow() const { return int(rows.size()) + 1; }
};

class LoanCalculator
{
public:
    static constexpr const char* kResetRate = "4.70";      // 重置 puts this rate back
    static constexpr const char* kResetMonthlyRate = "0.39167";
    static constexpr const char* kTotalsLabel = "合计：";
    static constexpr unsigned kTotalsLabelColour = 57472;  // Windows colour number
    static constexpr const char* kNote =
        "本计算工具，其中的数据、计算结果等仅供参考，具体情况请以银行的合同约定、系统计算的还款计划为准。";

    // The 22 term choices: 1 to 20 years, 25 and 30 years.
    static QList<LoanTerm> Terms();
    // Index of "20年（240期）" in Terms().
    static int DefaultTermIndex();

    // The text of a number field; texts that are not plain decimal numbers count as 0.
    static double NumberOf(const QString& text);
    // Yearly rate in percent / 12 with exactly five decimals ("0.39167" for "4.70").
    static QString MonthlyRateText(const QString& yearlyRatePercent);
    // Description shown under the method's radio buttons.
    static QString MethodDescription(RepaymentMethod method);

    // Payment of period i (1-based) of n for a loan of `principal` yuan at monthly rate r
    // (a fraction). A rate of 0 repays principal / n each month.
    static double Payment(RepaymentMethod method, double principal, double r, int n, int i);

    // The schedule for the window's texts: rate in percent, amount in 万元, term in years.
    static LoanSchedule Compute(const QString& yearlyRatePercent, const QString& amountTenThousands,
                                int years, RepaymentMethod method);
};
