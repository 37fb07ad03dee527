/*
 * Lists the new matches of the reminder scope in a grid and turns a chosen row into a run of 客户匹配:
 * the button and a double-click both go through Match, which takes the row's customer, runs the
 * match and marks the pair seen. CountNewMatchReminder separately feeds the reminder panel with
 * the count for the same scope, and brings the panel forward only for a read error or a count
 * above zero.
 */
#include "ui/matching/NewMatchListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "db/EngineText.h"
#include "records/matching/Matching.h"
#include "records/matching/NewMatches.h"
#include "ui/matching/CustomerMatchWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ReminderPanel.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"

NewMatchListWindow::NewMatchListWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("新匹配"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    grid_ = new RecordGrid(QStringLiteral("新匹配列表"), this);
    grid_->SetUp({{QStringLiteral("客户编号"), 110, WidestText::RecordNumber},
                  {QStringLiteral("客户名称"), 70},
                  {QStringLiteral("房源编号"), 110, WidestText::RecordNumber},
                  {QStringLiteral("房源名称"), 70},
                  {QStringLiteral("匹配时间"), 90, WidestText::DateTime}});
    count_ = new QLabel(this);
    count_->setAccessibleName(QStringLiteral("记录状态"));
    auto* match = new QPushButton(QStringLiteral("匹配"), this);
    match->setAccessibleName(match->text());
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_, 1);
    bottom->addWidget(match);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    connect(match, &QPushButton::clicked, this, [this] { Match(); });
    connect(grid_, &RecordGrid::RowDoubleClicked, this, [this] { Match(); });
    connect(grid_, &RecordGrid::RecordCountKnown, this, [this](qint64, const QString& label) { SetLabelText(count_, label); });
    connect(grid_, &RecordGrid::ReadFailed, this, [this](const QString& label) { SetLabelText(count_, label); });
    SetClientSize(this, kWidth, kHeight);
    // The first fill's return value is the count label's first text; later counts and read
    // failures arrive through the grid signals connected above.
    SetLabelText(count_, grid_->Fill(NewMatchListQuery(CurrentReminderScope()), NewMatchListOrder()));
}

QWidget* NewMatchListWindow::Match()
{
    // Both a selected key and a row above zero are required; otherwise the error box is shown and
    // no window opens.
    const int row = grid_->CurrentSelection().row;
    const QString customer = grid_->SelectedKey();
    if (customer.isEmpty() || row <= 0) {
        Messages::Show(this, Messages::ErrorTitle(), MatchText::NoCustomerRow, MessageIcon::Critical);
        return nullptr;
    }
    // The listing is read from column 3 of the selected row so that this customer and listing pair
    // can be marked seen.
    const QString listing = grid_->CellText(row, 3);
    auto* window = qobject_cast<CustomerMatchWindow*>(OpenNamedTaskWindow(QStringLiteral("客户匹配")));
    if (!window)
        return nullptr;
    // The match runs and the pair is marked seen only when the customer could be taken; a failed
    // take still returns the opened window.
    if (window->TakeCustomer(customer)) {
        window->Match();
        // Seen now: the operator has the match before him.
        MarkMatchSeen(listing, customer);
    }
    return window;
}

void CountNewMatchReminder(MainWindow& main)
{
    ReminderPanel* panel = main.Reminder();
    if (!panel)
        return;
    QString error;
    const std::optional<qint64> count = CountNewMatches(CurrentReminderScope(), &error);
    // A failed count shows the HTML-escaped error in red, hides the button and shows and raises
    // the panel so the failure is noticed.
    if (!count) {
        panel->SetNewMatches(QStringLiteral("<font color=red>") + ReadFailedText(error).toHtmlEscaped()
                             + QStringLiteral("</font>"));
        panel->NewMatchButton()->setVisible(false);
        panel->show();
        panel->raise();
        return;
    }
    panel->SetNewMatches(NewMatchSummary(*count));
    // With a count of zero the button is hidden and the panel is left as it was, neither shown nor
    // raised.
    panel->NewMatchButton()->setVisible(*count > 0);
    if (*count > 0) {
        panel->show();
        panel->raise();
    }
}
