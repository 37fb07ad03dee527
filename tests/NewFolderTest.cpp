// The folder tool, run as an operator runs it: a new program folder of either kind, with and
// without the sample agency, and the targets it must refuse.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

#include "DbTestFixture.h"
#include "RawDb.h"
#include "admin/PasswordDigest.h"
#include "admin/PermissionNames.h"
#include "core/GbkText.h"

namespace {

// Outcome of one tool run. exitCode stays -1 when the run timed out or did not exit normally, so
// any assertion expecting 0 fails in both cases.
struct ToolRun {
    int exitCode = -1;
    QString errorOutput;
};

// Starts the program named by QM58_NEWFOLDER with the given arguments and waits up to 120 seconds
// for it. On timeout it kills the process, waits again, and returns "timed out" as the error text,
// so the failing assertion shows why.
ToolRun RunTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(QM58_NEWFOLDER), arguments);
    ToolRun run;
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        // Waiting after kill lets the process be reaped before the QProcess is destroyed.
        tool.waitForFinished();
        run.errorOutput = QStringLiteral("timed out");
        return run;
    }
    // A crash reports -1 instead of whatever exitCode() holds, so it can never pass as success.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.errorOutput = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// The extension also serves as the --kind argument. Any kind other than Mdb gives "fdb".
QString Ext(DbKind kind)
{
    return kind == DbKind::Mdb ? QStringLiteral("mdb") : QStringLiteral("fdb");
}

