/*
 * Configures the shared record list for holds through setup and connects its search strip and
 * three of its buttons to this class; 导出 and 刷新 are not connected here. Completing goes through
 * the store and then refills the list with the grid's current query, while 查看 and 统计 check
 * permissions before opening their windows.
 */
#include "ui/reservations/ReservationListWindow.h"

#include <QPushButton>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/reservations/HoldList.h"
#include "records/reservations/HoldStore.h"
#include "ui/reservations/ReservationWindows.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SearchStrip.h"

namespace {

RecordListWindow::Setup setup()
{
    RecordListWindow::Setup s;
    s.title = kHoldListTitle;
    s.titleLabel = true;
    s.searchFields = HoldSearchFields();
    s.buttons = {QStringLiteral("完成"), QStringLiteral("导出"), QStringLiteral("刷新"), QStringLiteral("查看"),
                 QStringLiteral("统计")};
    s.columns = HoldListColumns();
    s.gridMinimum = QSize(630, 360);
    s.key = kHoldListKey;
    s.baseQuery = HoldListQuery();
    return s;
}

}  // namespace

ReservationListWindow::ReservationListWindow(QWidget* parent)
    : RecordListWindow(setup(), parent)
{
    connect(Search(), &SearchStrip::searchRequested, this, &ReservationListWindow::Search_);
    connect(Button(QStringLiteral("完成")), &QPushButton::clicked, this, &ReservationListWindow::Complete);
    connect(Button(QStringLiteral("查看")), &QPushButton::clicked, this, [this] { View(); });
    connect(Button(QStringLiteral("统计")), &QPushButton::clicked, this, [this] { Stats(); });
    SetClientSize(this, 660, 480);
    Refresh();
}

void ReservationListWindow::Search_()
{
    // RunSearch is given a builder over the strip's field, text and fuzzy flag, with
    // Messages::InfoTitle as its message title.
    RunSearch([this] { return BuildHoldSearch(Search()->FieldValue(), Search()->Text(), Search()->Fuzzy()); },
              Messages::InfoTitle());
}

void ReservationListWindow::Complete()
{
    // The store decides whether the selected hold is an open 预留, as it is now (the row may be
    // stale: completed meanwhile, here or elsewhere).
    const RecordOutcome outcome = CompleteReservation(SelectedNumber());
    // A refusal is shown as a hint with an information icon; every other outcome goes through
    // ShowOutcome.
    if (outcome.status == RecordOutcome::Status::Refused)
        Messages::Show(this, Messages::HintTitle(), outcome.message, MessageIcon::Information);
    else
        ShowOutcome(this, outcome);
    // The completed row shows "是" at once.
    if (outcome.Done())
        Fill(Grid()->CurrentQuery());
}

QWidget* ReservationListWindow::View()
{
    // Permission 查看预留预售 and a selected row are checked together, with HoldText::SelectFirst as the
    // message for a missing row.
    return AllowedOnSelection(QStringLiteral("查看预留预售"), HoldText::SelectFirst) ? OpenReservationView(SelectedNumber())
                                                                                  : nullptr;
}

QWidget* ReservationListWindow::Stats()
{
    // Without 定金统计 permission no window opens and null is returned.
    if (!AllowedOrSay(this, QStringLiteral("定金统计")))
        return nullptr;
    return OpenDepositStats();
}
