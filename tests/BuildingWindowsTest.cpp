// The building windows offscreen, on both kinds: what the operator types, sees and is told.
#include "DbTestFixture.h"
#include "GridChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "core/ProgramFolder.h"
#include "grid/ExportList.h"
#include "records/buildings/BuildingList.h"
#include "records/buildings/BuildingStore.h"
#include "ui/buildings/BuildingEditWindow.h"
#include "ui/buildings/BuildingEntryWindow.h"
#include "ui/buildings/BuildingForm.h"
#include "ui/buildings/BuildingListWindow.h"
#include "ui/buildings/BuildingViewWindow.h"
#include "ui/widgets/CheckListPicker.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/SearchStrip.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

// Sends a FocusOut event straight to the widget, which runs its leaving handling (such as the
// ratio caps) without moving real focus.
void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// Packs a colour as red in the low byte, then green, then blue, so it can be compared with the
// integer colour values the tests give.
quint32 windowsColour(const QColor& c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

}  // namespace

class BuildingWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Adds no lookup rows when the base setup skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two districts and three surroundings are added; the windows list them in the order
        // inserted.
        for (const char* v : {"市中心", "开发区"})
            exec(QStringLiteral("INSERT INTO h_ddlx (lx_name) VALUES ('%1')").arg(QString::fromUtf8(v)));
        for (const char* v : {"学校", "医院", "商场"})
            exec(QStringLiteral("INSERT INTO h_zbhj (lx_name) VALUES ('%1')").arg(QString::fromUtf8(v)));
    }
    QString addBuilding(const QString& name, const QString& address)
    {
        BuildingRecord r;
        r.name = name;
        r.address = address;
        r.date = QDateTime::currentDateTime();
        r.surroundings = QStringLiteral("学校、商场");
        r.district = QStringLiteral("开发区");
        const RecordOutcome o = AddBuilding(r, false);
        EXPECT_TRUE(o.Done()) << o.message.toStdString();
        return o.id;
    }

    RecordingMessages messages_;
};