// Gives an empty array when the file cannot be opened, so the content checks that follow fail
// instead of aborting.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parameterised over DbKind. Each test gets its own temporary parent folder, which is removed when
// the fixture ends.
class NewFolderTest : public ::testing::TestWithParam<DbKind> {
protected:
    // Without a valid temporary folder, every target path built from parent_ would be meaningless.
    void SetUp() override { ASSERT_TRUE(parent_.isValid()); }
    QString kindArg() const { return Ext(GetParam()); }
    bool isMdb() const { return GetParam() == DbKind::Mdb; }
    // Entries of the parent folder: a failed or finished run leaves no temporary sibling.
    QStringList parentEntries() const
    {
        // Hidden entries are listed too, so a dot-named working folder left behind by the tool
        // would show up here.
        return QDir(parent_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Parent in which each test makes its targets. It is deleted with the fixture, so runs never
    // see each other's folders.
    QTemporaryDir parent_;
};

} // namespace

// A fresh target that does not exist yet, made without --demo. The tool must create it and fill it
// with the configuration, both databases and one administrator.
TEST_P(NewFolderTest, MakesAFolderWithAnAdministratorHoldingEveryPermission)
{
    const QString target = parent_.filePath(QStringLiteral("新中介"));
    const ToolRun run = RunTool({QStringLiteral("--kind"), kindArg(), target});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    // Exactly one entry in the parent proves the tool left no working folder beside the result.
    EXPECT_EQ(parentEntries(), QStringList{QStringLiteral("新中介")});

    const QDir dir(target);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Excel文件"))).isDir());
    const QString mainPath = dir.filePath(QStringLiteral("房产中介.") + kindArg());
    const QString picturePath = dir.filePath(QStringLiteral("图片.") + kindArg());
    ASSERT_TRUE(QFile::exists(mainPath));
    ASSERT_TRUE(QFile::exists(picturePath));

    // New ini files are GBK with CRLF line ends and name the databases relative to the folder.
    const QByteArray config = ReadFile(dir.filePath(QStringLiteral("配置.ini")));
    EXPECT_TRUE(config.startsWith(ToGbk(QStringLiteral("[配置]\r\n"))));
    // Each setting must end in CRLF, or be the last line without one. For example "数据库路径=房产中介.fdb"
    // for the fdb kind.
    for (const QString& line : {QStringLiteral("数据库路径=房产中介.") + kindArg(),
                                QStringLiteral("图片数据库路径=图片.") + kindArg(),
                                QStringLiteral("服务器用户=SYSDBA"), QStringLiteral("服务器口令=gondolier"),
                                QStringLiteral("新操作员初始口令=123")})
        EXPECT_TRUE(config.contains(ToGbk(line + QStringLiteral("\r\n"))) ||
                    config.endsWith(ToGbk(line)))
            << line.toStdString();
    const QByteArray other = ReadFile(dir.filePath(QStringLiteral("其它配置.ini")));
    for (const QString& line : {QStringLiteral("[颜色配置]"), QStringLiteral("表格奇数行颜色=15204082"),
                                QStringLiteral("租售业绩出租颜色=57472"), QStringLiteral("[其它配置]"),
                                QStringLiteral("信息提示是否查看全部=假"), QStringLiteral("贷款计算器年利率=4.70"),
                                QStringLiteral("默认看房费=50")})
        EXPECT_TRUE(other.contains(ToGbk(line + QStringLiteral("\r\n")))) << line.toStdString();

    // Opens the made database directly, without the program's own database layer.
    RawDb db(mainPath);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    EXPECT_EQ(db.texts(QStringLiteral("SELECT czy_name FROM czy WHERE czy_id = '1001'")),
              QStringList{QStringLiteral("管理员")});
    EXPECT_EQ(db.texts(QStringLiteral("SELECT czy_password FROM czy WHERE czy_id = '1001'")),
              QStringList{PasswordDigest(QStringLiteral("123"))});
    // The administrator's locked permission rows, in lev_id order, must equal PermissionNames() in
    // order. The next line checks that the table holds no other rows, so no other operator has any
    // permission.
    EXPECT_EQ(db.texts(QStringLiteral("SELECT lev_name FROM czylevel WHERE czy_id = '1001' AND lev_lock = 1 ORDER BY lev_id")),
              PermissionNames());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM czylevel")).toInt(), kPermissionCount);
    // The number-prefix rows are checked as name/prefix/flag strings in lx_id order, so both the
    // content and the order of all five are fixed.
    EXPECT_EQ(db.texts(QStringLiteral("SELECT lx_name || '/' || lx_qzm || '/' || lx_sfgh FROM h_bhqz ORDER BY lx_id")),
              (QStringList{"楼盘/LP/0", "房源/FY/0", "房东/FD/0", "客户/KH/0", "合同/HT/0"}));
    EXPECT_EQ(db.value(QStringLiteral("SELECT pz_ckcs FROM config")).toInt(), 50);
    // Every lookup table is seeded with at least four entries.
    for (const char* table : {"h_ddlx", "h_ldlx", "h_zjlx", "h_hxjg", "h_xxly", "h_fwcx", "h_gwyt", "h_fwxz",
                              "h_zhdj", "h_zbhj", "h_snss", "h_zlfg", "h_zlmzq"})
        EXPECT_GE(db.value(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).toInt(), 4) << table;
    // The block type chosen from the number of floors must be among the entries.
    const QStringList blockTypes = db.texts(QStringLiteral("SELECT lx_name FROM h_ldlx"));
    // Each block type the program can pick from the number of floors must be present.
    for (const char* type : {"多层", "小高层", "高层"})
        EXPECT_TRUE(blockTypes.contains(QString::fromUtf8(type))) << type;
    // Without --demo, no listing is written.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM fyxx")).toInt(), 0);
}

// --demo 30 asks for sample data. The checks only need the kinds of rows to be present, not their
// exact numbers.
TEST_P(NewFolderTest, DemoHoldsEveryListingStatusAndSomethingToRemind)
{
    const QString target = parent_.filePath(QStringLiteral("demo"));
    const ToolRun run = RunTool({QStringLiteral("--kind"), kindArg(), QStringLiteral("--demo"), QStringLiteral("30"), target});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();

    RawDb db(QDir(target).filePath(QStringLiteral("房产中介.") + kindArg()));
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    // Both sides are sorted, so the set of statuses is compared regardless of the order DISTINCT
    // returns.
    QStringList statuses = db.texts(QStringLiteral("SELECT DISTINCT fy_zt FROM fyxx"));
    statuses.sort();
    QStringList expected = {"待租", "待售", "待租待售", "预留", "预售", "已租", "已售"};
    expected.sort();
    EXPECT_EQ(statuses, expected);

    // Every listing, deal, hold and viewing refers to rows that exist.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM fyxx a LEFT JOIN lpxx b ON a.lp_id = b.lp_id WHERE b.lp_id IS NULL")).toInt(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM fyxx a LEFT JOIN fdxx b ON a.fd_id = b.fd_id WHERE b.fd_id IS NULL")).toInt(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM zsxx a LEFT JOIN khxx b ON a.kh_id = b.kh_id WHERE b.kh_id IS NULL")).toInt(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM kfxx a LEFT JOIN fyxx b ON a.fy_id = b.fy_id WHERE b.fy_id IS NULL")).toInt(), 0);
    // Deals of both kinds, and each let or sold listing has its deal.
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM zsxx WHERE zs_zslx = '出租'")).toInt(), 0);
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM zsxx WHERE zs_zslx = '出售' AND zs_js = 1")).toInt(), 0);
    // Counts let or sold listings that have no deal row at all.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM fyxx WHERE fy_zt IN ('已租', '已售') AND "
                                      "fy_id NOT IN (SELECT fy_id FROM zsxx)")).toInt(), 0);

    // What the administrator's reminders and the start-up tidying look for, as of now.
    const QString now = isMdb() ? QStringLiteral("datetime('now','localtime')") : QStringLiteral("current_timestamp");
    const QString old = isMdb() ? QStringLiteral("datetime('now','localtime','-90 days')")
                                : QStringLiteral("dateadd(-90 day to current_timestamp)");
    // Follow-ups of 1001 that are still running, with a reminder set, and due by now.
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM fygjxx WHERE gj_gjzt = '执行中' AND gj_tx = 1 AND gj_czy = '1001' AND gj_zxrq <= ") + now).toInt(), 0);
    // Unfinished rentals of 1001 whose end date has already passed.
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM zsxx WHERE zs_zslx = '出租' AND zs_js = 0 AND zs_czy = '1001' AND zs_zldqrq <= ") + now).toInt(), 0);
    // For each hold kind, there must be holds still running both before and after now, so both
    // outcomes have rows to act on.
    for (const char* kind : {"预留", "预售"}) {
        EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM ldxx WHERE ld_zt = 0 AND ld_lx = '%1' AND ld_djylrq > ").arg(QString::fromUtf8(kind)) + now).toInt(), 0) << kind;
        EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM ldxx WHERE ld_zt = 0 AND ld_lx = '%1' AND ld_djylrq <= ").arg(QString::fromUtf8(kind)) + now).toInt(), 0) << kind;
    }
    // Log entries older than 90 days must exist for the start-up tidying to find.
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM log WHERE log_data < ") + old).toInt(), 0);
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM kfxx WHERE kf_kff <> '0'")).toInt(), 0);
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM czy")).toInt(), 1);

    RawDb pictures(QDir(target).filePath(QStringLiteral("图片.") + kindArg()));
    ASSERT_TRUE(pictures.isOpen()) << pictures.error().toStdString();
    // "BM" is the signature at the start of a BMP file.
    EXPECT_TRUE(pictures.value(QStringLiteral("SELECT img_main FROM fyimg")).toByteArray().startsWith("BM"));
}

