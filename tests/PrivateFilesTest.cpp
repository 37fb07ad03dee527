// Who can read the agency's files: folders made by the folder tool, backups, restores and
// exports are their owner's alone (or a named group's) under the usual umask 022; the warning
// about a readable server password; and the agency's own database user on a server.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DbTestFixture.h"
#include "admin/FolderBackup.h"
#include "admin/OperatorSession.h"
#include "admin/Operators.h"
#include "core/IniFile.h"
#include "core/PrivateFiles.h"
#include "core/ProgramFolder.h"
#include "db/Backup.h"
#include "db/DatabaseCheck.h"
#include "db/DatabaseCreator.h"
#include "db/ListIndexes.h"
#include "db/ServerUsers.h"
#include "db/StartupConfig.h"
#include "grid/ExportList.h"
#include "records/buildings/BuildingStore.h"

namespace {

// The umask of a usual login shell while a test runs; the test's own umask afterwards.
class UsualUmask {
public:
    UsualUmask() : saved_(::umask(022)) {}
    ~UsualUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(-1);
}

// "path 0644" for every file and folder under `root` (itself included) whose mode lets more than
// `allowed` read, write or enter it.
QStringList TooOpen(const QString& root, mode_t allowed)
{
    QStringList open;
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        const mode_t mode = ModeOf(path) & 0777;
        if ((mode & ~allowed) != 0)
            open << QStringLiteral("%1 %2").arg(path).arg(mode, 4, 8, QLatin1Char('0'));
    }
    return open;
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun RunTool(const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(QM58_NEWFOLDER), arguments);
    ToolRun run;
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished();
        run.output = QStringLiteral("timed out");
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = QString::fromUtf8(tool.readAll());
    return run;
}

QString KindArg(DbKind kind)
{
    return kind == DbKind::Mdb ? QStringLiteral("mdb") : QStringLiteral("fdb");
}

QString RootGroupName()
{
    const struct group* g = ::getgrgid(::getgid());
    return g ? QString::fromLocal8Bit(g->gr_name) : QString();
}

class PrivateFilesTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent_.isValid());
        previousFolder_ = ProgramFolder::Path();
    }
    void TearDown() override
    {
        ProgramFolder::Set(previousFolder_);
        SharedDb().connection.Close();
    }
    // A new folder made by the tool under the usual umask; empty on failure.
    QString makeFolder(const QStringList& extra = {})
    {
        const QString folder = parent_.filePath(QStringLiteral("agency"));
        UsualUmask usual;
        const ToolRun run = RunTool(QStringList{QStringLiteral("--kind"), KindArg(GetParam())} + extra
                                    + QStringList{folder});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.exitCode == 0 ? folder : QString();
    }

    QTemporaryDir parent_;
    QString previousFolder_;
};

} // namespace

// The folder tool, then what the program writes into the folder: a backup, a restore (also over
// a database an older version left readable by all) and an export, each under umask 022 and
// after the program's own start-up setting of modes.
TEST_P(PrivateFilesTest, EverythingMadeForTheAgencyIsItsOwnersAlone)
{
    const QString folder = makeFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(QDir(folder).filePath(QStringLiteral("配置.ini"))), 0600u);
    EXPECT_EQ(TooOpen(folder, 0700).join(QLatin1Char('\n')).toStdString(), "");

    const StartupConfig config = StartupConfig::Read(folder);
    // An older version's database: readable by everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(config.databasePath).constData(), 0644), 0);

    UsualUmask usual;
    PrivateFiles::Apply(PrivateFiles::GroupOf(folder));   // as the program does at start
    const BackupResult backup = BackupProgramFolder(folder, QDateTime::currentDateTime());
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    EXPECT_EQ(TooOpen(BackupFolderOf(folder), 0700).join(QLatin1Char('\n')).toStdString(), "");

    const BackupResult restored = RestoreBackup(backup.dir, folder);
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(ModeOf(config.databasePath) & 0777, 0600u);
    EXPECT_EQ(ModeOf(config.databasePath + QStringLiteral(".before-restore")) & 0777, 0600u);
    EXPECT_EQ(TooOpen(folder, 0700).join(QLatin1Char('\n')).toStdString(), "");

    ProgramFolder::Set(folder);
    QDir(folder).rmdir(QStringLiteral("Excel文件"));   // made again by the export
    ASSERT_TRUE(ConnectSharedDb(config.databasePath, config.picturePath, config.credentials))
        << SharedDb().connection.LastError().toStdString();
    const ExportResult exported = ExportList(SharedDb().connection, QStringLiteral("SELECT czy_id, czy_name FROM czy"),
                                             QStringLiteral("工号,姓名"), QStringLiteral("操作员.xls"));
    ASSERT_TRUE(exported.Written()) << exported.message.toStdString();
    EXPECT_EQ(ModeOf(ExportFolder()), 0700u);
    EXPECT_EQ(ModeOf(ExportFilePath(QStringLiteral("操作员.xls"))), 0600u);
}

