/*
 * Shows the operation log in a record grid beside a search panel. On opening, the grid is filled
 * with every log entry. 查询 turns the boxes into a query through BuildLogSearch and refills the
 * grid. A search's record count may come after its first rows, so resultFollowsCount_ lets the
 * RecordCountKnown handler set the result label once per search; a read failure or 全部日志 clears
 * that flag.
 */
#include "ui/admin/LogViewWindow.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/OperationLog.h"
#include "db/AppDatabase.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/RecordWindowParts.h"

namespace {

// Both date boxes show year, month and day with Chinese markers.
const QString kDateFormat = QStringLiteral("yyyy年MM月dd日");

QLineEdit* textBox(const QString& name, int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    LimitBox(box, maxLength);
    box->setAccessibleName(name);
    return box;
}

QDateEdit* dateBox(const QString& name, const QDate& date, QWidget* parent)
{
    auto* box = new QDateEdit(date, parent);
    box->setDisplayFormat(kDateFormat);
    box->setCalendarPopup(true);
    box->setAccessibleName(name);
    return box;
}

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    return b;
}

}  // namespace

LogViewWindow::LogViewWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("查看日志"));
    setAccessibleName(windowTitle());
    SetClientSize(this, 644, 425);

    EnsureConnected();

    grid_ = new RecordGrid(QStringLiteral("日志列表"), this);
    grid_->setGeometry(8, 8, 456, 410);
    grid_->SetUp({{QStringLiteral("工号"), 50, WidestText::OperatorNumber},
                  {QStringLiteral("日期"), 120, WidestText::DateTime},
                  {QStringLiteral("名称"), 50},
                  {QStringLiteral("详细信息"), 215}});

    auto* group = new QGroupBox(QStringLiteral("日志查询"), this);
    group->setAccessibleName(group->title());
    group->setGeometry(472, 2, 165, 416);

    operatorBox_ = textBox(QStringLiteral("操作工号"), 10, group);
    nameBox_ = textBox(QStringLiteral("操作名称"), 20, group);
    infoBox_ = textBox(QStringLiteral("操作信息"), 100, group);
    const QDate today = QDate::currentDate();
    startBox_ = dateBox(QStringLiteral("起始日期"), today, group);
    // The end box starts one day after the start box.
    endBox_ = dateBox(QStringLiteral("截止日期"), today.addDays(1), group);

    resultLabel_ = new QLabel(group);
    resultLabel_->setAccessibleName(QStringLiteral("查询结果"));

    searchButton_ = button(QStringLiteral("查询"), group);
    auto* resetButton = button(QStringLiteral("重置"), group);
    auto* allButton = button(QStringLiteral("全部日志"), group);
    searchButton_->setDefault(true);

    auto* note = new QLabel(QStringLiteral("注：系统自动删除90天前的日志"), group);
    note->setWordWrap(true);

    auto* column = new QVBoxLayout(group);
    column->setSpacing(4);
    auto addField = [&](const QString& text, QWidget* box) {
        auto* label = new QLabel(text, group);
        label->setBuddy(box);
        column->addWidget(label);
        column->addWidget(box);
    };
    addField(QStringLiteral("操作工号"), operatorBox_);
    addField(QStringLiteral("操作名称"), nameBox_);
    addField(QStringLiteral("操作信息"), infoBox_);
    addField(QStringLiteral("起始日期"), startBox_);
    addField(QStringLiteral("截止日期"), endBox_);
    column->addSpacing(4);
    column->addWidget(resultLabel_);
    column->addSpacing(4);
    column->addWidget(searchButton_);
    auto* row = new QHBoxLayout;
    row->addWidget(resetButton);
    row->addWidget(allButton);
    column->addLayout(row);
    column->addStretch(1);
    column->addWidget(note);

    connect(searchButton_, &QPushButton::clicked, this, &LogViewWindow::Search);
    connect(resetButton, &QPushButton::clicked, this, &LogViewWindow::Reset);
    connect(allButton, &QPushButton::clicked, this, &LogViewWindow::ShowAll);
    // Enter in any of the three text boxes runs the search; the date boxes have no such hook.
    for (QLineEdit* box : {operatorBox_, nameBox_, infoBox_})
        connect(box, &QLineEdit::returnPressed, this, &LogViewWindow::Search);

    // A search's count may arrive after its first rows: the result label follows it.
    connect(grid_, &RecordGrid::RecordCountKnown, this, [this](qint64 count, const QString&) {
        // Counts that no pending search is waiting for, such as the initial fill or 全部日志, are
        // ignored, and only the first count per search is taken.
        if (!resultFollowsCount_)
            return;
        resultFollowsCount_ = false;
        SetLabelText(resultLabel_, LogResultLabel(count));
    });

    connect(grid_, &RecordGrid::ReadFailed, this, [this](const QString& label) {
        // A failed read puts the grid's message in the label and stops waiting for a count.
        resultFollowsCount_ = false;
        SetLabelText(resultLabel_, label);
    });

    grid_->Fill(kAllLogsQuery, kLogOrder);
}

void LogViewWindow::Search()
{
    // Disabled while the plan is built and the fill started, then enabled again at the end.
    searchButton_->setEnabled(false);
    const LogSearchPlan plan = BuildLogSearch({operatorBox_->text(), nameBox_->text(),
                                               infoBox_->text(), startBox_->date(),
                                               endBox_->date()});
    // A non-empty error means the inputs were rejected; the grid and label keep their earlier
    // contents.
    if (!plan.error.isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), plan.error, MessageIcon::Critical);
    } else {
        grid_->Fill(plan.query, plan.order);
        // CountPending is read straight after Fill. When true, the label shows the counting text
        // and the handler writes the count later. When false, the count is already known.
        resultFollowsCount_ = grid_->CountPending();
        // A failure from the model takes precedence over either count label.
        if (!grid_->Model()->Failure().isEmpty())
            SetLabelText(resultLabel_, grid_->Model()->Failure());
        else
            SetLabelText(resultLabel_, resultFollowsCount_ ? RecordGridModel::CountingLabel()
                                                           : LogResultLabel(grid_->RecordCount()));
    }
    searchButton_->setEnabled(true);
}

void LogViewWindow::Reset()
{
    operatorBox_->clear();
    nameBox_->clear();
    infoBox_->clear();
    // Only the start date returns to today; the end date keeps its value.
    startBox_->setDate(QDate::currentDate());
}

void LogViewWindow::ShowAll()
{
    // A search still counting is dropped: its label must not wait for a count that never comes.
    if (resultFollowsCount_) {
        resultFollowsCount_ = false;
        SetLabelText(resultLabel_, QString());
    }
    grid_->Fill(kAllLogsQuery, kLogOrder);
}