TEST_P(BuildingWindowsTest, EntryWindowComputesChecksAddsAndResets)
{
    BuildingEntryWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("新增楼盘"));
    BuildingForm* f = w.Form();
    EXPECT_EQ(f->DistrictBox()->count(), 2);
    EXPECT_EQ(f->DistrictBox()->currentIndex(), -1);
    // Four items: the three surroundings plus the 选择全部 item at index 0.
    EXPECT_EQ(f->Surroundings()->ItemCount(), 4);
    EXPECT_FALSE(f->Surroundings()->IsListShown());

    // The number box is shaded and disabled until "自编" is ticked.
    QLineEdit* number = w.NumberBox()->NumberEdit();
    EXPECT_FALSE(number->isEnabled());
    // The disabled number box uses a shaded background colour, compared in the packed form.
    EXPECT_EQ(windowsColour(number->palette().color(QPalette::Disabled, QPalette::Base)), 14811135u);
    w.NumberBox()->SetSelfNumbered(true);
    EXPECT_TRUE(number->isEnabled());
    EXPECT_EQ(windowsColour(number->palette().color(QPalette::Active, QPalette::Base)), 16777215u);
    // Self-numbered with an empty number box, so Add stops at the first check.
    w.Add();
    EXPECT_EQ(messages_.Last().text, BuildingText::SelfNumberEmpty);
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    w.NumberBox()->SetSelfNumbered(false);

    f->Box(QStringLiteral("楼盘名称"))->setText(QStringLiteral("阳光花园"));
    f->Box(QStringLiteral("楼盘地址"))->setText(QStringLiteral("人民路1号"));
    f->Box(QStringLiteral("占地面积"))->setText(QStringLiteral("150"));
    // No land area yet, so the density stays 0.00.
    EXPECT_EQ(f->Box(QStringLiteral("建筑密度"))->text(), QStringLiteral("0.00"));   // no land area yet
    f->Box(QStringLiteral("宗地面积"))->setText(QStringLiteral("500"));
    f->Box(QStringLiteral("建筑面积"))->setText(QStringLiteral("1250"));
    f->Box(QStringLiteral("绿地面积"))->setText(QStringLiteral("175"));
    // 150/500 = 30.00, 1250/500 = 2.50 and 175/500 = 35.00 appear while typing.
    EXPECT_EQ(f->Box(QStringLiteral("建筑密度"))->text(), QStringLiteral("30.00"));
    EXPECT_EQ(f->Box(QStringLiteral("容积率"))->text(), QStringLiteral("2.50"));
    EXPECT_EQ(f->Box(QStringLiteral("绿化比率"))->text(), QStringLiteral("35.00"));
    leave(f->Box(QStringLiteral("容积率")));
    // Leaving the plot ratio box caps 2.50 to the text 1.
    EXPECT_EQ(f->Box(QStringLiteral("容积率"))->text(), QStringLiteral("1"));
    f->Box(QStringLiteral("建筑密度"))->setText(QStringLiteral("120"));
    leave(f->Box(QStringLiteral("建筑密度")));
    EXPECT_EQ(f->Box(QStringLiteral("建筑密度"))->text(), QStringLiteral("100.00"));

    // The floor area 1250 is above the land area 500: refused, nothing stored.
    w.Add();
    EXPECT_EQ(messages_.Last().text, BuildingText::FloorAreaTooLarge);
    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 0);

    // Typing the floor area again recomputes the plot ratio to 0.80, which is stored; the density
    // keeps the capped 100.00 because the cover area is not retyped.
    f->Box(QStringLiteral("建筑面积"))->setText(QStringLiteral("400"));
    f->DistrictBox()->setCurrentIndex(1);
    // Shown so the drop-down list can open.
    w.show();
    f->Surroundings()->DropButton()->click();
    EXPECT_TRUE(f->Surroundings()->IsListShown());
    QListWidget* list = f->Surroundings()->List();
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("选择全部"));
    // Item 2 is 医院: index 0 is 选择全部, then the surroundings in the order inserted.
    list->item(2)->setCheckState(Qt::Checked);   // as a click on the item's box does
    EXPECT_EQ(f->Surroundings()->Text(), QStringLiteral("医院"));
    leave(list);
    EXPECT_FALSE(f->Surroundings()->IsListShown());
    // Ticking 选择全部 ticks every item; 医院 stays first in the text because it was ticked first.
    f->Surroundings()->SetItemTicked(0, true);
    EXPECT_EQ(f->Surroundings()->Text(), QStringLiteral("医院、学校、商场"));
    ASSERT_TRUE(w.Add());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("添加成功！"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    const QString id = scalar(QStringLiteral("SELECT lp_id FROM lpxx"));
    const BuildingRecord stored = *LoadBuilding(id);
    EXPECT_EQ(stored.district, QStringLiteral("开发区"));
    EXPECT_EQ(stored.plotRatio, QStringLiteral("0.80"));
    EXPECT_EQ(stored.density, QStringLiteral("100.00"));
    EXPECT_EQ(stored.surroundings, QStringLiteral("医院、学校、商场"));

    // Reset after the add: boxes empty, ratios 0.00, no district; the ticks stay.
    EXPECT_EQ(f->Box(QStringLiteral("楼盘名称"))->text(), QString());
    EXPECT_EQ(f->Box(QStringLiteral("绿化比率"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(f->DistrictBox()->currentIndex(), -1);
    EXPECT_EQ(f->Surroundings()->Text(), QString());
    // The boxes are emptied but the ticks in the surroundings list are not cleared.
    EXPECT_TRUE(f->Surroundings()->IsItemTicked(1));

    // Same address again: refused, typed values kept.
    f->Box(QStringLiteral("楼盘名称"))->setText(QStringLiteral("别的名字"));
    f->Box(QStringLiteral("楼盘地址"))->setText(QStringLiteral("人民路1号"));
    // The address matches the building just added, so the add is refused and the typed name stays.
    EXPECT_FALSE(w.Add());
    EXPECT_EQ(messages_.Last().text, BuildingText::Duplicate);
    EXPECT_EQ(f->Box(QStringLiteral("楼盘名称"))->text(), QStringLiteral("别的名字"));
}

TEST_P(BuildingWindowsTest, EditWindowLoadsByNumberAndSavesThenCloses)
{
    const QString id = addBuilding(QStringLiteral("阳光花园"), QStringLiteral("人民路1号"));
    addBuilding(QStringLiteral("翠苑"), QStringLiteral("解放路"));
    // Made on the heap with WA_DeleteOnClose, because a successful save closes the window and
    // deletes it.
    auto* w = new BuildingEditWindow(id);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("修改楼盘"));
    EXPECT_EQ(w->NumberBox()->text(), id);
    EXPECT_TRUE(w->NumberBox()->isReadOnly());
    BuildingForm* f = w->Form();
    EXPECT_EQ(f->Box(QStringLiteral("楼盘名称"))->text(), QStringLiteral("阳光花园"));
    EXPECT_EQ(f->DistrictBox()->currentText(), QStringLiteral("开发区"));
    EXPECT_EQ(f->Surroundings()->Text(), QStringLiteral("学校、商场"));
    // Items 1 and 3 are 学校 and 商场, matching the stored surroundings.
    EXPECT_TRUE(f->Surroundings()->IsItemTicked(1));
    EXPECT_FALSE(f->Surroundings()->IsItemTicked(2));
    EXPECT_TRUE(f->Surroundings()->IsItemTicked(3));

    f->Box(QStringLiteral("楼盘名称"))->setText(QStringLiteral("翠苑"));
    // A name held by another building: refused, and the window stays open.
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(messages_.Last().text, BuildingText::NameTaken);
    EXPECT_TRUE(w->isVisible());

    // The QPointer becomes null once the window is deleted, without the test touching a freed
    // pointer.
    QPointer<BuildingEditWindow> alive(w);
    f->Box(QStringLiteral("楼盘名称"))->setText(QStringLiteral("阳光新城"));
    // Unticking 学校 leaves only 商场.
    f->Surroundings()->SetItemTicked(1, false);
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(messages_.Last().text, QStringLiteral("修改成功！"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(LoadBuilding(id)->name, QStringLiteral("阳光新城"));
    EXPECT_EQ(LoadBuilding(id)->surroundings, QStringLiteral("商场"));
    // The close after the save posts a deferred delete; it is processed here, so the QPointer goes
    // null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_P(BuildingWindowsTest, ViewWindowShowsTheRowReadOnlyAndCopiesTheNumber)
{
    const QString id = addBuilding(QStringLiteral("阳光花园"), QStringLiteral("人民路1号"));
    BuildingViewWindow w(id);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("查看楼盘"));
    EXPECT_EQ(w.Box(QStringLiteral("楼盘编号"))->text(), id);
    EXPECT_EQ(w.Box(QStringLiteral("楼盘名称"))->text(), QStringLiteral("阳光花园"));
    EXPECT_EQ(w.Box(QStringLiteral("所属地段"))->text(), QStringLiteral("开发区"));
    EXPECT_EQ(w.Box(QStringLiteral("周边环境"))->text(), QStringLiteral("学校、商场"));
    EXPECT_TRUE(w.Box(QStringLiteral("楼盘地址"))->isReadOnly());
    w.CopyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), id);
    EXPECT_EQ(messages_.Last().text, QStringLiteral("成功复制楼盘编号"));

    // A number with no row: the boxes stay empty and copying shows no message.
    BuildingViewWindow missing(QStringLiteral("NOPE"));
    messages_.Clear();
    missing.CopyButton()->click();
    EXPECT_TRUE(messages_.Entries().isEmpty());
    EXPECT_EQ(missing.Box(QStringLiteral("楼盘名称"))->text(), QString());
}

TEST_P(BuildingWindowsTest, ListWindowListsSearchesGuardsDeletesAndExports)
{
    const QString first = addBuilding(QStringLiteral("阳光花园"), QStringLiteral("人民路1号"));
    const QString second = addBuilding(QStringLiteral("翠苑"), QStringLiteral("解放路"));
    // A listing refers to the second building, so deleting it will be refused.
    exec(QStringLiteral("INSERT INTO fyxx (fy_id,lp_id,fy_name) VALUES ('FY1',") + SqlQuoted(second) + QStringLiteral(",'一套')"));

    BuildingListWindow w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("楼盘列表"));
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    // Rows and columns are counted from 1, and the newest number comes first.
    EXPECT_EQ(w.Grid()->CellText(1, 1), second);   // newest number first
    EXPECT_EQ(w.Search()->TypeBox()->currentIndex(), -1);
    // The search end date defaults to tomorrow, so today's rows fall inside the range.
    EXPECT_EQ(w.Search()->End(), QDate::currentDate().addDays(1));

    // Without permission, then without a selection.
    w.Button(QStringLiteral("修改"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：未经授权无法执行！"));
    // Rights for change, delete and export; without them the buttons give the authorisation
    // message.
    grant({"修改楼盘", "删除楼盘", "导出楼盘"});
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择被操作楼盘"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示"));
    EXPECT_EQ(messages_.Last().icon, MessageIcon::Critical);

    // Selecting a row shows its name; a building a listing refers to is not deleted.
    w.Grid()->setCurrentIndex(w.Grid()->model()->index(0, 4));
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("翠苑"));
    EXPECT_EQ(w.DetailLabel()->text(), QStringLiteral("解放路"));
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("楼盘已被使用无法删除"));
    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 2);
    // The refused delete refills the list, which clears the selection.
    EXPECT_TRUE(w.SelectedNumber().isEmpty());   // refilled: a new selection is needed

    w.Grid()->setCurrentIndex(w.Grid()->model()->index(1, 2));
    // Change returns the edit window it opened; the test closes and deletes it itself.
    QWidget* edit = w.Change();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(static_cast<BuildingEditWindow*>(edit)->NumberBox()->text(), first);
    edit->close();
    delete edit;

    w.Grid()->setCurrentIndex(w.Grid()->model()->index(1, 2));
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("删除成功！"));
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 1 条记录"));

    // Searching: a type without text is refused and the list stays.
    w.Search()->SetFieldValue(1);
    // Field 1 with empty text is refused, and the button stays enabled for another try.
    w.Search()->SearchButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请输入查询内容！"));
    EXPECT_TRUE(w.Search()->SearchButton()->isEnabled());
    w.Search()->TextBox()->setText(QStringLiteral("翠"));
    w.Search()->FuzzyBox()->setChecked(true);
    w.Search()->SearchButton()->click();
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 1 条记录"));
    w.Search()->TextBox()->setText(QStringLiteral("没有"));
    w.Search()->SearchButton()->click();
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("未查询到记录"));
    // Start equal to end hits the range check.
    w.Search()->StartBox()->setDate(w.Search()->End());
    w.Search()->SearchButton()->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("开始时间不能大于等于截止日期"));

    // Export writes every building whatever the search, and the list stays filtered.
    w.Button(QStringLiteral("导出"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("导出成功！"));
    EXPECT_TRUE(QFile::exists(ExportFilePath(QStringLiteral("楼盘列表.xls"))));
    // Export writes every building but does not change the filtered list.
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("未查询到记录"));
    EXPECT_TRUE(w.Button(QStringLiteral("导出"))->isEnabled());

    w.Button(QStringLiteral("刷新"))->click();
    // Refresh drops the search and lists all remaining buildings again.
    EXPECT_EQ(w.StatusLabel()->text(), QStringLiteral("共 1 条记录"));
}

