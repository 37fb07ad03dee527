/*
 * Lists buildings on the shared RecordListWindow frame. setup() describes the title, search
 * fields, buttons, columns, key and base query. The constructor connects the search strip and the
 * 修改 and 删除 buttons, then fills the grid with a first Refresh. Both actions first check
 * AllowedOnSelection with the action's name and a prompt to pick a building, and only then act on
 * the selected row's number.
 */
#include "ui/buildings/BuildingListWindow.h"

#include <QPushButton>

#include "records/buildings/BuildingList.h"
#include "records/buildings/BuildingStore.h"
#include "ui/buildings/BuildingEditWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SearchStrip.h"

namespace {

// The prompt both 修改 and 删除 pass to AllowedOnSelection.
const QString kSelectFirst = QStringLiteral("请选择被操作楼盘");

RecordListWindow::Setup setup()
{
    RecordListWindow::Setup s;
    s.title = kBuildingListTitle;
    s.titleLabel = true;
    s.searchFields = BuildingSearchFields();
    s.searchDates = true;
    s.buttons = {QStringLiteral("导出"), QStringLiteral("刷新"), QStringLiteral("修改"), QStringLiteral("删除")};
    s.columns = BuildingListColumns();
    s.gridMinimum = QSize(780, 360);
    s.key = kBuildingListKey;
    s.baseQuery = kBuildingListQuery;
    return s;
}

}  // namespace

BuildingListWindow::BuildingListWindow(QWidget* parent)
    : RecordListWindow(setup(), parent)
{
    connect(Search(), &SearchStrip::searchRequested, this, &BuildingListWindow::Search_);
    connect(Button(QStringLiteral("修改")), &QPushButton::clicked, this, [this] { Change(); });
    connect(Button(QStringLiteral("删除")), &QPushButton::clicked, this, &BuildingListWindow::Delete);
    SetClientSize(this, kWidth, kHeight);
    Refresh();
}

void BuildingListWindow::Search_()
{
    // The lambda builds a BuildingSearch from the strip's current field, text, fuzzy flag and date
    // range and turns it into a query with BuildBuildingSearch. RunSearch receives it together
    // with the hint message title.
    RunSearch(
        [this] {
            BuildingSearch s;
            s.fieldValue = Search()->FieldValue();
            s.text = Search()->Text();
            s.fuzzy = Search()->Fuzzy();
            s.start = Search()->Start();
            s.end = Search()->End();
            return BuildBuildingSearch(s);
        },
        Messages::HintTitle());
}

QWidget* BuildingListWindow::Change()
{
    if (!AllowedOnSelection(QStringLiteral("修改楼盘"), kSelectFirst))
        return nullptr;
    // Created without a parent. Either the main window takes it as a task window keyed by "修改楼盘:"
    // plus the number, or the window deletes itself when closed.
    auto* window = new BuildingEditWindow(SelectedNumber());
    // One edit window per building; several buildings may be open side by side.
    if (MainWindow* main = MainWindow::Instance())
        return main->ShowTaskWindow(QStringLiteral("修改楼盘:") + SelectedNumber(), window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void BuildingListWindow::Delete()
{
    // The delete receives both the number and the name of the selected row, and the frame shows
    // its outcome.
    if (AllowedOnSelection(QStringLiteral("删除楼盘"), kSelectFirst))
        ShowDeleteOutcome(DeleteBuilding(SelectedNumber(), SelectedName()));
}