// A folder shared by the accounts of one group: the group reads and writes everything, files
// made later take the group, nobody else reads anything.
TEST_P(PrivateFilesTest, AFolderSharedWithAGroupIsTheGroupsAndNoOneElses)
{
    const QString group = RootGroupName();
    ASSERT_FALSE(group.isEmpty());
    const QString folder = makeFolder({QStringLiteral("--group"), group});
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(PrivateFiles::GroupOf(folder), group);
    EXPECT_EQ(ModeOf(folder), 02770u);
    const StartupConfig config = StartupConfig::Read(folder);
    EXPECT_EQ(ModeOf(config.databasePath) & 0777, 0660u);
    EXPECT_EQ(TooOpen(folder, 0770).join(QLatin1Char('\n')).toStdString(), "");

    UsualUmask usual;
    PrivateFiles::Apply(PrivateFiles::GroupOf(folder));
    const BackupResult backup = BackupProgramFolder(folder, QDateTime::currentDateTime());
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    EXPECT_EQ(TooOpen(BackupFolderOf(folder), 0770).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_FALSE(PrivateFiles::OthersCanRead(QDir(folder).filePath(QStringLiteral("配置.ini")), group));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, PrivateFilesTest, ::testing::Values(DbKind::Mdb, DbKind::Fdb),
                         [](const auto& info) { return KindArg(info.param).toStdString(); });

// When start-up warns of a readable server password, and that correcting the mode ends it.
TEST(ConfigExposure, WarnsOnlyOfAServerPasswordOthersCanRead)
{
    struct Case {
        const char* name;
        const char* database;
        const char* password;
        const char* group;
        mode_t mode;
        bool warned;
    } cases[] = {
        {"password, readable by all", "srv:/a/房产中介.fdb", "secret", "", 0644, true},
        {"password, readable by the group", "房产中介.FDB", "secret", "", 0640, true},
        {"password, owner only", "srv:/a/房产中介.fdb", "secret", "", 0600, false},
        {"no password, readable by all", "srv:/a/房产中介.fdb", "", "", 0644, false},
        {"desktop kind, readable by all", "房产中介.mdb", "gondolier", "", 0644, false},
        {"shared group reads", "srv:/a/房产中介.fdb", "secret", "agents", 0660, false},
        {"shared group, others read too", "srv:/a/房产中介.fdb", "secret", "agents", 0664, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("配置.ini"));
        IniFile ini;
        ini.load(path);
        ini.setValue(QStringLiteral("配置"), QStringLiteral("数据库路径"), QString::fromUtf8(c.database));
        ini.setValue(QStringLiteral("配置"), QStringLiteral("服务器口令"), QString::fromUtf8(c.password));
        ini.setValue(QStringLiteral("配置"), QStringLiteral("共享组"), QString::fromUtf8(c.group));
        ASSERT_TRUE(ini.save());
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        const QString warning = PrivateFiles::ConfigExposureWarning(dir.path());
        EXPECT_EQ(!warning.isEmpty(), c.warned) << warning.toStdString();
        if (!c.warned)
            continue;
        EXPECT_TRUE(warning.contains(path));
        EXPECT_FALSE(warning.contains(QStringLiteral("secret")));
        ASSERT_TRUE(PrivateFiles::Restrict(path, QString::fromUtf8(c.group)));
        EXPECT_TRUE(PrivateFiles::ConfigExposureWarning(dir.path()).isEmpty());
        EXPECT_EQ(ModeOf(path), *c.group ? 0660u : 0600u);
    }
}

// ---- the agency's own user on the test server ---------------------------------------------

namespace {

// A query run as `credentials` on a database of the test server: "" when it ran, else the
// engine's refusal.
QString RunAs(const ServerCredentials& credentials, const QString& file, const QString& sql, int* first = nullptr)
{
    const QString name = QStringLiteral("qm58-as-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(OnTestServer(file));
        db.setUserName(credentials.user);
        db.setPassword(credentials.password);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(sql))
                error = query.lastError().text();
            else if (first && query.next())
                *first = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

class AgencyUserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (TestServerAddress().isEmpty())
            GTEST_SKIP() << NoTestServerText();
        ASSERT_TRUE(parent_.isValid());
        folder_ = parent_.filePath(QStringLiteral("agency"));
    }
    void TearDown() override
    {
        SharedDb().connection.Close();
        Session().Clear();
    }
    StartupConfig config() const { return StartupConfig::Read(folder_); }
    // Every file of the folder, read whole, holds no copy of `secret`.
    void expectNowhere(const QString& secret)
    {
        QDirIterator it(folder_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << file.fileName().toStdString();
        }
    }
    // Opens the folder's databases through the server as its 配置.ini says, and does what the
    // program does with them: checks, index upkeep (DDL), login, an add with its log row.
    void expectTheProgramWorks()
    {
        const StartupConfig c = config();
        const QString main = OnTestServer(c.databasePath);
        const QString pictures = OnTestServer(c.picturePath);
        ASSERT_TRUE(ConnectSharedDb(main, pictures, c.credentials)) << SharedDb().connection.LastError().toStdString();
        EXPECT_EQ(ProgramDatabaseProblem(SharedDb().connection, SchemaPart::Main), QString());
        EnsureListIndexes(SharedDb().connection);
        const LoginOutcome login = Login(QStringLiteral("1001"), QStringLiteral("123"));
        ASSERT_TRUE(login.ok) << login.message.toStdString();
        BuildingRecord building;
        building.name = QStringLiteral("阳光花园");
        building.address = QStringLiteral("人民路1号");
        const RecordOutcome added = AddBuilding(building, false);
        EXPECT_TRUE(added.Done()) << added.message.toStdString();
        QString error;
        EXPECT_EQ(QueryHasRow(QStringLiteral("SELECT log_name FROM log"), &error), std::optional<bool>(true))
            << error.toStdString();
        SharedDb().connection.Close();
        EXPECT_EQ(RunAs(c.credentials, c.picturePath, QStringLiteral("SELECT COUNT(*) FROM fyimg")), QString());
    }

    QTemporaryDir parent_;
    QString folder_;
};

} // namespace

