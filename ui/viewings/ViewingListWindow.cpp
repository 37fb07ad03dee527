/*
 * Builds the viewing list from a Setup of title, search fields, four buttons, columns, grid
 * minimum, key and base query, then connects the search strip and two of the buttons. Only 查看 and
 * 统计 get handlers here. The constructor sizes the window and fills it once with Refresh.
 */
#include "ui/viewings/ViewingListWindow.h"

#include <QPushButton>

#include "admin/OperatorSession.h"
#include "records/viewings/ViewingList.h"
#include "records/viewings/ViewingStore.h"
#include "ui/viewings/ViewingWindows.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SearchStrip.h"

namespace {

RecordListWindow::Setup setup()
{
    RecordListWindow::Setup s;
    s.title = kViewingListTitle;
    s.titleLabel = true;
    s.searchFields = ViewingSearchFields();
    // Button() finds buttons by these texts, so renaming one here means renaming it in the
    // connects below as well.
    s.buttons = {QStringLiteral("导出"), QStringLiteral("刷新"), QStringLiteral("查看"), QStringLiteral("统计")};
    s.columns = ViewingListColumns();
    s.gridMinimum = QSize(580, 360);
    s.key = kViewingListKey;
    s.baseQuery = ViewingListQuery();
    return s;
}

}  // namespace

ViewingListWindow::ViewingListWindow(QWidget* parent)
    : RecordListWindow(setup(), parent)
{
    connect(Search(), &SearchStrip::searchRequested, this, &ViewingListWindow::Search_);
    connect(Button(QStringLiteral("查看")), &QPushButton::clicked, this, [this] { View(); });
    connect(Button(QStringLiteral("统计")), &QPushButton::clicked, this, [this] { Stats(); });
    SetClientSize(this, 700, 480);
    // Runs after the connects and the resize, so the window opens already filled with rows.
    Refresh();
}

void ViewingListWindow::Search_()
{
    // The search is built inside the lambda from the strip's current field, text and fuzzy flag.
    // RunSearch decides when to build it and uses the info title for its messages.
    RunSearch([this] { return BuildViewingSearch(Search()->FieldValue(), Search()->Text(), Search()->Fuzzy()); },
              Messages::InfoTitle());
}

QWidget* ViewingListWindow::View()
{
    // Returns nullptr when AllowedOnSelection rejects the 查看看房登记 action. Otherwise it opens the
    // selected viewing number, and OpenViewingView brings back a view of that viewing that is
    // already open.
    return AllowedOnSelection(QStringLiteral("查看看房登记"), ViewingText::SelectFirst) ? OpenViewingView(SelectedNumber())
                                                                                     : nullptr;
}

QWidget* ViewingListWindow::Stats()
{
    // The 看房费统计 permission is checked before any window is made; when it is refused, nothing opens
    // and nullptr is returned.
    if (!AllowedOrSay(this, QStringLiteral("看房费统计")))
        return nullptr;
    return OpenViewingFeeStats();
}