// Each refused target must leave the file system as it was.
TEST_P(NewFolderTest, RefusesTargetsItMustNotTouch)
{
    // A folder that already holds something stays as it was.
    const QString busy = parent_.filePath(QStringLiteral("busy"));
    // The file is written in its own block, so it is closed before the tool runs.
    ASSERT_TRUE(QDir().mkpath(busy));
    {
        QFile f(QDir(busy).filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    ToolRun run = RunTool({QStringLiteral("--kind"), kindArg(), busy});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.errorOutput.trimmed().isEmpty());
    // The busy folder keeps its one file and gains nothing.
    EXPECT_EQ(QDir(busy).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("notes.txt")});

    // A parent folder that does not exist, a bad kind, a bad count.
    const QList<QStringList> refused = {
        {QStringLiteral("--kind"), kindArg(), parent_.filePath(QStringLiteral("missing/child"))},
        {QStringLiteral("--kind"), QStringLiteral("accdb"), parent_.filePath(QStringLiteral("x"))},
        {QStringLiteral("--kind"), kindArg(), QStringLiteral("--demo"), QStringLiteral("-3"), parent_.filePath(QStringLiteral("y"))},
    };
    // Every refusal must give a nonzero exit and a message on the error stream.
    for (const QStringList& args : refused) {
        run = RunTool(args);
        EXPECT_NE(run.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(run.errorOutput.trimmed().isEmpty());
    }
    // Only "busy" remains in the parent: the refused runs made neither x, y nor missing, and left
    // no working folders.
    EXPECT_EQ(parentEntries(), QStringList{QStringLiteral("busy")});

    // An empty folder may be used.
    const QString empty = parent_.filePath(QStringLiteral("empty"));
    // A folder that exists but is empty is accepted as a target.
    ASSERT_TRUE(QDir().mkpath(empty));
    run = RunTool({QStringLiteral("--kind"), kindArg(), empty});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(empty).filePath(QStringLiteral("配置.ini"))));
}

