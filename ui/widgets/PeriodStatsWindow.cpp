/*
 * Builds a statistics window with a big title, two date boxes, "统计" and "取消", and a RecordGrid
 * with an operator column followed by one column per configured sum. Its bottom row is frozen for
 * the totals. The constructor connects to the database and runs once. Every Run queries the period
 * in the boxes, keeps the result in last_, and rewrites the grid.
 */
#include "ui/widgets/PeriodStatsWindow.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/RecordOutcome.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"

namespace {

// The date boxes show dates in this format, for example 2024年03月05日.
const QString kDateFormat = QStringLiteral("yyyy年MM月dd日");

QDateEdit* dateBox(const QString& name, const QDate& date, QWidget* parent)
{
    auto* box = new QDateEdit(date, parent);
    box->setDisplayFormat(kDateFormat);
    box->setCalendarPopup(true);
    box->setAccessibleName(name);
    return box;
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

PeriodStatsWindow::PeriodStatsWindow(PeriodStats stats, const QString& windowTitle, const QString& titleLabel,
                                     QWidget* parent)
    : QWidget(parent), stats_(std::move(stats))
{
    setWindowTitle(windowTitle);
    setAccessibleName(windowTitle);

    auto* title = new QLabel(titleLabel, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    // The title may start with a space (" 定金统计"), which the accessible name drops.
    title->setAccessibleName(titleLabel.trimmed());

    start_ = dateBox(QStringLiteral("始时间"), QDate::currentDate(), this);
    // The default period starts today and ends tomorrow.
    end_ = dateBox(QStringLiteral("止时间"), QDate::currentDate().addDays(1), this);
    auto* run = new QPushButton(QStringLiteral("统计"), this);
    run->setAccessibleName(run->text());
    run->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("取消"), this);
    close->setAccessibleName(close->text());

    auto* period = new QHBoxLayout;
    period->addWidget(buddyLabel(QStringLiteral("始时间："), start_, this));
    period->addWidget(start_, 1);
    period->addSpacing(8);
    period->addWidget(buddyLabel(QStringLiteral("止时间："), end_, this));
    period->addWidget(end_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(run);
    buttons->addWidget(close);
    buttons->addStretch(1);

    // Column 0 of a RecordGrid is hidden, so the configured columns take 1 and up.
    grid_ = new RecordGrid(windowTitle + QStringLiteral("列表"), this);
    // Operator numbers and sums of amounts show whole.
    QList<RecordGrid::Column> columns{{stats_.operatorHeader, stats_.operatorWidth, WidestText::OperatorNumber}};
    // This adds the configured widths to set a minimum size. For example, an operator width of 100
    // and one sum of 170 give 270, and with 24 more for frame and scroll bar the minimum is 294
    // wide.
    int gridWidth = stats_.operatorWidth;
    for (const PeriodStats::Sum& sum : stats_.sums) {
        columns << RecordGrid::Column{sum.header, sum.width, WidestText::Amount};
        gridWidth += sum.width;
    }
    grid_->SetUp(columns, RecordGrid::Mode::Direct);
    // The last row stays fixed under the scrolling rows, so the totals stay visible in a long
    // list.
    grid_->Model()->SetFrozenBottomRows(1);
    grid_->setMinimumSize(gridWidth + 24, 200);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(period);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    connect(run, &QPushButton::clicked, this, &PeriodStatsWindow::Run);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The connection has to exist before the constructor's own Run below.
    EnsureConnected();
    Run();
}

void PeriodStatsWindow::Run()
{
    last_ = RunPeriodStats(stats_, start_->date(), end_->date());
    RecordGridModel* grid = grid_->Model();
    // Shrinking to one row first drops the previous period's rows and totals, so a failed run
    // cannot leave old figures beside the warning.
    grid->SetRows(1);
    if (!last_.ok) {
        // No rows and no totals: zeros would look like a period without business.
        Messages::Show(this, Messages::HintTitle(), RecordGridModel::FailedLabel(last_.error), MessageIcon::Warning);
        return;
    }
    // With three operators this sets five rows: operators in rows 1 to 3 and totals in row 4.
    grid->SetRows(int(last_.rows.size()) + 2);
    int row = 1;
    for (const PeriodStatsRow& r : last_.rows) {
        grid->SetCellText(row, 1, r.operatorName);
        for (int i = 0; i < r.sums.size(); ++i)
            grid->SetCellText(row, i + 2, r.sums.at(i));
        ++row;
    }
    // Here row is one past the last operator row, which is the frozen totals row.
    grid->SetCellText(row, 1, TotalsLabel());
    grid->SetCellColour(row, 1, kTotalsColour);
    grid->SetCellAlignment(row, 1, Qt::AlignRight | Qt::AlignVCenter);
    // The totals fill columns 2 and up, in the same order as the sums.
    for (int i = 0; i < last_.totals.size(); ++i) {
        grid->SetCellText(row, i + 2, last_.totals.at(i));
        grid->SetCellBold(row, i + 2, true);
        grid->SetCellColour(row, i + 2, kWhite);
    }
}
