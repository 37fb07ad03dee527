/*
 * Picks, creates and remembers the data folder the program runs from. A folder counts only when it
 * holds the startup config file and both databases that config names open and pass
 * ProgramDatabaseProblem for their schema part. Every choice (new company, demo, existing folder,
 * server) ends in Chosen. Chosen checks the folder with FolderProblem and only then writes its
 * absolute path under data/folder in an ini file in the user's config location. At launch
 * StartFolder takes a --dir argument first, then a config beside the executable, then the
 * remembered folder.
 */
#include "setup/DataChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "core/ProgramFolder.h"
#include "db/DatabaseCheck.h"
#include "db/DbConnection.h"
#include "db/StartupConfig.h"
#include "setup/FolderMaker.h"

namespace DataChoice {

namespace {

const QString kFolderKey = QStringLiteral("data/folder");

bool HasConfig(const QString& folder)
{
    // An empty folder is refused outright rather than looking for the config relative to the
    // working directory.
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QString::fromUtf8(StartupConfig::kConfigFile))).isFile();
}

// `name`, or `name` with the first number from 2 on that gives a folder not there yet.
QString FreeFolder(const QString& name)
{
    const QDir root(DataRoot());
    QString path = root.filePath(name);
    // A dangling symlink fails QFileInfo::exists, so it is checked separately to keep its name
    // from being used. For example, if 公司数据 and 公司数据2 exist, the result is 公司数据3.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = root.filePath(name + QString::number(n));
    return path;
}

// Why the database at `path` cannot serve as `part` ("" when it can).
QString DatabaseProblem(const QString& path, const ServerCredentials& credentials, SchemaPart part)
{
    DbConnection connection;
    // The connection text follows the database kind that the path shows.
    if (!connection.Open(SqlDialect::ForPath(path, credentials).ConnectionText(path))) {
        const QString reason = connection.LastError();
        return QStringLiteral("无法打开数据库 %1%2").arg(path, reason.isEmpty() ? QString() : QStringLiteral("：") + reason);
    }
    const QString problem = ProgramDatabaseProblem(connection, part);
    // The connection is closed before the verdict is returned, so checking a folder holds no
    // database open.
    connection.Close();
    return problem;
}

// The last step of every choice: the folder works, and is remembered.
Outcome Chosen(const QString& folder)
{
    // The path is made absolute and cleaned, so the same folder is always remembered in one form.
    Outcome outcome{QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), {}};
    outcome.error = FolderProblem(outcome.folder);
    // The folder is remembered only when it passed. A failure to save sets error, so the choice is
    // reported as failed.
    if (outcome.error.isEmpty())
        Remember(outcome.folder, &outcome.error);
    return outcome;
}

Outcome Failed(const QString& error)
{
    return Outcome{{}, error};
}

// Makes the folder of `request` in the data folder (at `request.target` when set, else under a
// free name from `name`) and chooses it.
Outcome MakeAndChoose(FolderRequest request, const QString& name, const Say& say)
{
    QString error;
    // The data root must exist before FreeFolder probes names inside it.
    if (!QDir().mkpath(DataRoot()))
        return Failed(QStringLiteral("无法创建文件夹 %1").arg(DataRoot()));
    if (request.target.isEmpty())
        request.target = FreeFolder(name);
    if (!MakeProgramFolder(request, say, &error))
        return Failed(error);
    return Chosen(request.target);
}

} // namespace

QString ChoiceFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("qm58/qm58.ini"));
}

QString DataRoot()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("qm58"));
}

QString RememberedFolder()
{
    if (!QFileInfo::exists(ChoiceFile()))
        return {};
    const QString folder = QSettings(ChoiceFile(), QSettings::IniFormat).value(kFolderKey).toString();
    // A remembered folder that has lost its config gives an empty result, which counts as no
    // choice.
    return HasConfig(folder) ? folder : QString();
}

bool Remember(const QString& folder, QString* error)
{
    if (!QDir().mkpath(QFileInfo(ChoiceFile()).absolutePath())) {
        *error = QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(ChoiceFile()).absolutePath());
        return false;
    }
    QSettings settings(ChoiceFile(), QSettings::IniFormat);
    settings.setValue(kFolderKey, folder);
    // sync writes the file now, so status reports a failed write before success is returned.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        *error = QStringLiteral("无法保存 %1").arg(ChoiceFile());
        return false;
    }
    return true;
}

QString StartFolder(const QStringList& arguments, const QString& executableFolder)
{
    const QString named = ProgramFolder::Named(arguments);
    if (!named.isEmpty())
        return named;
    if (HasConfig(executableFolder))
        return QDir::cleanPath(QDir(executableFolder).absolutePath());
    return RememberedFolder();
}

