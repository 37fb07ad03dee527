// The landlord windows offscreen: what the operator sees through the message seam.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DbTestFixture.h"
#include "GridChecks.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "records/landlords/LandlordStore.h"
#include "ui/landlords/LandlordEditWindow.h"
#include "ui/landlords/LandlordEntryWindow.h"
#include "ui/landlords/LandlordListWindow.h"
#include "ui/landlords/LandlordViewWindow.h"
#include "ui/landlords/LandlordWindows.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/SearchStrip.h"

namespace {

// The one child of `window` of type T with that accessible name.
template <typename T>
T* Named(QWidget* window, const QString& name)
{
    // Searches all descendants, not only direct children; a second match is reported and the last
    // found is returned, and no match gives nullptr after a failed expectation.
    T* found = nullptr;
    for (T* w : window->findChildren<T*>())
        if (w->accessibleName() == name) {
            EXPECT_EQ(found, nullptr) << "two controls named " << name.toStdString();
            found = w;
        }
    EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
    return found;
}

// Type, Text and Click skip a missing control, so a wrong name fails once through Named instead of
// crashing.
void Type(QWidget* window, const QString& name, const QString& text)
{
    if (QLineEdit* box = Named<QLineEdit>(window, name))
        box->setText(text);
}

QString Text(QWidget* window, const QString& name)
{
    QLineEdit* box = Named<QLineEdit>(window, name);
    return box ? box->text() : QString();
}

// click() emits the button's clicked signal as an operator's click would.
void Click(QWidget* window, const QString& name)
{
    if (QPushButton* b = Named<QPushButton>(window, name))
        b->click();
}

}  // namespace

class LandlordWindowsTest : public DbTest {
protected:
    // Each test starts with a cleared session for operator 1001 and with numbering and the view
    // limit reset, so numbers and view counts don't carry over; TearDown resets them again so
    // later suites start the same way.
    void SetUp() override
    {
        DbTest::SetUp();
        Session().Clear();
        Session().OperatorId = QStringLiteral("1001");
        ResetRecordNumbering();
        ResetViewLimit();
    }
    void TearDown() override
    {
        ResetRecordNumbering();
        ResetViewLimit();
        Session().Clear();
        DbTest::TearDown();
    }
    // Inserts straight into fdxx, bypassing the store's checks and log; the values go into the
    // statement as given, so the test data contains no apostrophe.
    void landlord(const QString& id, const QString& name, const QString& telephone, const QString& remarks = {})
    {
        exec(QStringLiteral("INSERT INTO fdxx (fd_id,fd_name,fd_xldh,fd_xxbz) VALUES ('%1','%2','%3','%4')")
                 .arg(id, name, telephone, remarks));
    }
    // Collects every message the windows show through the seam; tests read it with Last, Entries
    // or Texts and empty it with Clear.
    RecordingMessages messages_;
};

TEST_P(LandlordWindowsTest, EntryWindowChecksAddsResetsAndRefusesDuplicates)
{
    LandlordEntryWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("新增房东"));
    // Called only for Named's checks: each box must exist exactly once.
    for (const char* name : {"房东姓名", "联系电话", "信息备注", "房东编号"})
        Named<QLineEdit>(&window, QString::fromUtf8(name));
    Named<QCheckBox>(&window, QStringLiteral("自编"));
    QLineEdit* number = Named<QLineEdit>(&window, QStringLiteral("房东编号"));
    ASSERT_NE(number, nullptr);
    // The number box stays disabled until 自编 is ticked.
    EXPECT_FALSE(number->isEnabled());

    // With nothing filled and 自编 unticked, the first failing check is the missing name, in the add
    // wording.
    Click(&window, QStringLiteral("添加"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请填写房东名称！"));

    Type(&window, QStringLiteral("房东姓名"), QStringLiteral("张三"));
    Type(&window, QStringLiteral("联系电话"), QStringLiteral("111"));
    Type(&window, QStringLiteral("信息备注"), QStringLiteral("急"));
    Named<QCheckBox>(&window, QStringLiteral("自编"))->setChecked(true);
    EXPECT_TRUE(number->isEnabled());
    Click(&window, QStringLiteral("添加"));
    // With 自编 ticked, the empty typed number is reported before anything is saved.
    EXPECT_EQ(messages_.Last().text, QStringLiteral("自编房东编号为空！"));
    Type(&window, QStringLiteral("房东编号"), QStringLiteral("FD-A"));
    Click(&window, QStringLiteral("添加"));
    // Success uses the title 信息： while refusals use 提示.
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("添加成功！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT fd_name FROM fdxx WHERE fd_id='FD-A'")), QStringLiteral("张三"));
    // After a successful add the form is emptied, 自编 unticked and the number box disabled again,
    // ready for the next landlord.
    for (const char* name : {"房东姓名", "联系电话", "信息备注", "房东编号"})
        EXPECT_TRUE(Text(&window, QString::fromUtf8(name)).isEmpty()) << name;
    EXPECT_FALSE(Named<QCheckBox>(&window, QStringLiteral("自编"))->isChecked());
    EXPECT_FALSE(number->isEnabled());

    // The same name again with a generated number: refused, the typed texts stay.
    Type(&window, QStringLiteral("房东姓名"), QStringLiteral("张三"));
    Type(&window, QStringLiteral("联系电话"), QStringLiteral("222"));
    Click(&window, QStringLiteral("添加"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("房东信息重复(名称,编号)！"));
    // A refused add keeps what was typed so the operator can correct it.
    EXPECT_EQ(Text(&window, QStringLiteral("联系电话")), QStringLiteral("222"));
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 1);
}

