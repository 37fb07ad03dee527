// qm58-newfolder: makes a new program folder with its ini files, an empty export folder and
// a main and a picture database of either kind, optionally filled with a sample agency.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "BackupCommands.h"
#include "DemoAgency.h"
#include "FolderSeed.h"
#include "ServerUserCommands.h"
#include "core/PrivateFiles.h"
#include "db/DatabaseCreator.h"
#include "db/ServerUsers.h"

namespace {

void Say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

int Fail(const QString& text)
{
    Say(QStringLiteral("qm58-newfolder: ") + text);
    return 1;
}

// A working folder is "." + target name + ".making-" + six random letters or digits (the
// pattern given to QTemporaryDir below), beside the target.
QString WorkPattern(const QString& name)
{
    return QStringLiteral(".%1.making-XXXXXX").arg(name);
}

// Inside a working folder while its run goes on: the run holds an exclusive lock on it, which
// the system releases when the run ends in any way, a kill included.
const QString kWorkLock = QStringLiteral(".running");

// Holds the lock of a working folder for as long as the run goes on.
class WorkLock
{
public:
    bool Take(const QString& dir)
    {
        path_ = QDir(dir).filePath(kWorkLock);
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    // Removes the lock file (still holding the lock) before the folder is renamed into place.
    void Drop() { ::unlink(QFile::encodeName(path_).constData()); }
    ~WorkLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    QString path_;
    int fd_ = -1;
};

// Whether a run still works in `dir`: its lock is held. A folder without the lock file is taken
// as abandoned once it has not changed for a minute (a run makes the file right after the
// folder, and its last step removes it just before renaming the folder away).
bool InUse(const QString& dir)
{
    const QString lock = QDir(dir).filePath(kWorkLock);
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QFileInfo(dir).lastModified().secsTo(QDateTime::currentDateTime()) < 60;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Removes the working folders that earlier runs for the same target left when they were killed.
void RemoveLeftovers(const QString& parent, const QString& name)
{
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(QStringLiteral(".%1.making-").arg(name))
                                 + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QStringList entries = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& entry : entries) {
        if (!own.match(entry).hasMatch())
            continue;
        const QString path = QDir(parent).filePath(entry);
        if (InUse(path))
            continue;
        if (QDir(path).removeRecursively())
            Say(QStringLiteral("已删除上次中断的运行留下的临时文件夹 %1").arg(path));
        else
            Say(QStringLiteral("无法删除上次中断的运行留下的临时文件夹 %1").arg(path));
    }
}

// Builds the whole folder in `dir` (a fresh temporary folder).
bool BuildFolder(const QString& dir, DbKind kind, const ServerCredentials& credentials, qint64 demo,
                 const QString& group, QString* error)
{
    if (!WriteConfigFiles(dir, kind, credentials, group, error))
        return false;
    if (!QDir(dir).mkdir(QStringLiteral("Excel文件"))) {
        *error = QStringLiteral("无法创建文件夹 Excel文件");
        return false;
    }
    const QString mainPath = QDir(dir).filePath(MainDatabaseName(kind));
    const QString picturePath = QDir(dir).filePath(PictureDatabaseName(kind));
    Say(QStringLiteral("创建数据库 %1").arg(MainDatabaseName(kind)));
    if (!CreateDatabase(mainPath, SchemaPart::Main, credentials, error))
        return false;
    Say(QStringLiteral("创建图片数据库 %1").arg(PictureDatabaseName(kind)));
    if (!CreateDatabase(picturePath, SchemaPart::Pictures, credentials, error))
        return false;

    // A large load into Firebird would otherwise flush every page it writes.
    const bool fast = kind == DbKind::Fdb && demo > 0;
    if (fast && (!SetForcedWrites(mainPath, credentials, false, error) ||
                 !SetForcedWrites(picturePath, credentials, false, error)))
        return false;
    try {
        SeedDb main(mainPath, credentials);
        SeedDb pictures(picturePath, credentials);
        main.begin();
        pictures.begin();
        SeedDefaults(main);
        if (demo > 0) {
            QElapsedTimer timer;
            timer.start();
            Say(QStringLiteral("生成示例数据：%1 条房源").arg(demo));
            const DemoCounts made = FillDemo(main, pictures, demo, QDateTime::currentDateTime(), Say);
            Say(QStringLiteral("楼盘 %1，房东 %2，房源 %3，客户 %4，租售 %5，预留预售 %6，看房 %7，跟进 %8，日志 %9，图片 %10")
                    .arg(made.buildings).arg(made.landlords).arg(made.listings).arg(made.customers)
                    .arg(made.deals).arg(made.holds).arg(made.viewings).arg(made.followUps).arg(made.logs)
                    .arg(made.pictures));
            Say(QStringLiteral("提交事务…"));
            main.commit();
            pictures.commit();
            Say(QStringLiteral("用时 %1 秒").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
        } else {
            main.commit();
            pictures.commit();
        }
        main.close();
        pictures.close();
    } catch (const SeedError& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
    if (fast && (!SetForcedWrites(mainPath, credentials, true, error) ||
                 !SetForcedWrites(picturePath, credentials, true, error)))
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Without TZ the C library re-reads the zone file for every local-time conversion, and a
    // large sample agency makes millions of them.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qm58-newfolder"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("创建新的程序文件夹（配置文件、数据库、Excel文件）。"));
    parser.addHelpOption();
    const QCommandLineOption kindOption(QStringLiteral("kind"), QStringLiteral("数据库类型：mdb（默认）或 fdb。"),
                                        QStringLiteral("mdb|fdb"), QStringLiteral("mdb"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("加入约 N 条房源的示例数据。"),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption passwordOption(
        QStringLiteral("server-password"),
        QStringLiteral("数据库服务器 SYSDBA 的口令：在服务器上为本公司创建自己的数据库用户（口令随机生成），"
                       "由它拥有两个数据库，配置.ini 中只写入这个用户及其口令。SYSDBA 的口令不保存。"),
        QStringLiteral("PW"));
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("数据库服务器（host 或 host/port），默认 localhost。"),
                                          QStringLiteral("ADDR"), QStringLiteral("localhost"));
    const QCommandLineOption groupOption(
        QStringLiteral("group"),
        QStringLiteral("与本机用户组 GROUP 共用文件夹（组内用户可读写）；默认只有本人可读写。"),
        QStringLiteral("GROUP"));
    const QCommandLineOption ownUserOption(
        QStringLiteral("own-user"),
        QStringLiteral("把 DIR 中以 SYSDBA 连接的服务器数据库改为本公司自己的数据库用户所有（需 --server-password，在服务器上运行）。"));
    const QCommandLineOption backupOption(QStringLiteral("backup"), QStringLiteral("立即备份 DIR 的数据库并轮换旧备份。"));
    const QCommandLineOption listOption(QStringLiteral("list-backups"), QStringLiteral("列出 DIR 的备份。"));
    const QCommandLineOption restoreOption(QStringLiteral("restore"),
                                           QStringLiteral("把备份 COPY（文件夹或名称）恢复到程序文件夹 DIR。"),
                                           QStringLiteral("COPY"));
    parser.addOption(kindOption);
    parser.addOption(demoOption);
    parser.addOption(passwordOption);
    parser.addOption(backupOption);
    parser.addOption(listOption);
    parser.addOption(restoreOption);
    parser.addOption(serverOption);
    parser.addOption(groupOption);
    parser.addOption(ownUserOption);
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("要创建的文件夹。"));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    // What this tool writes into an existing folder is as private as the folder's own files.
    if (positional.size() == 1 && !QFileInfo::exists(positional.front() + QStringLiteral("/配置.ini")))
        PrivateFiles::Apply(parser.value(groupOption));
    else if (positional.size() == 1)
        PrivateFiles::Apply(PrivateFiles::GroupOf(positional.front()));
    ServerCredentials admin;
    if (parser.isSet(passwordOption))
        admin.password = parser.value(passwordOption);
    if (positional.size() == 1 && parser.isSet(ownUserOption)) {
        if (!parser.isSet(passwordOption))
            return Fail(QStringLiteral("--own-user 需要 --server-password（服务器 SYSDBA 的口令）。"));
        return MoveToOwnUser(QDir::current().absoluteFilePath(positional.front()), parser.value(serverOption), admin);
    }
    if (positional.size() == 1 && parser.isSet(backupOption))
        return BackupNow(QDir::current().absoluteFilePath(positional.front()));
    if (positional.size() == 1 && parser.isSet(listOption))
        return ListCopies(QDir::current().absoluteFilePath(positional.front()));
    if (positional.size() == 1 && parser.isSet(restoreOption))
        return RestoreCopy(parser.value(restoreOption), QDir::current().absoluteFilePath(positional.front()));
    if (positional.size() != 1)
        return Fail(QStringLiteral("请给出一个目标文件夹。用法：qm58-newfolder [--kind mdb|fdb] [--demo N] "
                                   "[--server-password PW [--server ADDR]] [--group GROUP] DIR | --own-user --server-password PW DIR | --backup DIR | --list-backups DIR | --restore COPY DIR"));
    const QString kindText = parser.value(kindOption).toLower();
    DbKind kind = DbKind::None;
    if (kindText == QLatin1String("mdb"))
        kind = DbKind::Mdb;
    else if (kindText == QLatin1String("fdb"))
        kind = DbKind::Fdb;
    else
        return Fail(QStringLiteral("未知的数据库类型“%1”：应为 mdb 或 fdb。").arg(parser.value(kindOption)));
    bool demoOk = false;
    const qint64 demo = parser.value(demoOption).toLongLong(&demoOk);
    if (!demoOk || demo < 0)
        return Fail(QStringLiteral("--demo 需要一个不小于 0 的整数，而不是“%1”。").arg(parser.value(demoOption)));
    const QString group = parser.value(groupOption);

    const QFileInfo target(QDir::current().absoluteFilePath(positional.front()));
    const QString targetPath = QDir::cleanPath(target.absoluteFilePath());
    bool replaceEmptyDir = false;
    if (target.exists() || target.isSymLink()) {
        if (!target.isDir())
            return Fail(QStringLiteral("“%1”已存在且不是文件夹。").arg(targetPath));
        if (!QDir(targetPath).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return Fail(QStringLiteral("文件夹“%1”已存在且不为空。").arg(targetPath));
        replaceEmptyDir = true;
    }
    const QFileInfo parent(QFileInfo(targetPath).absolutePath());
    if (!parent.isDir())
        return Fail(QStringLiteral("上级文件夹“%1”不存在。").arg(parent.absoluteFilePath()));
    if (!parent.isWritable())
        return Fail(QStringLiteral("上级文件夹“%1”不可写。").arg(parent.absoluteFilePath()));

    // Everything is made in a hidden sibling and renamed into place at the end, so a failure
    // or an interruption never leaves a half-made folder under the target name. A run that was
    // killed leaves its sibling behind: the next run for the same target removes it.
    const QString name = QFileInfo(targetPath).fileName();
    RemoveLeftovers(parent.absoluteFilePath(), name);
    QTemporaryDir work(QDir(parent.absoluteFilePath()).filePath(WorkPattern(name)));
    if (!work.isValid())
        return Fail(QStringLiteral("无法在“%1”中创建临时文件夹：%2").arg(parent.absoluteFilePath(), work.errorString()));
    WorkLock lock;
    if (!lock.Take(work.path()))
        return Fail(QStringLiteral("无法锁定临时文件夹“%1”。").arg(work.path()));

    QString error;
    if (!group.isEmpty() && !PrivateFiles::ShareFolderWithGroup(work.path(), group, &error))
        return Fail(error);
    // A server database belongs to a user of the agency's own, made here with SYSDBA's password,
    // which is not kept: the workstations connect as that user.
    ServerCredentials credentials;
    const bool ownUser = kind == DbKind::Fdb && parser.isSet(passwordOption);
    if (ownUser && !MakeAgencyUser(parser.value(serverOption), admin, &credentials, &error))
        return Fail(error);
    if (!BuildFolder(work.path(), kind, credentials, demo, group, &error)) {
        if (ownUser)
            DropServerUser(parser.value(serverOption), admin, credentials.user);
        return Fail(error);
    }
    // Firebird makes its files readable and writable by the group whatever the umask, SQLite
    // readable by the group when one shares the folder: each gets the modes of the folder.
    const QFileInfoList entries = QDir(work.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries)
        PrivateFiles::Restrict(entry.absoluteFilePath(), group);
    if (replaceEmptyDir && !QDir().rmdir(targetPath))
        return Fail(QStringLiteral("无法替换空文件夹“%1”。").arg(targetPath));
    lock.Drop();
    if (!QDir().rename(work.path(), targetPath))
        return Fail(QStringLiteral("无法把临时文件夹改名为“%1”。").arg(targetPath));
    work.setAutoRemove(false);
    Say(QStringLiteral("已创建 %1").arg(targetPath));
    if (ownUser)
        Say(QStringLiteral("数据库用户：%1（口令已写入 配置.ini）").arg(credentials.user));
    return 0;
}
