// qm58-newfolder: makes a new program folder with its ini files, an empty export folder and
// a main and a picture database of either kind, optionally filled with a sample agency.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#include "BackupCommands.h"
#include "ServerUserCommands.h"
#include "core/PrivateFiles.h"
#include "db/ServerUsers.h"
#include "setup/FolderMaker.h"

namespace {

// Flushes after each line so messages keep their order when stderr is redirected. It is also the
// progress callback handed to MakeProgramFolder.
void Say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Returns 1, so main can return it as the exit status.
int Fail(const QString& text)
{
    Say(QStringLiteral("qm58-newfolder: ") + text);
    return 1;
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
    // The third argument is the value's name in --help and the fourth is the default used when the
    // option is absent.
    const QCommandLineOption kindOption(QStringLiteral("kind"), QStringLiteral("数据库类型：mdb（默认）或 fdb。"),
                                        QStringLiteral("mdb|fdb"), QStringLiteral("mdb"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("加入约 N 条房源的示例数据。"),
                                        QStringLiteral("N"), QStringLiteral("0"));
    // No default: isSet tells whether a server user is wanted at all.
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

    // Only with exactly one DIR is a mode applied: a new folder (no 配置.ini yet) takes --group, an
    // existing one keeps its own group.
    const QStringList positional = parser.positionalArguments();
    // What this tool writes into an existing folder is as private as the folder's own files.
    if (positional.size() == 1 && !QFileInfo::exists(positional.front() + QStringLiteral("/配置.ini")))
        PrivateFiles::Apply(parser.value(groupOption));
    else if (positional.size() == 1)
        PrivateFiles::Apply(PrivateFiles::GroupOf(positional.front()));
    ServerCredentials admin;
    if (parser.isSet(passwordOption))
        admin.password = parser.value(passwordOption);
    // The commands are tried in a fixed order (own-user, backup, list, restore), so when several
    // are given only the first runs.
    if (positional.size() == 1 && parser.isSet(ownUserOption)) {
        if (!parser.isSet(passwordOption))
            return Fail(QStringLiteral("--own-user 需要 --server-password（服务器 SYSDBA 的口令）。"));
        // A relative DIR is made absolute against the working directory before any command sees
        // it.
        return MoveToOwnUser(QDir::current().absoluteFilePath(positional.front()), parser.value(serverOption), admin);
    }
    if (positional.size() == 1 && parser.isSet(backupOption))
        return BackupNow(QDir::current().absoluteFilePath(positional.front()));
    if (positional.size() == 1 && parser.isSet(listOption))
        return ListCopies(QDir::current().absoluteFilePath(positional.front()));
    if (positional.size() == 1 && parser.isSet(restoreOption))
        return RestoreCopy(parser.value(restoreOption), QDir::current().absoluteFilePath(positional.front()));
    // Making a new folder is the fallback, and it needs exactly one DIR; zero or two also fall
    // here.
    if (positional.size() != 1)
        return Fail(QStringLiteral("请给出一个目标文件夹。用法：qm58-newfolder [--kind mdb|fdb] [--demo N] "
                                   "[--server-password PW [--server ADDR]] [--group GROUP] DIR | --own-user --server-password PW DIR | --backup DIR | --list-backups DIR | --restore COPY DIR"));
    // Lower-cased first, so "FDB" is accepted as fdb.
    const QString kindText = parser.value(kindOption).toLower();
    DbKind kind = DbKind::None;
    if (kindText == QLatin1String("mdb"))
        kind = DbKind::Mdb;
    else if (kindText == QLatin1String("fdb"))
        kind = DbKind::Fdb;
    else
        return Fail(QStringLiteral("未知的数据库类型“%1”：应为 mdb 或 fdb。").arg(parser.value(kindOption)));
    bool demoOk = false;
    // toLongLong fails on "" or "abc", so both are refused like a negative count; "0" means no
    // sample data.
    const qint64 demo = parser.value(demoOption).toLongLong(&demoOk);
    if (!demoOk || demo < 0)
        return Fail(QStringLiteral("--demo 需要一个不小于 0 的整数，而不是“%1”。").arg(parser.value(demoOption)));
    const QString group = parser.value(groupOption);

    // cleanPath turns e.g. "a/../b/" into an absolute ".../b" before the target is checked.
    const QString targetPath = QDir::cleanPath(QDir::current().absoluteFilePath(positional.front()));
    if (const QString problem = FolderTargetProblem(targetPath); !problem.isEmpty())
        return Fail(problem);

    QString error;
    // A server database belongs to a user of the agency's own, made here with SYSDBA's password,
    // which is not kept: the workstations connect as that user.
    FolderRequest request;
    request.target = targetPath;
    request.kind = kind;
    request.demo = demo;
    request.group = group;
    // A password given with an mdb folder is ignored: no server user is made.
    const bool ownUser = kind == DbKind::Fdb && parser.isSet(passwordOption);
    // The user is made before the folder so that its name and password go into the request and
    // from there into 配置.ini.
    if (ownUser && !MakeAgencyUser(parser.value(serverOption), admin, &request.credentials, &error))
        return Fail(error);
    if (!MakeProgramFolder(request, Say, &error)) {
        // When the folder cannot be made, the just-made user is dropped again, so no unused user
        // stays on the server.
        if (ownUser)
            DropServerUser(parser.value(serverOption), admin, request.credentials.user);
        return Fail(error);
    }
    Say(QStringLiteral("已创建 %1").arg(targetPath));
    // Only the user's name is printed; its password is left in 配置.ini alone.
    if (ownUser)
        Say(QStringLiteral("数据库用户：%1（口令已写入 配置.ini）").arg(request.credentials.user));
    return 0;
}