TEST_P(LandlordWindowsTest, EditWindowLoadsByNumberRefusesATakenTelephoneAndCloses)
{
    landlord(QStringLiteral("FD1"), QStringLiteral("张三"), QStringLiteral("111"), QStringLiteral("旧"));
    landlord(QStringLiteral("FD2"), QStringLiteral("李四"), QStringLiteral("222"));
    LandlordEditWindow window(QStringLiteral("FD2"));
    // Shown so that the close after a successful save can be seen through isVisible.
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("修改房东"));
    QLineEdit* number = Named<QLineEdit>(&window, QStringLiteral("房东编号"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), QStringLiteral("FD2"));
    // The number can't be edited; it names the row the change is saved to.
    EXPECT_TRUE(number->isReadOnly());
    EXPECT_EQ(Text(&window, QStringLiteral("房东姓名")), QStringLiteral("李四"));

    // 重置 empties the editable boxes but keeps the number.
    Click(&window, QStringLiteral("重置"));
    EXPECT_TRUE(Text(&window, QStringLiteral("房东姓名")).isEmpty());
    EXPECT_TRUE(Text(&window, QStringLiteral("联系电话")).isEmpty());
    EXPECT_EQ(number->text(), QStringLiteral("FD2"));
    Click(&window, QStringLiteral("修改"));
    // The edit window uses the 姓名 wording.
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请填写房东姓名！"));

    Type(&window, QStringLiteral("房东姓名"), QStringLiteral("李四"));
    // 111 belongs to FD1 and differs from FD2's 222, so it is tested and refused, and the window
    // stays open.
    Type(&window, QStringLiteral("联系电话"), QStringLiteral("111"));
    Click(&window, QStringLiteral("修改"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("联系电话重复！"));
    EXPECT_TRUE(window.isVisible());

    // Back at its own 222 the telephone is unchanged and not tested; only the remarks change, and
    // a successful save closes the window.
    Type(&window, QStringLiteral("联系电话"), QStringLiteral("222"));
    Type(&window, QStringLiteral("信息备注"), QStringLiteral("新"));
    Click(&window, QStringLiteral("修改"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("修改成功！"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT fd_xxbz FROM fdxx WHERE fd_id='FD2'")), QStringLiteral("新"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT fd_xxbz FROM fdxx WHERE fd_id='FD1'")), QStringLiteral("旧"));
}