// A new server folder: its own user, owner of both databases, stored instead of SYSDBA; the user
// does all the program does and cannot read another agency's database or the server's users.
TEST_F(AgencyUserTest, ANewServerFolderConnectsAsAUserOfItsOwn)
{
    const ServerCredentials admin = TestServerCredentials();
    const ToolRun run = RunTool({QStringLiteral("--kind"), QStringLiteral("fdb"), QStringLiteral("--server-password"),
                                 admin.password, QStringLiteral("--server"), TestServerAddress(), folder_});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(admin.password));
    const ServerCredentials agency = config().credentials;
    EXPECT_TRUE(agency.user.startsWith(QStringLiteral("QM58_"))) << agency.user.toStdString();
    EXPECT_GE(agency.password.size(), 20);
    expectNowhere(admin.password);
    expectTheProgramWorks();

    int owners = 0;
    EXPECT_EQ(RunAs(agency, config().databasePath,
                    QStringLiteral("SELECT COUNT(*) FROM MON$DATABASE WHERE MON$OWNER = CURRENT_USER"), &owners),
              QString());
    EXPECT_EQ(owners, 1);

    // Another database on the same server, SYSDBA's.
    const QString other = parent_.filePath(QStringLiteral("other.fdb"));
    QString error;
    ASSERT_TRUE(CreateDatabase(OnTestServer(other), SchemaPart::Main, admin, &error)) << error.toStdString();
    EXPECT_NE(RunAs(agency, other, QStringLiteral("SELECT COUNT(*) FROM czy")), QString());
    int admins = -1;
    const QString users = RunAs(agency, config().databasePath,
                                QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = 'SYSDBA'"), &admins);
    EXPECT_TRUE(!users.isEmpty() || admins == 0) << users.toStdString();
}

