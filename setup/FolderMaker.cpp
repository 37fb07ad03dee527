#include "setup/FolderMaker.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/PrivateFiles.h"
#include "db/DatabaseCreator.h"
#include "setup/DemoAgency.h"
#include "setup/FolderSeed.h"

namespace {

using Say = std::function<void(const QString&)>;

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
void RemoveLeftovers(const QString& parent, const QString& name, const Say& say)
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
            say(QStringLiteral("已删除上次中断的运行留下的临时文件夹 %1").arg(path));
        else
            say(QStringLiteral("无法删除上次中断的运行留下的临时文件夹 %1").arg(path));
    }
}

// Builds the whole folder in `dir` (a fresh temporary folder).
bool BuildFolder(const QString& dir, const FolderRequest& request, const Say& say, QString* error)
{
    const DbKind kind = request.kind;
    const bool ownDatabases = request.mainDatabase.isEmpty();
    if (!WriteConfigFiles(dir, kind, request.credentials, request.group, error, request.mainDatabase,
                          request.pictureDatabase))
        return false;
    if (!QDir(dir).mkdir(QStringLiteral("Excel文件"))) {
        *error = QStringLiteral("无法创建文件夹 Excel文件");
        return false;
    }
    if (!ownDatabases)
        return true;
    const ServerCredentials& credentials = request.credentials;
    const QString mainPath = QDir(dir).filePath(MainDatabaseName(kind));
    const QString picturePath = QDir(dir).filePath(PictureDatabaseName(kind));
    say(QStringLiteral("创建数据库 %1").arg(MainDatabaseName(kind)));
    if (!CreateDatabase(mainPath, SchemaPart::Main, credentials, error))
        return false;
    say(QStringLiteral("创建图片数据库 %1").arg(PictureDatabaseName(kind)));
    if (!CreateDatabase(picturePath, SchemaPart::Pictures, credentials, error))
        return false;

    // A large load into Firebird would otherwise flush every page it writes.
    const bool fast = kind == DbKind::Fdb && request.demo > 0;
    if (fast && (!SetForcedWrites(mainPath, credentials, false, error) ||
                 !SetForcedWrites(picturePath, credentials, false, error)))
        return false;
    try {
        SeedDb main(mainPath, credentials);
        SeedDb pictures(picturePath, credentials);
        main.begin();
        pictures.begin();
        SeedDefaults(main);
        if (request.demo > 0) {
            QElapsedTimer timer;
            timer.start();
            say(QStringLiteral("生成示例数据：%1 条房源").arg(request.demo));
            const DemoCounts made = FillDemo(main, pictures, request.demo, QDateTime::currentDateTime(), say);
            say(QStringLiteral("楼盘 %1，房东 %2，房源 %3，客户 %4，租售 %5，预留预售 %6，看房 %7，跟进 %8，日志 %9，图片 %10")
                    .arg(made.buildings).arg(made.landlords).arg(made.listings).arg(made.customers)
                    .arg(made.deals).arg(made.holds).arg(made.viewings).arg(made.followUps).arg(made.logs)
                    .arg(made.pictures));
            say(QStringLiteral("提交事务…"));
            main.commit();
            pictures.commit();
            say(QStringLiteral("用时 %1 秒").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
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

QString FolderTargetProblem(const QString& target)
{
    const QFileInfo info(target);
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    if (info.exists() || info.isSymLink()) {
        if (!info.isDir())
            return QStringLiteral("“%1”已存在且不是文件夹。").arg(path);
        if (!QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return QStringLiteral("文件夹“%1”已存在且不为空。").arg(path);
    }
    const QFileInfo parent(QFileInfo(path).absolutePath());
    if (!parent.isDir())
        return QStringLiteral("上级文件夹“%1”不存在。").arg(parent.absoluteFilePath());
    if (!parent.isWritable())
        return QStringLiteral("上级文件夹“%1”不可写。").arg(parent.absoluteFilePath());
    return {};
}

bool MakeProgramFolder(const FolderRequest& request, const Say& report, QString* error)
{
    const Say say = report ? report : Say([](const QString&) {});
    const QString targetPath = QDir::cleanPath(QFileInfo(request.target).absoluteFilePath());
    if (const QString problem = FolderTargetProblem(targetPath); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    const bool replaceEmptyDir = QFileInfo(targetPath).isDir();
    const QString parent = QFileInfo(targetPath).absolutePath();
    const QString name = QFileInfo(targetPath).fileName();
    RemoveLeftovers(parent, name, say);
    QTemporaryDir work(QDir(parent).filePath(WorkPattern(name)));
    if (!work.isValid()) {
        *error = QStringLiteral("无法在“%1”中创建临时文件夹：%2").arg(parent, work.errorString());
        return false;
    }
    WorkLock lock;
    if (!lock.Take(work.path())) {
        *error = QStringLiteral("无法锁定临时文件夹“%1”。").arg(work.path());
        return false;
    }
    if (!request.group.isEmpty() && !PrivateFiles::ShareFolderWithGroup(work.path(), request.group, error))
        return false;
    if (!BuildFolder(work.path(), request, say, error))
        return false;
    // Firebird makes its files readable and writable by the group whatever the umask, SQLite
    // readable by the group when one shares the folder: each gets the modes of the folder.
    const QFileInfoList entries = QDir(work.path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries)
        PrivateFiles::Restrict(entry.absoluteFilePath(), request.group);
    if (replaceEmptyDir && !QDir().rmdir(targetPath)) {
        *error = QStringLiteral("无法替换空文件夹“%1”。").arg(targetPath);
        return false;
    }
    lock.Drop();
    if (!QDir().rename(work.path(), targetPath)) {
        *error = QStringLiteral("无法把临时文件夹改名为“%1”。").arg(targetPath);
        return false;
    }
    work.setAutoRemove(false);
    return true;
}
