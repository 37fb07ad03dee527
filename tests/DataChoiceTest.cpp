// The first-run window and its choices: each makes or opens a folder the program can work on
// and remembers it; what fails leaves nothing behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

#include "DbTestFixture.h"
#include "core/PrivateFiles.h"
#include "db/DbConnection.h"
#include "db/StartupConfig.h"
#include "setup/DataChoice.h"
#include "setup/FolderMaker.h"
#include "ui/shell/DataChoiceWindow.h"
#include "ui/widgets/MessageSeam.h"
#include "app/DailyTidying.h"

namespace {

// The user's configuration and data folders point into a temporary folder of the test's own.
class UserFolders
{
public:
    // The member initializers save the caller's XDG_CONFIG_HOME and XDG_DATA_HOME before the body
    // overwrites them, so the destructor can put them back. home_ is declared first, so it is
    // built before these and already has a path to point at.
    UserFolders()
        : config_(qgetenv("XDG_CONFIG_HOME"))
        , data_(qgetenv("XDG_DATA_HOME"))
    {
        // Only the variables name these subfolders; neither is created here. Code that reads the
        // variables then finds folders inside this test's own temporary folder, so each test
        // starts with no choice remembered.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
    }
    // The body puts the variables back before the members are destroyed. The temporary folder is
    // therefore removed only after the environment no longer points into it.
    ~UserFolders()
    {
        Restore("XDG_CONFIG_HOME", config_);
        Restore("XDG_DATA_HOME", data_);
    }
    QString Path(const QString& name) const { return home_.filePath(name); }

private:
    // qgetenv gives an empty array both for an unset variable and for one set to empty text, and
    // both cases end unset here.
    static void Restore(const char* name, const QByteArray& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // home_ must stay declared above config_ and data_ so that it is constructed first.
    // QTemporaryDir removes the folder and everything under it when it is destroyed.
    QTemporaryDir home_;
    QByteArray config_;
    QByteArray data_;
};

// Counts the listings of a program folder's database: the folder works, with the data expected.
qint64 CountListings(const QString& folder)
{
    // The database path and credentials come from the folder's startup configuration. The
    // connection text is built by the dialect that matches that path, so the same count works for
    // either kind of database.
    const StartupConfig config = StartupConfig::Read(folder);
    DbConnection connection;
    // -1 marks a folder that could not be opened or queried, so a test expecting 0 or
    // kDemoListings fails instead of passing by accident.
    if (!connection.Open(SqlDialect::ForPath(config.databasePath, config.credentials).ConnectionText(config.databasePath)))
        return -1;
    qint64 count = -1;
    {
        // The query sits in its own block so it is destroyed before the connection is closed.
        // count stays -1 when the fyxx table is missing or no row comes back.
        QSqlQuery query(connection.Database());
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM fyxx")) && query.next())
            count = query.value(0).toLongLong();
    }
    connection.Close();
    return count;
}

// Hidden entries are included and . and .. are left out, so a test can prove that a choice made
// exactly the folders expected and nothing more. A data root that does not exist yet gives an
// empty list.
QStringList DataFolders()
{
    return QDir(DataChoice::DataRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The day the start-up last tidied a folder's databases is kept per folder, beside the
// remembered folder; the other starts of that day skip the tidying.
TEST(DailyTidyingTest, TheDayIsKeptPerFolderAndOnlyThatDayCounts)
{
    UserFolders user;
    // Neither folder is created on disk; the day is checked against these paths alone.
    const QString a = user.Path(QStringLiteral("代理甲"));
    const QString b = user.Path(QStringLiteral("代理乙"));
    const QDate today(2026, 12, 14);
    EXPECT_FALSE(DailyTidying::DoneOn(a, today)) << "nothing kept yet";
    ASSERT_TRUE(DailyTidying::RecordDone(a, today));
    EXPECT_TRUE(DailyTidying::DoneOn(a, today));
    // A maintainer changing how folders are keyed must keep different spellings of one folder
    // equal.
    EXPECT_TRUE(DailyTidying::DoneOn(a + QStringLiteral("/."), today)) << "the same folder by another spelling";
    EXPECT_FALSE(DailyTidying::DoneOn(a, today.addDays(1))) << "the next day tidies again";
    EXPECT_FALSE(DailyTidying::DoneOn(b, today)) << "another folder is tidied on its own";
    QString error;
    // Remember writes beside the kept days; this shows that writing a choice does not drop the day
    // already kept for a.
    ASSERT_TRUE(DataChoice::Remember(b, &error)) << error.toStdString();
    EXPECT_TRUE(DailyTidying::DoneOn(a, today)) << "remembering a folder keeps the day";
}

// The order runs from --dir, to a 配置.ini in the program's folder, to the remembered choice. An
// empty result tells the caller to show the first-run window.
TEST(DataChoiceTest, StartFolderPrefersDirThenConfigBesideProgramThenRememberedChoice)
{
    UserFolders user;
    // bare never gets a 配置.ini, while beside and chosen get an empty one. named is never created,
    // so a --dir folder is returned without being checked.
    QDir().mkpath(user.Path(QStringLiteral("bare")));
    QDir().mkpath(user.Path(QStringLiteral("beside")));
    QDir().mkpath(user.Path(QStringLiteral("chosen")));
    for (const char* folder : {"beside", "chosen"}) {
        // Opening for writing creates an empty file; only its presence is tested, not its
        // contents. The QFile closes at the end of each pass.
        QFile ini(QDir(user.Path(QString::fromUtf8(folder))).filePath(QStringLiteral("配置.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    }
    const QString bare = user.Path(QStringLiteral("bare"));
    const QString beside = user.Path(QStringLiteral("beside"));
    const QString chosen = user.Path(QStringLiteral("chosen"));
    const QString named = user.Path(QStringLiteral("named"));

    // Nothing chosen yet: only "--dir" or a 配置.ini beside the program give a folder.
    EXPECT_EQ(DataChoice::StartFolder({"qm58"}, bare), QString());
    EXPECT_EQ(DataChoice::StartFolder({"qm58", "--dir", named}, bare), named);
    EXPECT_EQ(DataChoice::StartFolder({"qm58"}, beside), beside);

    QString error;
    // From here on, the remembered folder applies only when neither --dir nor a 配置.ini beside the
    // program is present.
    ASSERT_TRUE(DataChoice::Remember(chosen, &error)) << error.toStdString();
    // The "--dir=" form behaves like the two-argument form, and either one wins over a 配置.ini
    // beside the program.
    const struct { QStringList arguments; QString programFolder; QString expected; } cases[] = {
        {{"qm58"}, bare, chosen},
        {{"qm58", "--dir", named}, bare, named},
        {{"qm58", "--dir=" + named}, beside, named},
        {{"qm58"}, beside, beside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataChoice::StartFolder(c.arguments, c.programFolder), c.expected) << c.arguments.join(' ').toStdString();

    // A remembered folder that was removed is asked for again.
    ASSERT_TRUE(QFile::remove(QDir(chosen).filePath(QStringLiteral("配置.ini"))));
    // A remembered folder counts only while its 配置.ini exists. Without that file StartFolder gives
    // empty text again, so the window asks for a folder.
    EXPECT_EQ(DataChoice::StartFolder({"qm58"}, bare), QString());
}

TEST(DataChoiceTest, NewCompanyMakesAnEmptyAgencyAndNeverReplacesAnEarlierOne)
{
    UserFolders user;
    // With an empty data root the first company folder is named 公司数据. It holds an Mdb-kind
    // database with no listings and an Excel文件 subfolder, and it becomes the remembered choice.
    const DataChoice::Outcome first = DataChoice::NewCompany();
    ASSERT_TRUE(first.Ok()) << first.error.toStdString();
    EXPECT_EQ(first.folder, QDir(DataChoice::DataRoot()).filePath(QStringLiteral("公司数据")));
    EXPECT_EQ(SqlDialect::KindOfPath(StartupConfig::Read(first.folder).databasePath), DbKind::Mdb);
    EXPECT_EQ(CountListings(first.folder), 0);
    EXPECT_EQ(DataChoice::RememberedFolder(), first.folder);
    EXPECT_TRUE(QFileInfo(QDir(first.folder).filePath(QStringLiteral("Excel文件"))).isDir());
    // The first-run window makes folders as private as the folder tool does.
    EXPECT_FALSE(PrivateFiles::OthersCanRead(QDir(first.folder).filePath(QStringLiteral("房产中介.mdb"))));

    // A file placed in the first folder shows whether the second call touches that folder.
    const QString marker = QDir(first.folder).filePath(QStringLiteral("Excel文件/房源列表.xls"));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // With 公司数据 already taken, the next folder is 公司数据2: the number starts at 2 and is appended
    // with no separator. The earlier folder and its files stay as they were.
    const DataChoice::Outcome second = DataChoice::NewCompany();
    ASSERT_TRUE(second.Ok()) << second.error.toStdString();
    EXPECT_EQ(second.folder, QDir(DataChoice::DataRoot()).filePath(QStringLiteral("公司数据2")));
    EXPECT_TRUE(QFileInfo::exists(marker));
    // The remembered choice follows the newest company folder.
    EXPECT_EQ(DataChoice::RememberedFolder(), second.folder);
}

TEST(DataChoiceTest, DemoIsMadeOnceAndReopened)
{
    UserFolders user;
    // The first call builds the 示例数据 folder with at least kDemoListings listings.
    const DataChoice::Outcome made = DataChoice::OpenDemo();
    ASSERT_TRUE(made.Ok()) << made.error.toStdString();
    EXPECT_GE(CountListings(made.folder), DataChoice::kDemoListings);
    // The modification time taken here shows whether the second call rewrote the database.
    const QFileInfo before(StartupConfig::Read(made.folder).databasePath);
    const DataChoice::Outcome again = DataChoice::OpenDemo();
    ASSERT_TRUE(again.Ok()) << again.error.toStdString();
    EXPECT_EQ(again.folder, made.folder);
    // An unchanged time means the second call reopened the existing demo rather than rebuilding
    // it.
    EXPECT_EQ(QFileInfo(StartupConfig::Read(made.folder).databasePath).lastModified(), before.lastModified());
    // Exactly one entry under the data root shows that reopening made no numbered copy of the
    // demo.
    EXPECT_EQ(DataFolders(), QStringList{QStringLiteral("示例数据")});
}

// Opening a folder made earlier, of either kind.
class DataChoiceKindTest : public ::testing::TestWithParam<DbTarget> {};

// The test runs once for each DbTarget parameter, and the working folder uses that parameter's
// kind.
TEST_P(DataChoiceKindTest, OpenExistingTakesAWorkingFolderAndRefusesOthersWithoutRemembering)
{
    UserFolders user;
    FolderRequest request;
    request.target = user.Path(QStringLiteral("agency"));
    request.kind = GetParam().kind;
    QString error;
    ASSERT_TRUE(MakeProgramFolder(request, {}, &error)) << error.toStdString();

    // Folders the program cannot work on, each with its reason.
    const QString empty = user.Path(QStringLiteral("empty"));
    // empty lacks a 配置.ini, while broken gets both ini files so its configuration reads. Its
    // database file, though, is plain text.
    QDir().mkpath(empty);
    const QString broken = user.Path(QStringLiteral("broken"));
    ASSERT_TRUE(QDir().mkpath(broken));
    // Copying both ini files moves the failure past reading the configuration, so the refusal must
    // come from the database itself.
    for (const QString& name : {QStringLiteral("配置.ini"), QStringLiteral("其它配置.ini")})
        QFile::copy(QDir(request.target).filePath(name), QDir(broken).filePath(name));
    const QString database = StartupConfig::Read(request.target).databasePath;
    // The text file takes the working database's file name, so the copied configuration leads to
    // it.
    QFile cut(QDir(broken).filePath(QFileInfo(database).fileName()));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write("not a database");
    cut.close();
    // Each refusal must name its cause in the error: the missing 配置.ini, a database whose text
    // contains 房产中介, or, for an empty path, 请选择文件夹.
    const struct { QString folder; const char* says; } refused[] = {
        {empty, "配置.ini"},
        {broken, "房产中介"},
        {QString(), "请选择文件夹"},
    };
    for (const auto& r : refused) {
        const DataChoice::Outcome outcome = DataChoice::OpenExisting(r.folder);
        EXPECT_FALSE(outcome.Ok()) << r.folder.toStdString();
        EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(r.says))) << outcome.error.toStdString();
    }
    // No refusal may write the choice file.
    EXPECT_FALSE(QFileInfo::exists(DataChoice::ChoiceFile()));

    // Success is the only outcome that remembers the folder. The new folder counts no listings.
    const DataChoice::Outcome opened = DataChoice::OpenExisting(request.target);
    ASSERT_TRUE(opened.Ok()) << opened.error.toStdString();
    EXPECT_EQ(opened.folder, request.target);
    EXPECT_EQ(DataChoice::RememberedFolder(), request.target);
    EXPECT_EQ(CountListings(opened.folder), 0);
}

QM58_BOTH_KINDS(DataChoiceKindTest);

TEST(DataChoiceServerTest, ConnectsWithTheRightPasswordOnlyAndKeepsItPrivate)
{
    // The test is skipped when no test server is configured.
    if (TestServerAddress().isEmpty())
        GTEST_SKIP() << NoTestServerText();
    UserFolders user;
    QTemporaryDir server;
    QString error;
    const QString mainFile = QDir(server.path()).filePath(QStringLiteral("房产中介.fdb"));
    ASSERT_TRUE(MakeTestDatabase(DbKind::Fdb, false, mainFile, &error)) << error.toStdString();
    ASSERT_TRUE(MakeTestDatabase(DbKind::Fdb, true, QDir(server.path()).filePath(QStringLiteral("图片.fdb")), &error))
        << error.toStdString();
    const ServerCredentials admin = TestServerCredentials();
    // One extra character on the password makes the first attempt fail to log in.
    DataChoice::ServerAccess access{TestServerAddress(), mainFile, {}, admin.user, admin.password + QStringLiteral("x")};

    // Refused in the window, with the reason, and nothing made or remembered.
    RecordingMessages messages;
    // The window is filled through its own boxes as a user would fill it. RecordingMessages
    // captures the message the window shows.
    DataChoiceWindow window;
    window.ShowServerPage();
    window.ServerBox()->setText(access.server);
    window.DatabaseBox()->setText(access.databasePath);
    window.UserBox()->setText(access.user);
    window.PasswordBox()->setText(access.password);
    window.ConnectServer();
    EXPECT_TRUE(messages.Last().text.startsWith(QStringLiteral("连接服务器失败："))) << messages.Last().text.toStdString();
    EXPECT_TRUE(window.Folder().isEmpty());
    // A refused connection leaves the window unaccepted, makes no folder and remembers nothing.
    EXPECT_EQ(window.result(), int(QDialog::Rejected));
    EXPECT_TRUE(DataFolders().isEmpty()) << DataFolders().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(DataChoice::ChoiceFile()));

    // A picture database that is not there is refused as well.
    access.password = admin.password;
    // Even with the right password, naming a picture database that does not exist refuses the
    // whole connection and makes no folder.
    access.picturePath = QDir(server.path()).filePath(QStringLiteral("没有.fdb"));
    EXPECT_FALSE(DataChoice::ConnectServer(access).Ok());
    EXPECT_TRUE(DataFolders().isEmpty());

    // Left empty, the picture path becomes 图片.fdb in the main database's folder on the server. For
    // example, a mainFile of <dir>/房产中介.fdb yields <dir>/图片.fdb.
    access.picturePath.clear();
    const DataChoice::Outcome connected = DataChoice::ConnectServer(access);
    ASSERT_TRUE(connected.Ok()) << connected.error.toStdString();
    EXPECT_EQ(DataChoice::RememberedFolder(), connected.folder);
    const StartupConfig config = StartupConfig::Read(connected.folder);
    // Both paths are stored in the server's form of the path, not as local file paths.
    EXPECT_EQ(config.databasePath, OnTestServer(mainFile));
    EXPECT_EQ(config.picturePath, OnTestServer(QDir(server.path()).filePath(QStringLiteral("图片.fdb"))));
    EXPECT_EQ(config.credentials.password, admin.password);
    const QString ini = QDir(connected.folder).filePath(QStringLiteral("配置.ini"));
    // The group and other read and write bits must all be clear, since this 配置.ini holds the
    // server password.
    EXPECT_EQ(QFileInfo(ini).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(PrivateFiles::OthersCanRead(ini));
    EXPECT_EQ(CountListings(connected.folder), 0);
}

TEST(DataChoiceServerTest, MissingBoxesAreNamedInOrder)
{
    // The checks run in the order server, database path, user, password, and only the first empty
    // box is named. A server made of one blank counts as empty. Once all boxes are filled, the
    // result is empty text.
    const struct { DataChoice::ServerAccess access; const char* says; } cases[] = {
        {{" ", "/a.fdb", {}, "U", "p"}, "请输入服务器地址！"},
        {{"h", "", {}, "U", "p"}, "请输入数据库路径！"},
        {{"h", "/a.fdb", {}, "", "p"}, "请输入用户名！"},
        {{"h", "/a.fdb", {}, "U", ""}, "请输入口令！"},
        {{"h", "/a.fdb", {}, "U", "p"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataChoice::CheckServerAccess(c.access), QString::fromUtf8(c.says));
    UserFolders user;
    // The host h could not be reached, yet the error concerns the .fdb ending, so a database file
    // with another ending is refused with this message of its own.
    const DataChoice::Outcome outcome = DataChoice::ConnectServer({"h", "/a.mdb", {}, "U", "p"});
    EXPECT_EQ(outcome.error, QStringLiteral("服务器上的数据库文件应以 .fdb 结尾。"));
}

TEST(DataChoiceWindowTest, EachChoiceClosesTheWindowWithAWorkingFolder)
{
    UserFolders user;
    RecordingMessages messages;
    FolderRequest request;
    request.target = user.Path(QStringLiteral("made-earlier"));
    QString error;
    ASSERT_TRUE(MakeProgramFolder(request, {}, &error)) << error.toStdString();
    // The chooser is a static hook that replaces the folder dialog so OpenExisting needs no user.
    // It must be reset afterwards, or later windows would keep using it.
    DataChoiceWindow::SetFolderChooser([&](QWidget*, const QString&) { return request.target; });

    const struct { const char* choice; std::function<void(DataChoiceWindow&)> click; QString folder; } cases[] = {
        {"新建公司数据", [](DataChoiceWindow& w) { w.NewCompany(); }, QStringLiteral("公司数据")},
        {"打开示例数据", [](DataChoiceWindow& w) { w.OpenDemo(); }, QStringLiteral("示例数据")},
        {"打开已有文件夹", [](DataChoiceWindow& w) { w.OpenExisting(); }, request.target},
    };
    // Each case gets a fresh window, and each choice must close it as Accepted.
    for (const auto& c : cases) {
        DataChoiceWindow window;
        c.click(window);
        // QDir::filePath returns an absolute argument unchanged. request.target therefore stays
        // itself, while the two plain names are placed under the data root.
        const QString expected = QDir(DataChoice::DataRoot()).filePath(c.folder);
        EXPECT_EQ(window.result(), int(QDialog::Accepted)) << c.choice;
        EXPECT_EQ(window.Folder(), expected) << c.choice;
        EXPECT_EQ(DataChoice::RememberedFolder(), expected) << c.choice;
    }
    DataChoiceWindow::SetFolderChooser({});
    // No successful choice may show a message.
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();

    // A folder that is not one is refused in a message, and the window stays open.
    DataChoiceWindow::SetFolderChooser([&](QWidget*, const QString&) { return user.Path(QStringLiteral("config")); });
    DataChoiceWindow window;
    window.OpenExisting();
    // The hook is reset at once so nothing after this line uses it.
    DataChoiceWindow::SetFolderChooser({});
    EXPECT_TRUE(window.Folder().isEmpty());
    EXPECT_TRUE(messages.Last().text.contains(QStringLiteral("配置.ini"))) << messages.Last().text.toStdString();
    // A refusal keeps the last successful choice remembered.
    EXPECT_EQ(DataChoice::RememberedFolder(), request.target);
}

TEST(DataChoiceTest, SwitchingSaysWhenTheChoiceApplies)
{
    UserFolders user;
    const QString bare = user.Path(QStringLiteral("bare"));
    QDir().mkpath(bare);
    // With nothing that overrides the choice, the text ends by asking for a restart.
    EXPECT_TRUE(DataChoice::SwitchedText("/x", {"qm58"}, bare).endsWith(QStringLiteral("重新启动程序，使用新的数据。")));
    // A --dir argument outranks the remembered choice, so the text must mention it.
    EXPECT_TRUE(DataChoice::SwitchedText("/x", {"qm58", "--dir", "/y"}, bare).contains(QStringLiteral("--dir")));
    QFile ini(QDir(bare).filePath(QStringLiteral("配置.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    // A 配置.ini beside the program also outranks the choice, matching StartFolder's order.
    EXPECT_TRUE(DataChoice::SwitchedText("/x", {"qm58"}, bare).contains(QStringLiteral("配置.ini 优先")));
}

} // namespace