TEST_P(LandlordWindowsTest, ViewWindowShowsCopiesAndClosesOverTheDailyLimit)
{
    landlord(QStringLiteral("FD1"), QStringLiteral("张三"), QStringLiteral("111"), QStringLiteral("备注"));
    // A daily limit of one view.
    exec(QStringLiteral("INSERT INTO config (pz_ckcs) VALUES (1)"));
    {
        // The inner scope destroys the first window before the second one is built.
        LandlordViewWindow window(QStringLiteral("FD1"));
        EXPECT_FALSE(window.IsRefused());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("查看房东"));
        EXPECT_EQ(Text(&window, QStringLiteral("房东编号")), QStringLiteral("FD1"));
        EXPECT_EQ(Text(&window, QStringLiteral("房东姓名")), QStringLiteral("张三"));
        EXPECT_EQ(Text(&window, QStringLiteral("联系电话")), QStringLiteral("111"));
        EXPECT_EQ(Text(&window, QStringLiteral("信息备注")), QStringLiteral("备注"));
        for (const char* name : {"房东编号", "房东姓名", "联系电话", "信息备注"})
            EXPECT_TRUE(Named<QLineEdit>(&window, QString::fromUtf8(name))->isReadOnly()) << name;
        // A successful opening shows no message.
        EXPECT_TRUE(messages_.Entries().isEmpty());
        Click(&window, QStringLiteral("复制房东编号"));
        EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
        EXPECT_EQ(messages_.Last().text, QStringLiteral("成功复制房东编号"));
        // The copy button puts the number on the system clipboard and reports it.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("FD1"));
    }
    // The limit of 1 is reached: the next opening says so and the window never shows.
    messages_.Clear();
    // The view is counted or refused when the window is built: the first window used the one
    // allowed view, so this one is refused with exactly one message and empty boxes.
    LandlordViewWindow refused(QStringLiteral("FD1"));
    EXPECT_TRUE(refused.IsRefused());
    ASSERT_EQ(messages_.Entries().size(), 1);
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：超出今日查看次数！"));
    EXPECT_TRUE(Text(&refused, QStringLiteral("房东姓名")).isEmpty());
    EXPECT_TRUE(Text(&refused, QStringLiteral("联系电话")).isEmpty());
    // show() on a refused window leaves it hidden.
    refused.show();
    EXPECT_FALSE(refused.isVisible());
    // OpenLandlordView gives no window once refused, and ck_cs stays 1, so refused openings are
    // not counted.
    EXPECT_EQ(OpenLandlordView(QStringLiteral("FD1")), nullptr);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ck_cs FROM ckfdtj")), QStringLiteral("1"));
}

TEST_P(LandlordWindowsTest, ListWindowSearchesChecksPermissionsAndDeletes)
{
    landlord(QStringLiteral("FD1"), QStringLiteral("张三丰"), QStringLiteral("111"), QStringLiteral("有钥匙"));
    landlord(QStringLiteral("FD2"), QStringLiteral("李四"), QStringLiteral("222"));
    exec(QStringLiteral("INSERT INTO fyxx (fy_id, fd_id) VALUES ('FY1', 'FD1')"));
    LandlordListWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("房东列表"));
    RecordGrid* grid = window.Grid();
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    // CellText counts rows and columns from 1; rows come newest number first, so FD2 heads the
    // list and FD1 is row 2.
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("FD2"));
    EXPECT_EQ(grid->CellText(2, 2), QStringLiteral("张三丰"));

    // Permission first, then the selection.
    Click(&window, QStringLiteral("修改"));
    // Without 修改房东 the click is refused before the missing selection is looked at.
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：未经授权无法执行！"));
    for (const char* p : {"修改房东", "删除房东", "查看房东", "导出房东"})
        Session().Permissions.Set(QString::fromUtf8(p), true);
    // With permissions but no chosen row, each action reports a critical error asking for a
    // choice.
    for (const char* button : {"修改", "查看", "删除"}) {
        messages_.Clear();
        Click(&window, QString::fromUtf8(button));
        EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示")) << button;
        EXPECT_EQ(messages_.Last().text, QStringLiteral("请选择被操作房东")) << button;
        EXPECT_EQ(messages_.Last().icon, MessageIcon::Critical) << button;
    }

    // Searches: an empty text, an exact partial name, a fuzzy one.
    SearchStrip* search = window.Search();
    // Field 1 with an empty text is refused with a message and runs no search.
    search->SetFieldValue(1);
    Click(&window, QStringLiteral("查询"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请输入查询内容！"));
    // An exact search for part of the name finds nothing, and the status label says so.
    search->TextBox()->setText(QStringLiteral("张三"));
    Click(&window, QStringLiteral("查询"));
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("未查询到记录"));
    // Fuzzy search finds 张三丰 only.
    search->FuzzyBox()->setChecked(true);
    Click(&window, QStringLiteral("查询"));
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("共 1 条记录"));

    // The landlord a listing names cannot be deleted; the list is refilled.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    EXPECT_EQ(window.SelectedNumber(), QStringLiteral("FD1"));
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("张三丰"));
    // FY1 names FD1, so the delete is refused; the list is refilled with all landlords and the
    // choice cleared.
    Click(&window, QStringLiteral("删除"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("错误提示"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("房东已被使用无法删除"));
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("共 2 条记录"));
    EXPECT_TRUE(window.SelectedNumber().isEmpty());

    // 查看 opens the view of the selected landlord; 删除 removes a free one.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // View() opens the view window of the chosen row and returns it; Change() does the same for
    // the edit window.
    QWidget* view = window.View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Text(view, QStringLiteral("联系电话")), QStringLiteral("222"));
    view->close();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QWidget* edit = window.Change();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Text(edit, QStringLiteral("房东姓名")), QStringLiteral("李四"));
    edit->close();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // FD2 has no listing, so it is deleted and one landlord remains in the list.
    Click(&window, QStringLiteral("删除"));
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("删除成功！"));
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("共 1 条记录"));
    EXPECT_EQ(countRows(QStringLiteral("fdxx")), 1);
}

