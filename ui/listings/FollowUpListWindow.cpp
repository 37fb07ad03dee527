/*
 * Shows follow-ups in a RecordGrid on the left and, on the right, read-only boxes, a disabled
 * state combo and a details box that mirror the selected row, along with 完成跟进 and a listing-number
 * search. Selecting a row runs showRow, which copies cells into the boxes through the kBoxes
 * column table and enables 完成跟进 only for an open follow-up. Find and Refresh refill the grid and
 * clear the boxes. Complete passes the shown follow-up's number to CompleteFollowUp and clears the
 * boxes when that succeeds.
 */
#include "ui/listings/FollowUpListWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/listings/FollowUps.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/RecordWindowParts.h"

namespace {

// The read-only boxes and the grid column each shows (跟进状态 and 详细信息 have their own boxes).
struct BoxColumn
{
    // Used as the box's object name and accessible name, and matched by Box().
    const char* name;
    // The grid column whose cell showRow copies into this box.
    int column;
};
// The array order is the boxes_ order, and showRow pairs the two index by index. The columns are
// not ascending (执行日期 7 comes after 是否提醒 8), and the entries for columns 5 and 7 also place the
// state and details rows.
constexpr BoxColumn kBoxes[] = {{"跟进编号", 1}, {"房源编号", 2}, {"房源名称", 3}, {"执行方式", 5},
                                {"是否提醒", 8}, {"执行日期", 7}, {"登记时间", 9}, {"操作员", 10}};

}  // namespace

FollowUpListWindow::FollowUpListWindow(const QString& listingId, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("跟进列表"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    auto* layout = new QHBoxLayout(this);

    grid_ = new RecordGrid(QStringLiteral("跟进列表"), this);
    grid_->SetUp({{QStringLiteral("跟进编号"), 0},
                  {QStringLiteral("房源编号"), 0},
                  {QStringLiteral("房源名称"), 100},
                  {QStringLiteral("状态"), 55, WidestText::Longest(FollowUpState::All)},
                  {QStringLiteral("执行方式"), 60},
                  {QStringLiteral("详细信息"), 160},
                  {QStringLiteral("执行日期"), 60, WidestText::DateTime},
                  {QStringLiteral("是否提醒"), 0},
                  {QStringLiteral("登记时间"), 0},
                  {QStringLiteral("操作员"), 0}});
    grid_->SetCaptionColumn(3);
    grid_->setMinimumSize(456, 300);
    layout->addWidget(grid_, 1);

    auto* group = new QGroupBox(QStringLiteral("跟进信息"), this);
    auto* form = new QFormLayout(group);
    for (const BoxColumn& b : kBoxes) {
        auto* box = new QLineEdit(group);
        box->setReadOnly(true);
        box->setObjectName(QString::fromUtf8(b.name));
        box->setAccessibleName(QString::fromUtf8(b.name));
        boxes_ << box;
        // Rows appear in addRow order, so 跟进状态 is added just before 执行方式 and 详细信息 just after 执行日期.
        if (b.column == 5) {
            state_ = new QComboBox(group);
            state_->addItems(FollowUpState::All);
            // Index -1 leaves the combo blank until a row is shown; it stays disabled because this
            // window only displays the state.
            state_->setCurrentIndex(-1);
            state_->setEnabled(false);
            state_->setAccessibleName(QStringLiteral("跟进状态"));
            form->addRow(QStringLiteral("跟进状态"), state_);
        }
        form->addRow(QString::fromUtf8(b.name), box);
        if (b.column == 7) {
            details_ = new QPlainTextEdit(group);
            details_->setReadOnly(true);
            details_->setFixedHeight(54);
            details_->setAccessibleName(QStringLiteral("详细信息"));
            form->addRow(QStringLiteral("详细信息"), details_);
        }
    }
    complete_ = new QPushButton(QStringLiteral("完成跟进"), group);
    complete_->setEnabled(false);
    form->addRow(complete_);
    auto* line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    form->addRow(line);
    search_ = new QLineEdit(group);
    search_->setAccessibleName(QStringLiteral("查找房源编号"));
    form->addRow(QStringLiteral("房源编号"), search_);
    auto* buttons = new QHBoxLayout;
    auto* find = new QPushButton(QStringLiteral("查找"), group);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), group);
    buttons->addWidget(find);
    buttons->addWidget(refresh);
    form->addRow(buttons);
    layout->addWidget(group);

    // Every selection change repaints the boxes from the grid's current row.
    connect(grid_, &RecordGrid::SelectionChanged, this, [this] { showRow(grid_->CurrentSelection().row); });
    connect(complete_, &QPushButton::clicked, this, &FollowUpListWindow::Complete);
    connect(find, &QPushButton::clicked, this, &FollowUpListWindow::Find);
    connect(search_, &QLineEdit::returnPressed, this, &FollowUpListWindow::Find);
    connect(refresh, &QPushButton::clicked, this, &FollowUpListWindow::Refresh);
    SetClientSize(this, kWidth, kHeight);

    // An empty listing number lists everything; a given one is put in the search box and searched
    // as if it had been typed.
    if (listingId.isEmpty()) {
        Refresh();
    } else {
        search_->setText(listingId);
        Find();
    }
}

QLineEdit* FollowUpListWindow::Box(const QString& name) const
{
    for (QLineEdit* box : boxes_)
        if (box->objectName() == name)
            return box;
    return nullptr;
}

void FollowUpListWindow::showRow(int row)
{
    // Rows below 1 are ignored, and the boxes keep whatever they showed before.
    if (row < 1) {
        return;
    }
    for (int i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setText(grid_->CellText(row, kBoxes[i].column));
    const QString state = grid_->CellText(row, 4);
    // findText gives -1 for a state that is not in FollowUpState::All, which blanks the combo.
    state_->setCurrentIndex(state_->findText(state));
    details_->setPlainText(grid_->CellText(row, 6));
    // Only a follow-up whose state text equals FollowUpState::Open can be completed.
    complete_->setEnabled(state == FollowUpState::Open);
}

void FollowUpListWindow::clearBoxes()
{
    for (QLineEdit* box : boxes_)
        box->clear();
    state_->setCurrentIndex(-1);
    details_->clear();
    complete_->setEnabled(false);
}

void FollowUpListWindow::Find()
{
    // The text is trimmed, so a search of only spaces counts as empty and is refused with an
    // error.
    const QString text = search_->text().trimmed();
    if (text.isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), FollowUpText::SearchEmpty, MessageIcon::Critical);
        return;
    }
    // The boxes are cleared after each fill because the row they showed may no longer be in the
    // grid.
    grid_->Fill(FollowUpListSearchQuery(text), FollowUpListOrder());
    clearBoxes();
}

void FollowUpListWindow::Refresh()
{
    grid_->Fill(FollowUpListQuery(), FollowUpListOrder());
    clearBoxes();
}

void FollowUpListWindow::Complete()
{
    // The number is read from the 跟进编号 box, not the grid, so it is empty after any fill until a
    // row is picked.
    const QString id = Box(QStringLiteral("跟进编号"))->text();
    if (id.isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), FollowUpText::SelectFirst, MessageIcon::Critical);
        return;
    }
    const RecordOutcome outcome = CompleteFollowUp(id);
    ShowOutcome(this, outcome, OutcomeShownIn::List);
    // On success the boxes are cleared, which also disables 完成跟进 again; the grid is not refilled
    // here.
    if (outcome.Done())
        clearBoxes();
}
