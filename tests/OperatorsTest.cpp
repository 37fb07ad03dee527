// Login, password change, operators and their permissions, on both kinds.
#include "DbTestFixture.h"

#include "admin/OperatorSession.h"
#include "admin/Operators.h"
#include "admin/PasswordDigest.h"

class OperatorsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // If the base setup skipped the test or failed, the session and the initial password are
        // left untouched.
        if (IsSkipped() || HasFatalFailure())
            return;
        Session().Clear();
        // New operators receive this initial password. AddOperatorChecksDuplicatesFirst changes it
        // to show that AddOperator picks up the current value.
        SetInitialOperatorPassword(QStringLiteral("123"));
    }
    void TearDown() override
    {
        Session().Clear();
        DbTest::TearDown();
    }
    void addOperator(const QString& id, const QString& name, const QString& password, const QString& lastLogin = {})
    {
        // All five placeholders are filled in one arg call, so a value containing % is not
        // substituted again. The czy_data column and its value are added only when a last-login
        // time is given. The password is stored as its digest, which is what Login compares
        // against.
        exec(QStringLiteral("INSERT INTO czy (czy_id, czy_name, czy_password%1) VALUES ('%2', '%3', '%4'%5)")
                 .arg(lastLogin.isEmpty() ? QString() : QStringLiteral(", czy_data"), id, name,
                      PasswordDigest(password),
                      lastLogin.isEmpty() ? QString() : QStringLiteral(", '") + lastLogin + QStringLiteral("'")));
    }
    static PermissionFlags only(const QStringList& names)
    {
        PermissionFlags f{};
        for (const QString& n : names)
            f[size_t(PermissionNames().indexOf(n))] = true;
        return f;
    }
};

TEST_P(OperatorsTest, LoginRefusals)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("Secret"));
    struct Case { const char* id; const char* password; const char* message; };
    // Empty fields are checked before anything is looked up. An unknown id and an id carrying SQL
    // both give the wrong-id message, which shows the id is matched as text. The password is
    // compared exactly, so letter case and a trailing space both make it wrong.
    const Case cases[] = {
        {"1001", "", "请填写工号及口令！"},
        {"", "Secret", "请填写工号及口令！"},
        {"9999", "Secret", "工号错误！"},
        {"1001' or '1'='1", "Secret", "工号错误！"},
        {"1001", "secret", "口令错误！"},   // letter case counts
        {"1001", "Secret ", "口令错误！"},
    };
    for (const Case& c : cases) {
        const LoginOutcome out = Login(QString::fromUtf8(c.id), QString::fromUtf8(c.password));
        EXPECT_FALSE(out.ok) << c.id << "/" << c.password;
        EXPECT_EQ(out.message, QString::fromUtf8(c.message)) << c.id << "/" << c.password;
        EXPECT_FALSE(Session().LoggedIn);
    }
}

TEST_P(OperatorsTest, LoginThatCannotReadTheOperatorsSaysSoInsteadOfWrongNumber)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("Secret"));
    // The operators' table cannot be read: here it is gone, as in a damaged database.
    exec(QStringLiteral("DROP TABLE czy"));
    const LoginOutcome out = Login(QStringLiteral("1001"), QStringLiteral("Secret"));
    EXPECT_FALSE(out.ok);
    // A failed read produces a database-read message with the reason appended, not the wrong-id
    // message, so a damaged database is not reported as a mistyped number.
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("读取数据库失败："))) << out.message.toStdString();
    EXPECT_NE(out.message, QStringLiteral("工号错误！"));
    EXPECT_FALSE(Session().LoggedIn);
}

TEST_P(OperatorsTest, LoginFillsSessionGreetsAndStampsTime)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("123"));
    addOperator(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("123"), QStringLiteral("2024-05-06 14:03:02"));
    // Only lev_lock 1 grants a permission, and a name outside the known list is ignored, which is
    // why only one permission is held.
    exec(QStringLiteral("INSERT INTO czylevel (czy_id, lev_name, lev_lock) VALUES ('1001', '楼盘列表', 1)"));
    exec(QStringLiteral("INSERT INTO czylevel (czy_id, lev_name, lev_lock) VALUES ('1001', '新增楼盘', 0)"));
    exec(QStringLiteral("INSERT INTO czylevel (czy_id, lev_name, lev_lock) VALUES ('1001', '不存在的权限', 1)"));

    const LoginOutcome first = Login(QStringLiteral("1001"), QStringLiteral("123"));
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    // Operator 1001 has no stored last login, so the greeting ends after the colon with no time.
    EXPECT_EQ(first.greeting, QStringLiteral("→ 欢迎[<b>张三</b>]进入房产中介系统  您上次登录时间为："));
    EXPECT_EQ(Session().OperatorId, QStringLiteral("1001"));
    EXPECT_EQ(Session().OperatorName, QStringLiteral("张三"));
    EXPECT_TRUE(HasPermission(QStringLiteral("楼盘列表")));
    EXPECT_FALSE(HasPermission(QStringLiteral("新增楼盘")));
    EXPECT_EQ(Session().Permissions.HeldCount(), 1);
    // Login writes the login time into czy_data.
    EXPECT_FALSE(scalar(QStringLiteral("select czy_data from czy where czy_id='1001'")).isEmpty());

    Session().Clear();
    const LoginOutcome second = Login(QStringLiteral("1002"), QStringLiteral("123"));
    ASSERT_TRUE(second.ok);
    // The greeting shows the time that was stored before this login, so it must be read before
    // Login stamps the new time.
    EXPECT_EQ(second.greeting, QStringLiteral("→ 欢迎[<b>李四</b>]进入房产中介系统  您上次登录时间为：2024-05-06 14:03:02"));
    EXPECT_EQ(Session().Permissions.HeldCount(), 0);
}