// Working folders are planted beside the target "agency" before one run. Only two of them may be
// removed.
TEST(NewFolderLeftovers, RemovesOnlyItsOwnAbandonedWorkingFolders)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    // Makes a folder holding an empty main database file and, when asked, an empty .running file.
    auto makeDir = [&](const QString& name, bool withLock) {
        const QString path = parent.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        QFile part(QDir(path).filePath(QStringLiteral("房产中介.mdb")));
        EXPECT_TRUE(part.open(QIODevice::WriteOnly));
        if (withLock) {
            QFile lock(QDir(path).filePath(QStringLiteral(".running")));
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        return path;
    };
    // Has a lock file that nobody holds, as a killed run leaves it.
    const QString killed = makeDir(QStringLiteral(".agency.making-Ab12Cd"), true);
    // Its lock is held during the run below, as a run still in progress holds it.
    const QString running = makeDir(QStringLiteral(".agency.making-Zz99Yy"), true);
    // Has no lock file and is aged two hours below.
    const QString oldWithoutLock = makeDir(QStringLiteral(".agency.making-Old123"), false);
    const QString newWithoutLock = makeDir(QStringLiteral(".agency.making-New123"), false);
    // Belongs to a different target name, so it must be kept.
    const QString otherTarget = makeDir(QStringLiteral(".agency2.making-Qw12Er"), true);
    // Must be kept even though it has a lock file that nobody holds.
    const QString notThePattern = makeDir(QStringLiteral(".agency.making-keep"), true);
    // A run that is still going holds the lock of its folder.
    const int held = ::open(QFile::encodeName(QDir(running).filePath(QStringLiteral(".running"))).constData(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // A folder without a lock that has not changed for hours was left by a run killed at once.
    const struct timeval hoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(oldWithoutLock).constData(), hoursAgo), 0);

    // With the target "agency", only working folders of that target are the tool's own.
    const ToolRun run = RunTool({QStringLiteral("--kind"), QStringLiteral("mdb"), parent.filePath(QStringLiteral("agency"))});
    ::close(held);
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    for (const QString& gone : {killed, oldWithoutLock}) {
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
        // Each removal is reported on the error stream with the full path.
        EXPECT_TRUE(run.errorOutput.contains(QStringLiteral("已删除上次中断的运行留下的临时文件夹 ") + gone))
            << run.errorOutput.toStdString();
    }
    for (const QString& kept : {running, newWithoutLock, otherTarget, notThePattern})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    // The run still made its target and removed its own .running when done.
    EXPECT_TRUE(QFileInfo::exists(parent.filePath(QStringLiteral("agency/配置.ini"))));
    EXPECT_FALSE(QFileInfo::exists(parent.filePath(QStringLiteral("agency/.running"))));
}

// Runs every NewFolderTest case once for each database kind.
QM58_BOTH_KINDS(NewFolderTest);
