/*
 * Builds the landlord list on the shared RecordListWindow frame from a Setup holding the search
 * fields, columns, key and base query, then wires the search strip and the 修改, 删除 and 查看 buttons.
 * 导出 and 刷新 are handled by the frame. Each selection action first passes AllowedOnSelection with
 * its own task name and the select-first text, then acts on SelectedNumber: it opens the edit or
 * view window, or deletes the landlord and shows the outcome.
 */
#include "ui/landlords/LandlordListWindow.h"

#include <QPushButton>

#include "records/landlords/LandlordList.h"
#include "records/landlords/LandlordStore.h"
#include "ui/landlords/LandlordWindows.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SearchStrip.h"

namespace {

RecordListWindow::Setup setup()
{
    RecordListWindow::Setup s;
    s.title = kLandlordListTitle;
    s.searchFields = LandlordSearchFields();
    // These labels are the same strings the constructor passes to Button(), so renaming one here
    // also means changing its connect below.
    s.buttons = {QStringLiteral("导出"), QStringLiteral("刷新"), QStringLiteral("修改"), QStringLiteral("删除"),
                 QStringLiteral("查看")};
    s.columns = LandlordListColumns();
    s.gridMinimum = QSize(538, 260);
    s.key = kLandlordListKey;
    s.baseQuery = kLandlordListQuery;
    return s;
}

}  // namespace

LandlordListWindow::LandlordListWindow(QWidget* parent)
    : RecordListWindow(setup(), parent)
{
    connect(Search(), &SearchStrip::searchRequested, this, &LandlordListWindow::Search_);
    connect(Button(QStringLiteral("修改")), &QPushButton::clicked, this, [this] { Change(); });
    connect(Button(QStringLiteral("删除")), &QPushButton::clicked, this, &LandlordListWindow::Delete);
    connect(Button(QStringLiteral("查看")), &QPushButton::clicked, this, [this] { View(); });
    SetClientSize(this, kWidth, kHeight);
    // The list is filled during construction, so the window opens with its rows already loaded.
    Refresh();
}

void LandlordListWindow::Search_()
{
    // RunSearch receives a builder rather than a query, and the builder reads the strip's field,
    // text and fuzzy choice when it runs.
    RunSearch([this] { return BuildLandlordSearch({Search()->FieldValue(), Search()->Text(), Search()->Fuzzy()}); },
              Messages::InfoTitle());
}

QWidget* LandlordListWindow::Change()
{
    // Returns nullptr when the selection check refuses; otherwise it returns whatever
    // OpenLandlordEdit gives back.
    return AllowedOnSelection(QStringLiteral("修改房东"), LandlordText::SelectFirst) ? OpenLandlordEdit(SelectedNumber())
                                                                                    : nullptr;
}

QWidget* LandlordListWindow::View()
{
    return AllowedOnSelection(QStringLiteral("查看房东"), LandlordText::SelectFirst) ? OpenLandlordView(SelectedNumber())
                                                                                    : nullptr;
}

void LandlordListWindow::Delete()
{
    if (AllowedOnSelection(QStringLiteral("删除房东"), LandlordText::SelectFirst))
        ShowDeleteOutcome(DeleteLandlord(SelectedNumber()));
}