TEST_P(OperatorsTest, ChangePasswordTwiceInOneSession)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("123"));
    ASSERT_TRUE(Login(QStringLiteral("1001"), QStringLiteral("123")).ok);
    // The checks run in this order: a missing field, then the two new entries differing, then a
    // wrong old password.
    EXPECT_EQ(ChangePassword(QStringLiteral("123"), QStringLiteral("a"), QString()).text, QStringLiteral("请填写完整！"));
    EXPECT_EQ(ChangePassword(QStringLiteral("123"), QStringLiteral("a"), QStringLiteral("b")).text, QStringLiteral("新密码再次输入错误！"));
    EXPECT_EQ(ChangePassword(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("a")).text, QStringLiteral("原密码输入错误！"));

    MessageOutcome out = ChangePassword(QStringLiteral("123"), QStringLiteral("新口令1"), QStringLiteral("新口令1"));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.title, QStringLiteral("信息："));
    EXPECT_EQ(out.text, QStringLiteral("修改成功"));
    // The second change needs the password of the first one.
    EXPECT_EQ(ChangePassword(QStringLiteral("123"), QStringLiteral("z"), QStringLiteral("z")).text, QStringLiteral("原密码输入错误！"));
    EXPECT_TRUE(ChangePassword(QStringLiteral("新口令1"), QStringLiteral("z"), QStringLiteral("z")).ok);
    EXPECT_EQ(scalar(QStringLiteral("select czy_password from czy")), PasswordDigest(QStringLiteral("z")));
    Session().Clear();
    EXPECT_TRUE(Login(QStringLiteral("1001"), QStringLiteral("z")).ok);
}

TEST_P(OperatorsTest, AddOperatorChecksDuplicatesFirst)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("123"));
    struct Case { const char* id; const char* name; const char* text; };
    // The duplicate check on id or name runs before the completeness check. An empty id with an
    // existing name reports a duplicate, while an empty id with a new name reports missing data.
    const Case cases[] = {
        {"1001", "王五", "工号或姓名重复！"},
        {"1003", "张三", "工号或姓名重复！"},
        {"", "张三", "工号或姓名重复！"},
        {"", "王五", "请输入完整资料！"},
        {"1003", "", "请输入完整资料！"},
    };
    for (const Case& c : cases) {
        const MessageOutcome out = AddOperator(QString::fromUtf8(c.id), QString::fromUtf8(c.name));
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.text, QString::fromUtf8(c.text)) << c.id << "/" << c.name;
        EXPECT_EQ(out.title, QStringLiteral("提示"));
    }
    // None of the refused attempts inserted a row.
    EXPECT_EQ(countRows(QStringLiteral("czy")), 1);

    SetInitialOperatorPassword(QStringLiteral("456"));
    const MessageOutcome added = AddOperator(QStringLiteral("1003"), QStringLiteral("O'Neil"));
    EXPECT_TRUE(added.ok);
    EXPECT_EQ(added.text, QStringLiteral("添加成功"));
    // The new operator's password is the digest of the initial password at the time of adding, and
    // a name containing a quote is stored intact.
    EXPECT_EQ(scalar(QStringLiteral("select czy_password from czy where czy_name='O''Neil'")), PasswordDigest(QStringLiteral("456")));
    // A new operator holds nothing.
    ASSERT_TRUE(Login(QStringLiteral("1003"), QStringLiteral("456")).ok);
    EXPECT_EQ(Session().Permissions.HeldCount(), 0);
    // The rows come back with 1001 before 1003.
    const QList<OperatorRow> rows = ListOperators();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, QStringLiteral("1001"));
    EXPECT_EQ(rows[1].name, QStringLiteral("O'Neil"));
}

