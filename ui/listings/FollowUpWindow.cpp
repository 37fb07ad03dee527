/*
 * Collects one follow-up for the listing that was selected when the window was built: way, remind
 * flag, due date, state and details. listingId_ is read from SelectedListing once, in the
 * initializer list, so a later change of selection does not move an open window to another
 * listing. 提交 gathers the widgets into a FollowUpRecord for AddFollowUp, shows the outcome and
 * closes only when the follow-up was stored; 取消 just closes.
 */
#include "ui/listings/FollowUpWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "records/listings/FollowUps.h"
#include "records/listings/SelectedListing.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/RecordWindowParts.h"

FollowUpWindow::FollowUpWindow(QWidget* parent)
    : QWidget(parent), listingId_(SelectedListing())
{
    setWindowTitle(QStringLiteral("房源跟进"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    // The group's title is the listing number itself.
    auto* group = new QGroupBox(listingId_, this);
    group->setAccessibleName(QStringLiteral("房源编号 ") + listingId_);
    auto* form = new QFormLayout(group);

    way_ = new QComboBox(group);
    way_->addItems(FollowUpWays());
    remind_ = new QCheckBox(group);
    // The due date starts at today and is shown with 年, 月 and 日 between year, month and day.
    due_ = new QDateEdit(QDate::currentDate(), group);
    due_->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    due_->setCalendarPopup(true);
    state_ = new QComboBox(group);
    state_->addItems(FollowUpState::All);
    details_ = new QPlainTextEdit(group);
    details_->setFixedHeight(72);
    // Details are limited to the gj_xxxx column of fygjxx.
    LimitToColumn(details_, QStringLiteral("fygjxx"), QStringLiteral("gj_xxxx"));

    // Way and remind share the 执行方式 row, and due date and state share the 执行日期 row, so the form
    // has three rows in all.
    auto* top = new QHBoxLayout;
    top->addWidget(way_);
    top->addSpacing(12);
    top->addWidget(remind_);
    remind_->setText(QStringLiteral("是否提醒"));
    remind_->setAccessibleName(QStringLiteral("是否提醒"));
    form->addRow(QStringLiteral("执行方式"), top);
    auto* middle = new QHBoxLayout;
    middle->addWidget(due_);
    middle->addSpacing(12);
    middle->addWidget(state_);
    state_->setAccessibleName(QStringLiteral("跟进状态"));
    form->addRow(QStringLiteral("执行日期"), middle);
    form->addRow(QStringLiteral("详细信息"), details_);
    way_->setAccessibleName(QStringLiteral("执行方式"));
    due_->setAccessibleName(QStringLiteral("执行日期"));
    details_->setAccessibleName(QStringLiteral("详细信息"));
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    submit_ = new QPushButton(QStringLiteral("提交"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(submit_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(submit_, &QPushButton::clicked, this, &FollowUpWindow::Submit);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    SetClientSize(this, kWidth, kHeight);
    details_->setFocus();
}

void FollowUpWindow::Submit()
{
    FollowUpRecord r;
    r.listingId = listingId_;
    r.way = way_->currentText();
    r.remind = remind_->isChecked();
    r.due = due_->date();
    // Unless it is changed, state is the first entry of FollowUpState::All, because adding items
    // to an empty combo selects the first one; way works the same with FollowUpWays.
    r.state = state_->currentText();
    r.details = details_->toPlainText();
    const RecordOutcome outcome = AddFollowUp(r);
    // The outcome is shown over this window in both cases, before a successful submit closes it.
    ShowOutcome(this, outcome);
    if (outcome.Done())
        close();
}