// 修改, 查看 and 删除 act only on a row the operator chose: after a delete or a refused one, the
// refilled list has no chosen row, also when the grid gets the focus back from the message
// box; 查看 then opens nothing and counts no view of contact details.
TEST_P(LandlordWindowsTest, RowActionsActOnlyOnTheRowTheOperatorChose)
{
    landlord(QStringLiteral("FD1"), QStringLiteral("张三丰"), QStringLiteral("111"));
    landlord(QStringLiteral("FD2"), QStringLiteral("李四"), QStringLiteral("222"));
    landlord(QStringLiteral("FD3"), QStringLiteral("王五"), QStringLiteral("333"));
    exec(QStringLiteral("INSERT INTO fyxx (fy_id, fd_id) VALUES ('FY1', 'FD2')"));
    for (const char* p : {"修改房东", "删除房东", "查看房东"})
        Session().Permissions.Set(QString::fromUtf8(p), true);
    LandlordListWindow window;
    window.show();
    RecordGrid* grid = window.Grid();
    // Takes a row counted from 1, like CellText, and clicks the middle of its column-2 cell with
    // the mouse, as an operator would.
    const auto click = [&](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row - 1, 2)).center());
    };
    // Sends the focus-in the grid gets when a message box closes, the moment a chosen row could
    // come back.
    const auto focusBack = [&] {
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(grid, &in);
    };
    // Lists visible top-level windows, so one opened by 查看 or 修改 shows up as a difference.
    const auto shownWindows = [] {
        QList<QWidget*> shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                shown << top;
        return shown;
    };
    // Each button clicked with nothing chosen must only ask for a choice: no new window, a single
    // message, no row deleted, the expected top row, and no view counted in ckfdtj.
    const auto expectOnlyAskedToChoose = [&](const char* button, const QStringList& left) {
        messages_.Clear();
        const QList<QWidget*> before = shownWindows();
        Click(&window, QString::fromUtf8(button));
        EXPECT_EQ(shownWindows(), before) << button;
        EXPECT_EQ(messages_.Texts().join(QLatin1Char('|')).toStdString(), "请选择被操作房东") << button;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fdxx")), QString::number(left.size())) << button;
        EXPECT_EQ(grid->CellText(1, 1).toStdString(), left.first().toStdString()) << button;
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ckfdtj")), QStringLiteral("0")) << button;
    };

    // The chosen top row is deleted; nothing is chosen afterwards.
    click(1);
    // The top row is FD3, the newest number.
    ASSERT_EQ(window.SelectedNumber(), QStringLiteral("FD3"));
    Click(&window, QStringLiteral("删除"));
    EXPECT_EQ(messages_.Last().text, QStringLiteral("删除成功！"));
    focusBack();
    // After the delete FD2 and FD1 remain, FD2 on top.
    for (const char* button : {"删除", "查看", "修改"})
        expectOnlyAskedToChoose(button, {QStringLiteral("FD2"), QStringLiteral("FD1")});

    // A refused delete leaves nothing chosen either.
    click(1);
    ASSERT_EQ(window.SelectedNumber(), QStringLiteral("FD2"));
    Click(&window, QStringLiteral("删除"));
    // FY1 names FD2, so the delete is refused and both landlords stay.
    EXPECT_EQ(messages_.Last().text, QStringLiteral("房东已被使用无法删除"));
    focusBack();
    for (const char* button : {"修改", "查看", "删除"})
        expectOnlyAskedToChoose(button, {QStringLiteral("FD2"), QStringLiteral("FD1")});
}

// Record numbers show whole in the number column.
TEST_P(LandlordWindowsTest, ListShowsGeneratedNumbersWhole)
{
    const QString id = NewRecordNumber(RecordKind::Landlord);
    // 16 characters, the length of the generated number the store test expects.
    ASSERT_EQ(id.size(), 16);
    landlord(id, QStringLiteral("张三丰"), QStringLiteral("111"));
    LandlordListWindow window;
    window.show();
    ASSERT_EQ(window.Grid()->CellText(1, 1), id);
    // The number at row 1, column 1 must show in full, not cut short.
    ExpectShownWhole(*window.Grid(), 1, 1);
}

// TEST_P cases run only for the parameters this line instantiates the suite with.
QM58_BOTH_KINDS(LandlordWindowsTest);
