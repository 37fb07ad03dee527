/*
 * Moves a program folder's Firebird databases from SYSDBA to a new database user of the agency's
 * own. MoveToOwnUser first checks 配置.ini and the databases: the server kind, the SYSDBA user, no
 * running program, and no other connection to either the main or the picture database. Only then
 * does it make the user. Each database is backed up as the admin into a side file, restored as the
 * new user into a second side file, given the old file's owner and mode, and checked. Every file
 * is swapped in only after every database has passed, and 配置.ini is rewritten last.
 */
#include "ServerUserCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <ibase.h>

#include "core/IniFile.h"
#include "db/Backup.h"
#include "db/FirebirdService.h"
#include "db/ServerUsers.h"
#include "db/StartupConfig.h"

namespace {

// Prints the message and returns 1, so callers can hand the result straight back as their exit
// status.
int fail(const QString& text)
{
    std::fprintf(stderr, "qm58-newfolder: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// Connections to the database other than this one's; -1 with `error` when it cannot be asked.
int otherConnections(const QString& connectionPath, const ServerCredentials& admin, QString* error)
{
    // A fresh connection name for each call keeps this connection from colliding with any other
    // one in the process.
    const QString name = QStringLiteral("qm58-own-user-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(connectionPath);
        db.setUserName(admin.user);
        db.setPassword(admin.password);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // Counts user attachments other than this one. System attachments (flag non-zero) are
            // left out, so an idle server reports 0.
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                          "CURRENT_CONNECTION AND COALESCE(MON$SYSTEM_FLAG, 0) = 0")) &&
                query.next())
                count = query.value(0).toInt();
            else
                *error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// One database to rebuild. The three side files are named from `file`, so a later run finds and
// removes the leftovers of an earlier one.
struct Move {
    QString server;     // the service manager to use
    QString file;       // the database on the server
    QString connection; // as 配置.ini names it
    bool pictures = false;
    QString backup() const { return file + QStringLiteral(".own-user.fbk"); }
    QString rebuilt() const { return file + QStringLiteral(".own-user"); }
    QString previous() const { return file + QStringLiteral(".before-own-user"); }
    // Gives the "server:path" form used to connect. With an empty server the path stays local,
    // e.g. "/data/a.fdb".
    QString onServer(const QString& path) const { return server.isEmpty() ? path : server + QLatin1Char(':') + path; }
};

} // namespace

// `agency` is filled before the server is asked, so it holds the generated name and password even
// when false is returned.
bool MakeAgencyUser(const QString& server, const ServerCredentials& admin, ServerCredentials* agency, QString* error)
{
    agency->user = NewAgencyUserName();
    agency->password = NewServerPassword();
    const QString refused = CreateServerUser(server, admin, agency->user, agency->password);
    if (!refused.isEmpty()) {
        *error = QStringLiteral("无法在服务器 %1 上创建数据库用户：%2").arg(server, refused);
        return false;
    }
    return true;
}

int MoveToOwnUser(const QString& programFolder, const QString& server, const ServerCredentials& admin)
{
    const StartupConfig config = StartupConfig::Read(programFolder);
    if (SqlDialect::KindOfPath(config.databasePath) != DbKind::Fdb)
        return fail(QStringLiteral("%1 的数据库不是服务器类型（fdb）。").arg(programFolder));
    // A user other than SYSDBA, in any letter case, means the folder was already moved.
    if (config.credentials.user.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("%1 已使用自己的数据库用户 %2。").arg(programFolder, config.credentials.user));
    if (ProgramRunsOn(programFolder))
        return fail(QStringLiteral("程序正在使用%1，请先退出程序。").arg(programFolder));

    QList<Move> moves;
    // The main database, then the picture one; `pictures` tells the later check which kind of
    // database it is looking at.
    for (const auto& [path, pictures] : {std::pair{config.databasePath, false}, {config.picturePath, true}}) {
        const ServerPath split = SplitServerPath(path);
        // A server named in the path wins over the one given on the command line.
        Move move{split.server.isEmpty() ? server : split.server, split.file, path, pictures};
        // The file is checked on this machine's disk, which is why the tool must run on the
        // database server.
        if (!QFileInfo(move.file).isFile())
            return fail(QStringLiteral("找不到数据库文件 %1：请在数据库服务器上运行。").arg(move.file));
        QString error;
        // -1 means the database could not be asked at all; any positive count stops the move
        // before anything is made.
        const int others = otherConnections(move.onServer(move.file), admin, &error);
        if (others < 0)
            return fail(QStringLiteral("无法连接数据库 %1：%2").arg(move.onServer(move.file), error));
        if (others > 0)
            return fail(QStringLiteral("仍有 %1 个连接在使用 %2，请先退出所有工作站的程序。").arg(others).arg(move.file));
        moves << move;
    }

    ServerCredentials agency;
    QString error;
    // The user is made on the first database's server and owns both rebuilt files.
    if (!MakeAgencyUser(moves.front().server, admin, &agency, &error))
        return fail(error);
    // Removes the side files and drops the new user. It is used only before any file has been
    // swapped, so the old databases are still in place.
    auto undo = [&](const QString& why) {
        for (const Move& move : moves) {
            QFile::remove(move.backup());
            QFile::remove(move.rebuilt());
        }
        DropServerUser(moves.front().server, admin, agency.user);
        return fail(why);
    };
    // A restore made by the agency's user makes it the owner of the database it creates.
    for (const Move& move : moves) {
        // Clears leftovers of an earlier run first: the restore creates its target and would not
        // write over an existing file.
        QFile::remove(move.backup());
        QFile::remove(move.rebuilt());
        QByteArray backup;
        backup.append(char(isc_action_svc_backup));
        AddServiceText(&backup, isc_spb_dbname, move.file.toUtf8());
        AddServiceText(&backup, isc_spb_bkp_file, move.backup().toUtf8());
        QString failed = RunFirebirdService(backup, admin, move.server);
        if (failed.isEmpty()) {
            QByteArray restore;
            restore.append(char(isc_action_svc_restore));
            AddServiceText(&restore, isc_spb_bkp_file, move.backup().toUtf8());
            AddServiceText(&restore, isc_spb_dbname, move.rebuilt().toUtf8());
            AddServiceInt(&restore, isc_spb_options, isc_spb_res_create);
            // By this process's own engine, which takes the agency's user as the owner without
            // the server's right to create databases, which the user does not need otherwise.
            failed = RunFirebirdService(restore, agency);
        }
        // The server opens the new file as it opened the old one.
        struct stat old {};
        if (failed.isEmpty() && ::stat(QFile::encodeName(move.file).constData(), &old) == 0) {
            const QByteArray rebuilt = QFile::encodeName(move.rebuilt());
            // The mask keeps only the read and write bits for owner and group, e.g. mode 0644
            // becomes 0640.
            if (::chown(rebuilt.constData(), old.st_uid, old.st_gid) != 0 ||
                ::chmod(rebuilt.constData(), old.st_mode & 0660) != 0)
                failed = QStringLiteral("无法设置 %1 的所有者").arg(move.rebuilt());
        }
        // The rebuilt file is opened and checked as the new user, which proves that it can reach
        // it.
        if (failed.isEmpty())
            failed = CheckRestoredDatabase(DbKind::Fdb, move.onServer(move.rebuilt()), move.pictures, agency);
        if (!failed.isEmpty())
            return undo(QStringLiteral("%1：%2").arg(move.file, failed));
    }
    // From here on the new user is kept. A failed rename reports where the original file now is
    // instead of undoing.
    for (const Move& move : moves) {
        QFile::remove(move.previous());
        if (!QFile::rename(move.file, move.previous()) || !QFile::rename(move.rebuilt(), move.file))
            return fail(QStringLiteral("无法替换 %1（原文件在 %2）。").arg(move.file, move.previous()));
        QFile::remove(move.backup());
    }

    // Only the user and password keys of the 配置 section change; SYSDBA's password is never
    // written.
    IniFile ini;
    ini.load(QDir(programFolder).filePath(QString::fromUtf8(StartupConfig::kConfigFile)));
    ini.setValue(QStringLiteral("配置"), QStringLiteral("服务器用户"), agency.user);
    ini.setValue(QStringLiteral("配置"), QStringLiteral("服务器口令"), agency.password);
    // The databases are already swapped at this point, so the message names the user that now owns
    // them.
    if (!ini.save())
        return fail(QStringLiteral("数据库已改由用户 %1 所有，但无法写入配置.ini：%2").arg(agency.user, ini.errorText()));
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("已改用数据库用户 %1（口令已写入配置.ini）；旧数据库保留为 *.before-own-user。")
                     .arg(agency.user).toLocal8Bit().constData());
    return 0;
}