TEST_F(AgencyUserTest, AWrongAdministratorPasswordMakesNothing)
{
    const ToolRun run = RunTool({QStringLiteral("--kind"), QStringLiteral("fdb"), QStringLiteral("--server-password"),
                                 QStringLiteral("wrong-password"), QStringLiteral("--server"), TestServerAddress(), folder_});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("无法在服务器"))) << run.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder_));
    EXPECT_EQ(QDir(parent_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A folder that reaches its server databases as SYSDBA moves to a user of its own: the records
// stay, the workstations' 配置.ini holds the new user, SYSDBA's password is gone from it.
TEST_F(AgencyUserTest, AFolderOnSysdbaMovesToAUserOfItsOwn)
{
    const ServerCredentials admin = TestServerCredentials();
    const ToolRun made = RunTool({QStringLiteral("--kind"), QStringLiteral("fdb"), folder_});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    {
        const StartupConfig before = config();
        IniFile ini;
        ini.load(QDir(folder_).filePath(QStringLiteral("配置.ini")));
        ini.setValue(QStringLiteral("配置"), QStringLiteral("数据库路径"), OnTestServer(before.databasePath));
        ini.setValue(QStringLiteral("配置"), QStringLiteral("图片数据库路径"), OnTestServer(before.picturePath));
        ini.setValue(QStringLiteral("配置"), QStringLiteral("服务器用户"), QStringLiteral("SYSDBA"));
        ini.setValue(QStringLiteral("配置"), QStringLiteral("服务器口令"), admin.password);
        ASSERT_TRUE(ini.save());
        ASSERT_TRUE(ConnectSharedDb(OnTestServer(before.databasePath), OnTestServer(before.picturePath), admin));
        ASSERT_TRUE(Login(QStringLiteral("1001"), QStringLiteral("123")).ok);
        BuildingRecord building;
        building.name = QStringLiteral("旧楼盘");
        building.address = QStringLiteral("旧路1号");
        ASSERT_TRUE(AddBuilding(building, false).Done());
        SharedDb().connection.Close();
    }

    const ToolRun moved = RunTool({QStringLiteral("--own-user"), QStringLiteral("--server-password"), admin.password,
                                   QStringLiteral("--server"), TestServerAddress(), folder_});
    ASSERT_EQ(moved.exitCode, 0) << moved.output.toStdString();
    const StartupConfig after = config();
    EXPECT_TRUE(after.credentials.user.startsWith(QStringLiteral("QM58_")));
    QFile ini(QDir(folder_).filePath(QStringLiteral("配置.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains(admin.password.toUtf8()));

    const ServerPath main = SplitServerPath(after.databasePath);
    int kept = 0;
    EXPECT_EQ(RunAs(after.credentials, main.file, QStringLiteral("SELECT COUNT(*) FROM lpxx WHERE lp_name = '旧楼盘'"),
                    &kept), QString());
    EXPECT_EQ(kept, 1);
    int owners = 0;
    EXPECT_EQ(RunAs(after.credentials, main.file,
                    QStringLiteral("SELECT COUNT(*) FROM MON$DATABASE WHERE MON$OWNER = CURRENT_USER"), &owners),
              QString());
    EXPECT_EQ(owners, 1);

    // The folder now works as any folder of its own user does.
    IniFile local;
    local.load(QDir(folder_).filePath(QStringLiteral("配置.ini")));
    local.setValue(QStringLiteral("配置"), QStringLiteral("数据库路径"), main.file);
    local.setValue(QStringLiteral("配置"), QStringLiteral("图片数据库路径"), SplitServerPath(after.picturePath).file);
    ASSERT_TRUE(local.save());
    expectTheProgramWorks();

    // Moving once more is refused: the folder has its own user already.
    const ToolRun again = RunTool({QStringLiteral("--own-user"), QStringLiteral("--server-password"), admin.password,
                                   QStringLiteral("--server"), TestServerAddress(), folder_});
    EXPECT_EQ(again.exitCode, 1);
}