TEST_P(OperatorsTest, SaveAllPermissionsWritesFiftyTwoRowsInOrder)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("123"));
    PermissionFlags all;
    all.fill(true);
    // A successful save returns a single message.
    const QList<MessageOutcome> out = SavePermissions(QStringLiteral("1001"), all);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].text, QStringLiteral("修改成功"));
    Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("select * from czylevel where czy_id='1001' order by lev_id"), conn()));
    ASSERT_EQ(rs.RecordCount(), 52);
    // Rows in lev_id order follow the order of PermissionNames, one row per name, each with
    // lev_lock "1".
    for (int i = 0; i < 52; ++i, rs.MoveNext()) {
        EXPECT_EQ(rs.GetText(QStringLiteral("lev_name")), PermissionNames()[i]);
        EXPECT_EQ(rs.GetText(QStringLiteral("lev_lock")), QStringLiteral("1"));
    }
    // Saving again changes the rows in place.
    ASSERT_EQ(SavePermissions(QStringLiteral("1001"), only({QStringLiteral("查看日志")})).last().text, QStringLiteral("修改成功"));
    // The second save updates the existing rows in place, so the count stays at 52 and reading the
    // flags back returns exactly what was saved.
    EXPECT_EQ(countRows(QStringLiteral("czylevel")), 52);
    const PermissionFlags read = ReadPermissions(QStringLiteral("1001"));
    EXPECT_EQ(read, only({QStringLiteral("查看日志")}));
    // An empty operator id is refused with the not-selected message as the first entry.
    EXPECT_EQ(SavePermissions(QString(), all).first().text, QStringLiteral("未选择操作员"));
}

TEST_P(OperatorsTest, TwoRowsForOnePermissionAreReportedAndLeftAlone)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("123"));
    exec(QStringLiteral("INSERT INTO czylevel (czy_id, lev_name, lev_lock) VALUES ('1001', '查看日志', 0)"));
    exec(QStringLiteral("INSERT INTO czylevel (czy_id, lev_name, lev_lock) VALUES ('1001', '查看日志', 0)"));
    PermissionFlags all;
    all.fill(true);
    const QList<MessageOutcome> out = SavePermissions(QStringLiteral("1001"), all);
    // When two rows exist for one permission, a read error is reported for it first and the
    // success message follows. Those two rows keep lev_lock 0, and the other 51 permissions are
    // set.
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].text, QStringLiteral("读取权限出错！"));
    EXPECT_EQ(out[1].text, QStringLiteral("修改成功"));
    EXPECT_EQ(countRows(QStringLiteral("czylevel"), QStringLiteral("lev_name='查看日志' and lev_lock=0")), 2);
    EXPECT_EQ(countRows(QStringLiteral("czylevel"), QStringLiteral("lev_lock=1")), 51);
}

TEST_P(OperatorsTest, DeleteRemovesOperatorAndPermissionsTogether)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("123"));
    addOperator(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("123"));
    PermissionFlags all;
    all.fill(true);
    SavePermissions(QStringLiteral("1001"), all);
    SavePermissions(QStringLiteral("1002"), all);
    EXPECT_EQ(DeleteOperator(QString()).text, QStringLiteral("请先选择一条记录"));
    const MessageOutcome out = DeleteOperator(QStringLiteral("1001"));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.text, QStringLiteral("删除成功"));
    EXPECT_EQ(countRows(QStringLiteral("czy")), 1);
    // The operator's permission rows go with it, and those of the other operator stay.
    EXPECT_EQ(countRows(QStringLiteral("czylevel"), QStringLiteral("czy_id='1001'")), 0);
    EXPECT_EQ(countRows(QStringLiteral("czylevel"), QStringLiteral("czy_id='1002'")), 52);
}

TEST_P(OperatorsTest, RightsChangedDuringTheSessionWaitForTheNextLogin)
{
    addOperator(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("123"));
    SavePermissions(QStringLiteral("1001"), only({QStringLiteral("人员分工")}));
    ASSERT_TRUE(Login(QStringLiteral("1001"), QStringLiteral("123")).ok);
    SavePermissions(QStringLiteral("1001"), only({QStringLiteral("查看日志")}));
    // Permissions are copied into Session at login. A save during the session changes only the
    // database, so the old rights hold until the next login.
    EXPECT_TRUE(HasPermission(QStringLiteral("人员分工")));
    EXPECT_FALSE(HasPermission(QStringLiteral("查看日志")));
    Session().Clear();
    ASSERT_TRUE(Login(QStringLiteral("1001"), QStringLiteral("123")).ok);
    EXPECT_FALSE(HasPermission(QStringLiteral("人员分工")));
    EXPECT_TRUE(HasPermission(QStringLiteral("查看日志")));
}

QM58_KINDS_AND_SERVER(OperatorsTest);