// 修改 and 删除 act only on a row the operator chose: after a delete (which asks nothing) or a
// refused one, the refilled list has no chosen row, also when the grid gets the focus back
// from the message box.
TEST_P(BuildingWindowsTest, RowActionsActOnlyOnTheRowTheOperatorChose)
{
    const QString used = addBuilding(QStringLiteral("阳光花园"), QStringLiteral("人民路1号"));
    addBuilding(QStringLiteral("翠苑"), QStringLiteral("解放路"));
    addBuilding(QStringLiteral("金色家园"), QStringLiteral("中山路"));
    exec(QStringLiteral("INSERT INTO fyxx (fy_id,lp_id,fy_name) VALUES ('FY1',") + SqlQuoted(used) + QStringLiteral(",'一套')"));
    grant({"修改楼盘", "删除楼盘"});
    BuildingListWindow w;
    w.show();
    RecordGrid* grid = w.Grid();
    // Clicks the centre of column 2 in the given row, counted from 1, as a real mouse click.
    const auto click = [&](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row - 1, 2)).center());
    };
    // Simulates the grid getting focus back after a message box closes, which must not pick a row.
    const auto focusBack = [&] {
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(grid, &in);
    };
    const auto numbers = [&] {
        QStringList listed;
        for (int r = 1; r <= grid->RecordCount(); ++r)
            listed << grid->CellText(r, 1);
        return listed;
    };
    const QStringList before = numbers();
    ASSERT_EQ(before.size(), 3);
    // The used building was added first, so it is listed last.
    ASSERT_EQ(before.last(), used);

    // The record count and the chosen row's name are read out by assistive technologies.
    EXPECT_EQ(w.StatusLabel()->accessibleDescription(), QStringLiteral("共 3 条记录"));

    // The chosen top row is deleted; 删除 again finds nothing chosen.
    click(1);
    // Row 1 is the newest building, 金色家园.
    EXPECT_EQ(w.SelectedNumber(), before[0]);
    EXPECT_EQ(w.StatusLabel()->accessibleDescription(), QStringLiteral("金色家园"));
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("删除成功！"));
    focusBack();
    messages_.Clear();
    w.Button(QStringLiteral("删除"))->click();
    // Exactly one message, the request to choose a row: the delete found no row chosen.
    EXPECT_EQ(messages_.Texts().join(QLatin1Char('|')).toStdString(), "请选择被操作楼盘");
    // Only the deleted top row is gone.
    EXPECT_EQ(numbers().join(QLatin1Char(' ')).toStdString(), before.mid(1).join(QLatin1Char(' ')).toStdString());

    // A refused delete, then 修改: nothing is chosen, no window opens.
    click(2);
    ASSERT_EQ(w.SelectedNumber(), used);
    w.Button(QStringLiteral("删除"))->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("楼盘已被使用无法删除"));
    focusBack();
    messages_.Clear();
    // No row is chosen after the refusal, so Change opens no window and returns nullptr.
    EXPECT_EQ(w.Change(), nullptr);
    EXPECT_EQ(messages_.Texts().join(QLatin1Char('|')).toStdString(), "请选择被操作楼盘");
    EXPECT_EQ(numbers().join(QLatin1Char(' ')).toStdString(), before.mid(1).join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(w.SelectedNumber().isEmpty());
    EXPECT_TRUE(w.SelectedName().isEmpty());
}

