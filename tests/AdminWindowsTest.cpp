// The log viewer and the project-type window, offscreen on both kinds.
#include "DbTestFixture.h"
#include "GridChecks.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "ui/admin/LogViewWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/admin/ProjectTypesWindow.h"
#include "ui/shell/MainWindow.h"

#include <QMdiSubWindow>
#include "ui/widgets/RecordGrid.h"

namespace {

// Returns the first child of type T whose accessible name matches. With no match it records a
// non-fatal failure and returns nullptr, so the test goes on and a later ASSERT on the pointer
// stops it.
template <typename T>
T* byName(QWidget* window, const QString& name)
{
    for (T* w : window->findChildren<T*>())
        if (w->accessibleName() == name)
            return w;
    ADD_FAILURE() << "no control named " << name.toStdString();
    return nullptr;
}

}  // namespace

class AdminWindowsTest : public DbTest {
protected:
    // Each test starts with empty lookup lists and a session whose operator is "1001", the number
    // that appears in the log text checked below.
    void SetUp() override
    {
        DbTest::SetUp();
        ResetLookupLists();
        Session().Clear();
        Session().OperatorId = QStringLiteral("1001");
    }
    // Lookup lists and the session are reset before the database fixture is torn down.
    void TearDown() override
    {
        ResetLookupLists();
        Session().Clear();
        DbTest::TearDown();
    }
    // The tests read the messages the windows raise from here, through Entries and Last.
    RecordingMessages messages_;
};

TEST_P(AdminWindowsTest, LogViewerListsAndSearches)
{
    // Two entries are written today and one dated three days back is inserted directly. The window
    // lists all three when it opens, but the default date range only covers today's two.
    ASSERT_TRUE(WriteLog(LogAction::Add, LogInfo(LogText::AddCustomer, QStringLiteral("张三"))));
    ASSERT_TRUE(WriteLog(LogAction::Delete, LogInfo(LogText::DeleteListing, QStringLiteral("FY1"))));
    exec(QStringLiteral("INSERT INTO log (czy_id,log_data,log_name,log_info) VALUES ('1001', ")
         + DateLiteral(QDateTime::currentDateTime().addDays(-3)) + QStringLiteral(", '添加', 'older')"));

    LogViewWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("查看日志"));
    for (const char* name : {"操作工号", "操作名称", "操作信息"})
        EXPECT_NE(byName<QLineEdit>(&window, QString::fromUtf8(name)), nullptr);
    QDateEdit* start = byName<QDateEdit>(&window, QStringLiteral("起始日期"));
    QDateEdit* end = byName<QDateEdit>(&window, QStringLiteral("截止日期"));
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->date(), QDate::currentDate());
    EXPECT_EQ(end->date(), QDate::currentDate().addDays(1));
    EXPECT_EQ(start->displayFormat(), QStringLiteral("yyyy年MM月dd日"));
    QLabel* result = byName<QLabel>(&window, QStringLiteral("查询结果"));
    ASSERT_NE(result, nullptr);

    RecordGrid* grid = window.Grid();
    // On opening, every entry is listed and the result label is still empty.
    EXPECT_EQ(grid->RecordCount(), 3);
    EXPECT_TRUE(result->text().isEmpty());
    const QStringList headers{QStringLiteral("工号"), QStringLiteral("日期"), QStringLiteral("名称"),
                              QStringLiteral("详细信息")};
    const int widths[] = {50, 120, 50, 215};
    // Five columns with column 0 hidden, so header and width c come from index c - 1.
    ASSERT_EQ(grid->Model()->Cols(), 5);
    EXPECT_TRUE(grid->isColumnHidden(0));
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(grid->Model()->headerData(c, Qt::Horizontal).toString(), headers[c - 1]);
        EXPECT_EQ(grid->columnWidth(c), widths[c - 1]);
    }
    // Rows are newest first, so the three-day-old entry is the last of three.
    EXPECT_EQ(grid->CellText(3, 4), QStringLiteral("older"));   // newest first
    window.show();
    for (int c = 1; c <= 3; ++c)   // number, date-time and operation show whole
        ExpectShownWhole(*grid, 1, c);

    // Today's rows of operation "删除".
    byName<QLineEdit>(&window, QStringLiteral("操作名称"))->setText(QStringLiteral("删除"));
    // The name filter "删除" within today to tomorrow leaves the one delete entry.
    byName<QPushButton>(&window, QStringLiteral("查询"))->click();
    EXPECT_EQ(grid->RecordCount(), 1);
    // The stored info reads as the operator number, the bracketed action text, then the argument.
    EXPECT_EQ(grid->CellText(1, 4), QStringLiteral("1001 [删除房源] FY1"));
    EXPECT_EQ(result->text(), QStringLiteral("共 1 记录"));
    EXPECT_TRUE(messages_.Entries().isEmpty());

    byName<QLineEdit>(&window, QStringLiteral("操作信息"))->setText(QStringLiteral("没有这样的"));
    byName<QPushButton>(&window, QStringLiteral("查询"))->click();
    // A query that matches nothing sets the label to "未查询到记录".
    EXPECT_EQ(result->text(), QStringLiteral("未查询到记录"));

    // Equal dates are refused; the list stays as it was.
    end->setDate(start->date());
    // An end date equal to the start is refused with one critical message; the count of 1 also
    // shows the earlier queries raised none.
    byName<QPushButton>(&window, QStringLiteral("查询"))->click();
    ASSERT_EQ(messages_.Entries().size(), 1);
    EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("开始时间不能大于等于截止日期"));
    EXPECT_EQ(messages_.Last().icon, MessageIcon::Critical);
    EXPECT_TRUE(byName<QPushButton>(&window, QStringLiteral("查询"))->isEnabled());

    // Reset empties the text boxes. 全部日志 then lists all three entries again but leaves the result
    // label as the last query set it.
    byName<QPushButton>(&window, QStringLiteral("重置"))->click();
    EXPECT_TRUE(byName<QLineEdit>(&window, QStringLiteral("操作名称"))->text().isEmpty());
    EXPECT_TRUE(byName<QLineEdit>(&window, QStringLiteral("操作信息"))->text().isEmpty());
    byName<QPushButton>(&window, QStringLiteral("全部日志"))->click();
    EXPECT_EQ(grid->RecordCount(), 3);
    EXPECT_EQ(result->text(), QStringLiteral("未查询到记录"));   // unchanged by 全部日志
}

