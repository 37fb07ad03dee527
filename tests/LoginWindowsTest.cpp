// The login, password and permission windows wired to the main window, on both kinds.
#include "DbTestFixture.h"

#include <QCheckBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "admin/OperatorSession.h"
#include "admin/Operators.h"
#include "admin/PasswordDigest.h"
#include "app/SessionHooks.h"
#include "ui/admin/ChangePasswordWindow.h"
#include "ui/admin/LoginWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/shell/NavigationPanel.h"
#include "ui/admin/PermissionWindow.h"

// This fixture sets up one operator, 1001, holding every permission, and a main window wired to
// the real session through InstallSessionHooks.
class LoginWindowsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The session is shared state, so it is cleared here and again in TearDown; otherwise one
        // test's login would carry into the next.
        Session().Clear();
        // Operators added later without a password sign in with this initial one, which is how
        // 1002 logs in below.
        SetInitialOperatorPassword(QStringLiteral("123"));
        // The password is stored as its digest, which is the form the login window checks against.
        exec(QStringLiteral("INSERT INTO czy (czy_id, czy_name, czy_password) VALUES ('1001', '管理员', '%1')")
                 .arg(PasswordDigest(QStringLiteral("123"))));
        PermissionFlags all;
        all.fill(true);
        ::SavePermissions(QStringLiteral("1001"), all);
        // ResetNavigation leaves every item disabled, which is the logged-out state each test
        // starts from.
        InstallSessionHooks(main_);
        main_.ResetNavigation();
    }
    void TearDown() override
    {
        Session().Clear();
        DbTest::TearDown();
    }
    void login(const QString& id, const QString& password)
    {
        LoginWindow w(&main_);
        w.NumberBox()->setText(id);
        w.PasswordBox()->setText(password);
        w.Submit();
        // A failed ASSERT here ends only this helper. The window's message is streamed along to
        // show why the login was refused.
        ASSERT_EQ(w.result(), QDialog::Accepted) << w.Message().toStdString();
    }
    // This collects the accessible names of the enabled navigation items, in the panel's order.
    QStringList enabledItems() const
    {
        QStringList names;
        for (QToolButton* b : main_.Navigation()->Items())
            if (b->isEnabled())
                names << b->accessibleName();
        return names;
    }

    // It is declared before main_, so the recorder is in place before the main window is built and
    // is destroyed after it.
    RecordingMessages messages_;
    MainWindow main_;
};

TEST_P(LoginWindowsTest, ErrorsBlinkInTheWindowAndSuccessUpdatesTheMainWindow)
{
    LoginWindow w(&main_);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("登录"));
    EXPECT_FALSE(w.Blinking());
    w.NumberBox()->setText(QStringLiteral("1001"));
    w.Submit();
    EXPECT_EQ(w.Message(), QStringLiteral("请填写工号及口令！"));
    EXPECT_TRUE(w.Blinking());
    w.PasswordBox()->setText(QStringLiteral("124"));
    w.Submit();
    EXPECT_EQ(w.Message(), QStringLiteral("口令错误！"));
    // Read out by assistive technologies under the label's own name.
    EXPECT_EQ(w.MessageLabel()->accessibleName(), QStringLiteral("登录提示"));
    EXPECT_EQ(w.MessageLabel()->accessibleDescription(), QStringLiteral("口令错误！"));
    // Only digits reach the number box.
    w.NumberBox()->clear();
    // keyClicks types one character at a time, so the 'a' is dropped and 1001 remains.
    QTest::keyClicks(w.NumberBox(), QStringLiteral("10a01"));
    EXPECT_EQ(w.NumberBox()->text(), QStringLiteral("1001"));
    w.PasswordBox()->setText(QStringLiteral("123"));
    w.Submit();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.Blinking());
    EXPECT_TRUE(messages_.Entries().isEmpty());   // errors never use message boxes
    EXPECT_EQ(main_.Banner(), QStringLiteral("→ 欢迎[<b>管理员</b>]进入房产中介系统  您上次登录时间为："));
    EXPECT_EQ(main_.StatusPane(0)->text(), QStringLiteral("操作员：1001"));
    EXPECT_EQ(enabledItems().size(), 30);   // every navigation item, 数据导入 among them
    // Asking to log in while already logged in gives a message instead of opening a window.
    main_.Login();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("提示：已登录系统！"));
}