// Record numbers, dates and ratios show whole in their columns.
TEST_P(BuildingWindowsTest, ListShowsNumbersDatesAndRatiosWhole)
{
    BuildingRecord r;
    r.name = QStringLiteral("阳光花园");
    r.address = QStringLiteral("人民路1号");
    r.date = QDateTime(QDate(2026, 12, 28), QTime(23, 58, 59));
    r.landArea = QStringLiteral("100");
    r.density = QStringLiteral("100.00");
    r.plotRatio = QStringLiteral("1.00");
    r.greenRatio = QStringLiteral("88.88");
    const RecordOutcome o = AddBuilding(r, false);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    BuildingListWindow w;
    w.show();
    ASSERT_EQ(w.Grid()->RecordCount(), 1);
    // The 16-character number must show whole in column 1.
    EXPECT_EQ(w.Grid()->CellText(1, 1).size(), 16);
    for (int c : {1, 3, 7, 8, 9})
        ExpectShownWhole(*w.Grid(), 1, c);
    // Columns that fit keep their widths; the window is wide enough for all of them.
    EXPECT_EQ(w.Grid()->columnWidth(2), 90);
    EXPECT_EQ(w.Grid()->columnWidth(12), 115);
    // Lets the pending layout run before the scroll bar range is read.
    QApplication::processEvents();
    // A maximum of 0 means no horizontal scrolling: every column fits in the window.
    EXPECT_EQ(w.Grid()->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(w.width(), BuildingListWindow::kWidth);
}

QM58_BOTH_KINDS(BuildingWindowsTest);