// Opened from the main window, the window is an accessible window whose name follows the title
// it takes from the chosen type.
TEST_P(AdminWindowsTest, ProjectTypesWindowIsNamedByItsChangingTitle)
{
    MainWindow main;
    // ShowTaskWindow is expected to return the window it was given, so the cast back to
    // ProjectTypesWindow holds.
    auto* window = static_cast<ProjectTypesWindow*>(main.ShowTaskWindow(QStringLiteral("项目类型"), new ProjectTypesWindow));
    ASSERT_NE(window, nullptr);
    // The window the operator sees is the task window's frame in the work area.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(main.TaskWindowFrame(QStringLiteral("项目类型")));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("项目类型"));
    window->TakeType(QStringLiteral("房屋朝向"));
    // The title taken from a type has a leading space, and the accessible name follows it exactly.
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral(" 项目类型--房屋朝向"));
    window->close();
}

TEST_P(AdminWindowsTest, ProjectTypesEditsEntriesOfTheTakenTable)
{
    // Both tables the test fills are emptied first, so the row counts below start from zero.
    exec(QStringLiteral("delete from h_fwcx"));
    exec(QStringLiteral("delete from h_bhqz"));
    ProjectTypesWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("项目类型"));
    QTreeWidget* tree = byName<QTreeWidget>(&window, QStringLiteral("项目类型"));
    QTreeWidget* list = byName<QTreeWidget>(&window, QStringLiteral("条目列表"));
    QLineEdit* name = byName<QLineEdit>(&window, QStringLiteral("名称"));
    QLineEdit* prefix = byName<QLineEdit>(&window, QStringLiteral("前缀名"));
    QCheckBox* withOperator = byName<QCheckBox>(&window, QStringLiteral("含工号"));
    QPushButton* add = byName<QPushButton>(&window, QStringLiteral("增加"));
    QPushButton* change = byName<QPushButton>(&window, QStringLiteral("修改"));
    QPushButton* remove = byName<QPushButton>(&window, QStringLiteral("删除"));
    ASSERT_TRUE(tree && list && name && prefix && withOperator && add && change && remove);
    // The tree lists 14 types. Add stays disabled until a type is taken.
    EXPECT_EQ(tree->topLevelItemCount(), 14);
    EXPECT_FALSE(add->isEnabled());

    window.TakeType(QStringLiteral("房屋朝向"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" 项目类型--房屋朝向"));
    EXPECT_EQ(list->columnCount(), 2);
    EXPECT_FALSE(prefix->isVisibleTo(&window));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(change->isEnabled());

    // Adding with an empty name only raises an information message.
    add->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请填写名称！"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    name->setText(QStringLiteral("南北"));
    add->click();
    name->setText(QStringLiteral("南北"));
    add->click();
    // The same name added twice gives two list rows, numbered from 1 in the first column.
    // LookupList still holds the name once, and each add empties the name box.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("2"));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(LookupList(QStringLiteral("h_fwcx")), QStringList{QStringLiteral("南北")});

    // Selecting an entry loads its name, disables add and enables change and remove.
    window.ClickEntry(1);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(change->isEnabled() && remove->isEnabled());
    EXPECT_EQ(name->text(), QStringLiteral("南北"));
    name->setText(QStringLiteral("东西"));
    change->click();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Change rewrites only the selected row (index 1); row 0 keeps its name.
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("南北"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("东西"));

    window.ClickEntry(0);
    remove->click();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("东西"));
    // The refilled list has no selected row.
    remove->click();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请先选择一条记录"));

    window.TakeType(QStringLiteral("编号前缀"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" 项目类型--编号前缀"));
    // This type shows four columns plus the prefix and operator boxes. A checked box is listed as
    // "真" and loads back as checked.
    EXPECT_EQ(list->columnCount(), 4);
    EXPECT_TRUE(prefix->isVisibleTo(&window));
    EXPECT_TRUE(withOperator->isVisibleTo(&window));
    name->setText(QStringLiteral("房东"));
    prefix->setText(QStringLiteral("FD"));
    withOperator->setChecked(true);
    add->click();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("FD"));
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("真"));
    window.ClickEntry(0);
    EXPECT_EQ(prefix->text(), QStringLiteral("FD"));
    EXPECT_TRUE(withOperator->isChecked());

    // Taking an item again re-reads the table and empties the boxes.
    window.TakeType(QStringLiteral("编号前缀"));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(prefix->text().isEmpty());
    EXPECT_FALSE(withOperator->isChecked());
    EXPECT_TRUE(add->isEnabled());

    // Taking a two-column type hides the prefix box again.
    window.TakeType(QStringLiteral("地段类型"));
    EXPECT_EQ(list->columnCount(), 2);
    EXPECT_FALSE(prefix->isVisibleTo(&window));
}

QM58_BOTH_KINDS(AdminWindowsTest);