TEST_P(LoginWindowsTest, NewOperatorWithThreeRightsSeesExactlyThoseItems)
{
    login(QStringLiteral("1001"), QStringLiteral("123"));
    PermissionWindow admin;
    admin.NumberBox()->setText(QStringLiteral("1002"));
    admin.NameBox()->setText(QStringLiteral("李四"));
    admin.AddOperator();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("添加成功"));
    ASSERT_EQ(admin.OperatorList()->topLevelItemCount(), 2);
    // Saving with no operator chosen is refused.
    admin.SavePermissions();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("未选择操作员"));
    // Row 1 is the new operator 1002; 1001 is row 0.
    admin.SelectOperator(1);
    EXPECT_EQ(admin.SelectedLabel()->text(), QStringLiteral("1002"));
    // SelectAll followed by ClearAll leaves every box unchecked, so only the four rights chosen
    // below are saved.
    admin.SelectAll();
    admin.ClearAll();
    const QStringList rights = {QStringLiteral("楼盘列表"), QStringLiteral("查看日志"), QStringLiteral("贷款计算器"),
                                QStringLiteral("导出楼盘")};
    for (QCheckBox* box : admin.PermissionBoxes())
        box->setChecked(rights.contains(box->text()));
    admin.SavePermissions();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("修改成功"));

    // Logging out disables every item, and then 1002 logs in with the initial password.
    main_.Logout();
    EXPECT_TRUE(enabledItems().isEmpty());
    login(QStringLiteral("1002"), QStringLiteral("123"));
    // 导出楼盘 is a button permission, not a navigation item.
    EXPECT_EQ(enabledItems(), (QStringList{QStringLiteral("查看日志"), QStringLiteral("楼盘列表"), QStringLiteral("贷款计算器")}));

    // Deleting him removes both tables' rows.
    admin.SelectOperator(1);
    admin.DeleteOperator();
    EXPECT_EQ(messages_.Last().text, QStringLiteral("删除成功"));
    // Only czylevel rows are counted here; the list dropping to one entry shows that the
    // operator's own row went as well.
    EXPECT_EQ(countRows(QStringLiteral("czylevel"), QStringLiteral("czy_id='1002'")), 0);
    EXPECT_EQ(admin.OperatorList()->topLevelItemCount(), 1);
}

TEST_P(LoginWindowsTest, ChangePasswordWindowShowsTheOutcome)
{
    login(QStringLiteral("1001"), QStringLiteral("123"));
    ChangePasswordWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("修改密码"));
    // With all three boxes empty, the change is refused with an information message.
    w.Change();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages_.Last().icon, MessageIcon::Information);
    EXPECT_EQ(messages_.Last().text, QStringLiteral("请填写完整！"));
    w.OldBox()->setText(QStringLiteral("123"));
    w.NewBox()->setText(QStringLiteral("456"));
    w.RepeatBox()->setText(QStringLiteral("456"));
    w.Change();
    EXPECT_EQ(messages_.Last().title, QStringLiteral("信息："));
    EXPECT_EQ(messages_.Last().icon, MessageIcon::None);
    EXPECT_EQ(messages_.Last().text, QStringLiteral("修改成功"));
    EXPECT_EQ(w.OldBox()->text(), QStringLiteral("123"));   // boxes keep their contents
}

// This instantiates the parameterised tests above; without it gtest would run none of the TEST_P
// cases.
QM58_BOTH_KINDS(LoginWindowsTest);
