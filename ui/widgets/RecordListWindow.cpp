/*
 * Builds a standard list window from top to bottom: an optional large title, the search strip, the
 * button row, the RecordGrid and a status row, and keeps the status and detail labels in step with
 * what the grid reports. Every fill goes through Fill, which orders the rows by the key column,
 * newest first, clears the detail label and announces that nothing is selected. Refresh, Export, a
 * search and a delete outcome all end in a fill, so the labels are reset the same way after each
 * of them.
 */
#include "ui/widgets/RecordListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "ui/widgets/ExportAction.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/ListWindowParts.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SearchStrip.h"

RecordListWindow::RecordListWindow(const Setup& setup, QWidget* parent)
    : QWidget(parent), setup_(setup)
{
    setWindowTitle(setup.title);
    setAccessibleName(windowTitle());
    EnsureConnected();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    if (setup.titleLabel) {
        auto* title = new QLabel(setup.title, this);
        QFont big = title->font();
        // The title is 1.4 times the window's font size and bold.
        big.setPointSizeF(big.pointSizeF() * 1.4);
        big.setBold(true);
        title->setFont(big);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
    }
    search_ = new SearchStrip(setup.searchFields, setup.searchDates, this);
    layout->addWidget(search_);
    layout->addLayout(MakeButtonRow(this, setup.buttons, &buttons_));

    grid_ = new RecordGrid(setup.title, this);
    grid_->SetUp(setup.columns, setup.mode);
    // Columns widened to show whole numbers and dates widen the list rather than scroll.
    grid_->setMinimumSize(setup.gridMinimum.expandedTo(QSize(grid_->FullWidth(), 0)));
    // Stretch 1 gives the grid all the spare height when the window grows.
    layout->addWidget(grid_, 1);
    layout->addLayout(MakeStatusRow(this, &status_, &detail_));

    // Buttons are found by their caption and wired only when the setup gives them.
    if (QPushButton* b = Button(QStringLiteral("导出")))
        connect(b, &QPushButton::clicked, this, &RecordListWindow::Export);
    if (QPushButton* b = Button(QStringLiteral("刷新")))
        connect(b, &QPushButton::clicked, this, &RecordListWindow::Refresh);
    // The count arrives after the first rows: it takes the status label unless a row was chosen
    // meanwhile (whose caption the label shows then).
    connect(grid_, &RecordGrid::RecordCountKnown, this, [this](qint64, const QString& label) {
        if (grid_->SelectedKey().isEmpty() && grid_->CurrentSelection().IsEmpty())
            SetLabelText(status_, label);
    });
    // A failed read takes the status label whatever was chosen: the list is not what it seems.
    connect(grid_, &RecordGrid::ReadFailed, this, [this](const QString& label) { SetLabelText(status_, label); });
    // A chosen row puts its caption in the status label and its detail beside it, then passes its
    // key on.
    connect(grid_, &RecordGrid::SelectionChanged, this,
            [this](const QString& key, const QString& caption, const QString& detail) {
                SetLabelText(status_, caption);
                SetLabelText(detail_, detail);
                emit selectionChanged(key);
            });
}

QPushButton* RecordListWindow::Button(const QString& text) const
{
    return FindButton(buttons_, text);
}

void RecordListWindow::Fill(const QString& query)
{
    // The fill forgets the grid's selection: row actions ask for a new one.
    SetLabelText(status_, grid_->Fill(query, RecordGridModel::OrderByKeyDesc(setup_.key)));
    SetLabelText(detail_, QString());
    // Listeners drop any key they kept, matching the selection the grid forgot.
    emit selectionChanged({});
}

void RecordListWindow::AddAboveGrid(QWidget* widget)
{
    // The window's layout is the QVBoxLayout made in the constructor; the widget goes just above
    // the grid, below the search strip and buttons.
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->insertWidget(box->indexOf(grid_), widget);
}

void RecordListWindow::Refresh()
{
    Fill(setup_.baseQuery);
}

void RecordListWindow::Export()
{
    // The grid shows what it showed before the export.
    RunExportAction(this, setup_.title, Button(QStringLiteral("导出")), [this] { Fill(grid_->CurrentQuery()); });
}

bool RecordListWindow::AllowedOnSelection(const QString& permission, const QString& selectFirst)
{
    // The permission is checked before the selection, so an operator without it is not asked to
    // choose a row.
    if (!AllowedOrSay(this, permission))
        return false;
    if (SelectedNumber().isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), selectFirst, MessageIcon::Critical);
        return false;
    }
    return true;
}

void RecordListWindow::RunSearch(const std::function<ListSearchPlan()>& makePlan, const QString& emptyTextTitle)
{
    QPushButton* button = search_->SearchButton();
    // The search button stays disabled while the plan is made and any fill runs, and is enabled
    // again in every branch.
    button->setEnabled(false);
    const ListSearchPlan plan = makePlan();
    // A range refusal is an error; other refusals show the caller's title, with an information
    // icon only when that title is the hint title.
    if (plan.refusal == ListSearchPlan::Refusal::Range)
        Messages::Show(this, Messages::ErrorTitle(), plan.message, MessageIcon::Critical);
    else if (plan.Refused())
        Messages::Show(this, emptyTextTitle, plan.message,
                       emptyTextTitle == Messages::HintTitle() ? MessageIcon::Information : MessageIcon::None);
    else
        Fill(plan.query);
    button->setEnabled(true);
}

void RecordListWindow::ShowDeleteOutcome(const RecordOutcome& outcome)
{
    ShowOutcome(this, outcome, OutcomeShownIn::List);
    // The list is filled again from the base query whatever the outcome, which also forgets the
    // deleted row's selection.
    Fill(setup_.baseQuery);
}