QString SwitchedText(const QString& folder, const QStringList& arguments, const QString& executableFolder)
{
    const QString chosen = QStringLiteral("已选择数据文件夹 %1。").arg(folder);
    // The three texts follow StartFolder's order: a --dir argument or a config beside the
    // executable outranks the remembered folder at the next start.
    if (!ProgramFolder::Named(arguments).isEmpty())
        return chosen + QStringLiteral("本次程序用 --dir 指定了文件夹；不带 --dir 从菜单启动时使用新的数据。");
    if (HasConfig(executableFolder))
        return chosen + QStringLiteral("程序所在文件夹中的 配置.ini 优先；删除它后才会使用新的数据。");
    return chosen + QStringLiteral("请退出后重新启动程序，使用新的数据。");
}

QString FolderProblem(const QString& folder)
{
    const QString configName = QString::fromUtf8(StartupConfig::kConfigFile);
    if (!HasConfig(folder))
        return QStringLiteral("文件夹 %1 中没有 %2，不是本程序的数据文件夹。").arg(folder, configName);
    const StartupConfig config = StartupConfig::Read(folder);
    if (config.databasePath.isEmpty())
        return QStringLiteral("“%1”中没有设置数据库路径").arg(configName);
    if (config.picturePath.isEmpty())
        return QStringLiteral("“%1”中没有设置图片数据库路径").arg(configName);
    // The picture database is checked only once the main database has passed, so the first problem
    // found is reported.
    if (const QString problem = DatabaseProblem(config.databasePath, config.credentials, SchemaPart::Main);
        !problem.isEmpty())
        return problem;
    return DatabaseProblem(config.picturePath, config.credentials, SchemaPart::Pictures);
}

Outcome NewCompany(const Say& say)
{
    FolderRequest request;
    request.kind = DbKind::Mdb;
    return MakeAndChoose(request, QStringLiteral("公司数据"), say);
}

Outcome OpenDemo(const Say& say)
{
    const QString demo = QDir(DataRoot()).filePath(QStringLiteral("示例数据"));
    // An existing demo folder is chosen again rather than rebuilt, which keeps changes made to it.
    if (HasConfig(demo))
        return Chosen(demo);
    FolderRequest request;
    request.target = demo;
    request.kind = DbKind::Mdb;
    request.demo = kDemoListings;
    return MakeAndChoose(request, {}, say);
}

Outcome OpenExisting(const QString& folder)
{
    if (folder.isEmpty())
        return Failed(QStringLiteral("请选择文件夹！"));
    return Chosen(folder);
}

QString CheckServerAccess(const ServerAccess& access)
{
    if (access.server.trimmed().isEmpty())
        return QStringLiteral("请输入服务器地址！");
    if (access.databasePath.trimmed().isEmpty())
        return QStringLiteral("请输入数据库路径！");
    if (access.user.trimmed().isEmpty())
        return QStringLiteral("请输入用户名！");
    // The password is not trimmed, so spaces typed in it are kept.
    if (access.password.isEmpty())
        return QStringLiteral("请输入口令！");
    return {};
}

Outcome ConnectServer(const ServerAccess& access, const Say& say)
{
    if (const QString missing = CheckServerAccess(access); !missing.isEmpty())
        return Failed(missing);
    const QString server = access.server.trimmed();
    const QString mainFile = access.databasePath.trimmed();
    QString pictureFile = access.picturePath.trimmed();
    // With no picture path given, 图片.fdb is placed in the main file's directory: /data/qm.fdb
    // gives /data/图片.fdb. A path with no slash gives lastIndexOf -1, left(0) is empty, and the
    // result is plain 图片.fdb.
    if (pictureFile.isEmpty()) {
        const int slash = mainFile.lastIndexOf(QLatin1Char('/'));
        pictureFile = mainFile.left(slash + 1) + QStringLiteral("图片.fdb");
    }
    const QString mainDatabase = server + QLatin1Char(':') + mainFile;
    const QString pictureDatabase = server + QLatin1Char(':') + pictureFile;
    const ServerCredentials credentials{access.user.trimmed(), access.password};
    // Both paths must be of the Fdb kind by their file name before any connection is tried.
    if (SqlDialect::KindOfPath(mainDatabase) != DbKind::Fdb || SqlDialect::KindOfPath(pictureDatabase) != DbKind::Fdb)
        return Failed(QStringLiteral("服务器上的数据库文件应以 .fdb 结尾。"));
    // Tried before anything is written: a wrong password leaves no folder and no choice behind.
    for (const auto& [path, part] : {std::pair{mainDatabase, SchemaPart::Main}, {pictureDatabase, SchemaPart::Pictures}}) {
        if (const QString problem = DatabaseProblem(path, credentials, part); !problem.isEmpty())
            return Failed(QStringLiteral("连接服务器失败：") + problem);
    }
    FolderRequest request;
    request.kind = DbKind::Fdb;
    request.credentials = credentials;
    request.mainDatabase = mainDatabase;
    request.pictureDatabase = pictureDatabase;
    return MakeAndChoose(request, QStringLiteral("服务器数据"), say);
}

} // namespace DataChoice
