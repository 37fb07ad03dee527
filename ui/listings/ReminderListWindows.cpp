/*
 * Two reminder lists share one layout: a record grid over the chosen row's caption, its cell text
 * and a 完成跟进 button. The base constructor builds and wires these. Each subclass then sets the
 * grid's columns and caption column and fills the grid once, from a query on the current time and
 * the reminder scope. The button calls the subclass's Complete, which needs a chosen row and shows
 * the write's outcome in the list.
 */
#include "ui/listings/ReminderListWindows.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/listings/FollowUps.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/RecordWindowParts.h"

ReminderListWindow::ReminderListWindow(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(title);
    setAccessibleName(title);
    EnsureConnected();
    auto* layout = new QVBoxLayout(this);
    grid_ = new RecordGrid(title, this);
    // Stretch 1: the grid takes all spare height; the bottom row keeps its own.
    layout->addWidget(grid_, 1);
    auto* bottom = new QHBoxLayout;
    name_ = new QLabel(this);
    name_->setAccessibleName(QStringLiteral("房源名称"));
    name_->setMinimumWidth(120);
    cell_ = new QLabel(this);
    cell_->setAccessibleName(QStringLiteral("单元格内容"));
    complete_ = new QPushButton(QStringLiteral("完成跟进"), this);
    bottom->addWidget(name_);
    bottom->addWidget(cell_, 1);
    bottom->addWidget(complete_);
    layout->addLayout(bottom);
    // The selection's key is ignored here; its caption goes to the name label and its cell text to
    // the other label.
    connect(grid_, &RecordGrid::SelectionChanged, this,
            [this](const QString&, const QString& caption, const QString& detail) {
                SetLabelText(name_, caption);
                SetLabelText(cell_, detail);
            });
    // Called through a lambda at click time, so the pure virtual resolves to the subclass's
    // Complete, which exists by then.
    connect(complete_, &QPushButton::clicked, this, [this] { Complete(); });
    SetClientSize(this, kWidth, kHeight);
}

FollowUpReminderWindow::FollowUpReminderWindow(QWidget* parent)
    : ReminderListWindow(QStringLiteral("房源跟进提示列表"), parent)
{
    grid_->SetUp({{QStringLiteral("跟进编号"), 0},
                  {QStringLiteral("房源编号"), 0},
                  {QStringLiteral("房源名称"), 100},
                  {QStringLiteral("状态"), 55, WidestText::Longest(FollowUpState::All)},
                  {QStringLiteral("执行方式"), 60},
                  {QStringLiteral("详细信息"), 160},
                  {QStringLiteral("执行日期"), 60, WidestText::DateTime}});
    grid_->SetCaptionColumn(3);
    // The time is taken once, when the window opens; the list is not read again here.
    grid_->Fill(FollowUpReminderQuery(QDateTime::currentDateTime(), CurrentReminderScope()), FollowUpListOrder());
}

void FollowUpReminderWindow::Complete()
{
    // An empty key means no row is chosen.
    const QString id = grid_->SelectedKey();
    if (id.isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), FollowUpText::SelectFirst, MessageIcon::Critical);
        return;
    }
    // The outcome is shown in the list rather than in a separate message.
    ShowOutcome(this, CompleteFollowUp(id), OutcomeShownIn::List);
}

RentalExpiryWindow::RentalExpiryWindow(QWidget* parent)
    : ReminderListWindow(QStringLiteral("房源出租到期提示列表"), parent)
{
    grid_->SetUp({{QStringLiteral("房源编号"), 0},
                  {QStringLiteral("客户编号"), 0},
                  {QStringLiteral("合同编号"), 0},
                  {QStringLiteral("房源名称"), 65},
                  {QStringLiteral("客户名称"), 65},
                  {QStringLiteral("付款方式"), 65},
                  {QStringLiteral("租赁价格"), 60, WidestText::Amount},
                  {QStringLiteral("交付日期"), 60, WidestText::DateTime},
                  {QStringLiteral("租赁时间"), 60},
                  {QStringLiteral("到期日期"), 60, WidestText::DateTime}});
    grid_->SetCaptionColumn(4);
    grid_->Fill(RentalExpiryQuery(QDateTime::currentDateTime(), CurrentReminderScope()), RentalExpiryOrder());
}

void RentalExpiryWindow::Complete()
{
    // A row of 0 or less counts as no choice, and so does an empty cell; both give the
    // SelectRental message instead of calling EndRental.
    const int row = grid_->CurrentSelection().row;
    // The text in column 3 of the chosen row is what EndRental receives.
    const QString deal = row > 0 ? grid_->CellText(row, 3) : QString();
    if (deal.isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), FollowUpText::SelectRental, MessageIcon::Critical);
        return;
    }
    ShowOutcome(this, EndRental(deal), OutcomeShownIn::List);
}
