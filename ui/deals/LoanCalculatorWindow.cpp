/*
 * Builds the loan calculator with fixed geometry: a group of inputs, two buttons, a repayment grid
 * and a note. The monthly rate and the method description follow the inputs as soon as they
 * change. The schedule itself is computed by LoanCalculator::Compute only on 计算 or on Enter in the
 * amount box, and Calculate writes one grid row for each repayment plus a styled totals row.
 */
#include "ui/deals/LoanCalculatorWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "admin/AppConfig.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/LabelText.h"

namespace {

// The colour given to the totals amount cell.
constexpr quint32 kWhite = 16777215;

// The buddy ties the label's mnemonic to its field.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

LoanCalculatorWindow::LoanCalculatorWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("贷款计算器"));
    setAccessibleName(windowTitle());
    SetClientSize(this, 374, 475);

    auto* group = new QGroupBox(QStringLiteral("基本信息"), this);
    group->setAccessibleName(group->title());
    group->setGeometry(14, 8, 344, 158);

    // The yearly rate starts from the saved setting.
    rateBox_ = new QLineEdit(Settings().loanYearlyRate(), group);
    rateBox_->setAccessibleName(QStringLiteral("贷款年利率"));
    monthlyRate_ = new QLabel(group);
    monthlyRate_->setAccessibleName(QStringLiteral("贷款月利率"));
    installments_ = new QRadioButton(QStringLiteral("等额本息"), group);
    installments_->setAccessibleName(installments_->text());
    principal_ = new QRadioButton(QStringLiteral("等额本金"), group);
    principal_->setAccessibleName(principal_->text());
    installments_->setChecked(true);
    description_ = new QLabel(group);
    description_->setAccessibleName(QStringLiteral("还款方式说明"));
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The fixed size and the font cut to 85%, for example from 12 pt to 10.2 pt, keep the longer
    // method description inside the group.
    description_->setFixedSize(328, 64);
    QFont small = description_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    description_->setFont(small);
    amountBox_ = new QLineEdit(group);
    amountBox_->setAccessibleName(QStringLiteral("贷款总额"));
    termBox_ = new QComboBox(group);
    termBox_->setAccessibleName(QStringLiteral("年数"));
    termBox_->setEditable(false);
    for (const LoanTerm& term : LoanCalculator::Terms())
        termBox_->addItem(term.text, term.years);
    termBox_->setCurrentIndex(LoanCalculator::DefaultTermIndex());

    auto* layout = new QGridLayout(group);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setVerticalSpacing(2);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(buddyLabel(QStringLiteral("贷款年利率："), rateBox_, group));
    rateRow->addWidget(rateBox_, 1);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), group));
    rateRow->addSpacing(8);
    rateRow->addWidget(buddyLabel(QStringLiteral("贷款月利率："), monthlyRate_, group));
    rateRow->addWidget(monthlyRate_, 1);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), group));
    layout->addLayout(rateRow, 0, 0);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(installments_);
    methodRow->addWidget(principal_);
    methodRow->addStretch(1);
    layout->addLayout(methodRow, 1, 0);
    layout->addWidget(description_, 2, 0);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(buddyLabel(QStringLiteral("贷款总额："), amountBox_, group));
    amountRow->addWidget(amountBox_, 1);
    amountRow->addWidget(buddyLabel(QStringLiteral("万元 年数："), termBox_, group));
    amountRow->addWidget(termBox_, 1);
    layout->addLayout(amountRow, 3, 0);

    auto* calculate = new QPushButton(QStringLiteral("计算"), this);
    calculate->setAccessibleName(calculate->text());
    // Both buttons are centred on the group's middle, 14 + 172 = 186. 计算 starts at 186 − 8 − 80 =
    // 98 and 重置 at 194, which leaves a 16-pixel gap.
    calculate->setGeometry(14 + 344 / 2 - 8 - 80, 170, 80, 24);
    calculate->setDefault(true);
    auto* reset = new QPushButton(QStringLiteral("重置"), this);
    reset->setAccessibleName(reset->text());
    reset->setGeometry(14 + 344 / 2 + 8, 170, 80, 24);

    grid_ = new RecordGrid(QStringLiteral("还款列表"), this);
    grid_->setGeometry(14, 197, 344, 216);
    grid_->SetUp({{QStringLiteral("期数"), 160}, {QStringLiteral("月偿还金额"), 163}}, RecordGrid::Mode::Direct);
    grid_->Model()->SetFrozenBottomRows(1);

    auto* note = new QLabel(QString::fromUtf8(LoanCalculator::kNote), this);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setGeometry(14, 418, 344, 52);

    const auto showRate = [this] { SetLabelText(monthlyRate_, LoanCalculator::MonthlyRateText(rateBox_->text())); };
    const auto showDescription = [this] { SetLabelText(description_, LoanCalculator::MethodDescription(Method())); };
    connect(rateBox_, &QLineEdit::textChanged, this, showRate);
    // The two radio buttons share a parent and are auto-exclusive, so switching either toggles
    // installments_. This one connection therefore covers both.
    connect(installments_, &QRadioButton::toggled, this, showDescription);
    connect(calculate, &QPushButton::clicked, this, &LoanCalculatorWindow::Calculate);
    connect(reset, &QPushButton::clicked, this, &LoanCalculatorWindow::Reset);
    connect(amountBox_, &QLineEdit::returnPressed, this, &LoanCalculatorWindow::Calculate);
    // Both are run once so the labels are filled before any edit.
    showRate();
    showDescription();
}

RepaymentMethod LoanCalculatorWindow::Method() const
{
    // Any state other than 等额本金 checked counts as equal instalments.
    return principal_->isChecked() ? RepaymentMethod::EqualPrincipal : RepaymentMethod::EqualInstallments;
}

void LoanCalculatorWindow::Calculate()
{
    const LoanSchedule schedule = LoanCalculator::Compute(rateBox_->text(), amountBox_->text(),
                                                          termBox_->currentData().toInt(), Method());
    RecordGridModel* grid = grid_->Model();
    // The grid is cut to one row first, as Reset does, and then grown to the new schedule's count.
    grid->SetRows(1);
    grid->SetRows(schedule.gridRows());
    // Repayment rows are filled from row 1, after the one row that SetRows(1) keeps.
    int row = 1;
    for (const LoanRow& r : schedule.rows) {
        grid->SetCellText(row, 1, r.period);
        grid->SetCellText(row, 2, r.payment);
        ++row;
    }
    // The schedule says which row holds the totals: the label goes right-aligned on the left, the
    // amount bold on the right.
    const int totals = schedule.totalsRow();
    grid->SetCellText(totals, 1, QString::fromUtf8(LoanCalculator::kTotalsLabel));
    grid->SetCellColour(totals, 1, LoanCalculator::kTotalsLabelColour);
    grid->SetCellAlignment(totals, 1, Qt::AlignRight | Qt::AlignVCenter);
    grid->SetCellText(totals, 2, schedule.totalText);
    grid->SetCellBold(totals, 2, true);
    grid->SetCellColour(totals, 2, kWhite);
}

void LoanCalculatorWindow::Reset()
{
    // setText also runs showRate through textChanged, so the fixed monthly text set on the next
    // line replaces the computed one. The method and the number of years are not reset.
    rateBox_->setText(QString::fromUtf8(LoanCalculator::kResetRate));
    SetLabelText(monthlyRate_, QString::fromUtf8(LoanCalculator::kResetMonthlyRate));
    amountBox_->clear();
    grid_->Model()->SetRows(1);
}
