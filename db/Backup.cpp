/*
 * Makes, rotates and restores copies of the main and picture databases. It uses SQLite directly
 * for the Mdb kind and the Firebird service manager for the Fdb kind. MakeBackup writes both
 * copies into a hidden ".<name>.partial-<id>" folder and renames it to the timestamp name only
 * after both succeed. ListBackups, HasBackupOn and RotateBackups, which parse folder names with
 * kNameFormat, therefore see only complete copies. RestoreBackup reads the targets from the
 * program folder's configuration and rebuilds each as "<target>.restoring", checking it with
 * CheckRestoredDatabase; only after both pass does it set the old files aside as ".before-restore"
 * and move the rebuilt ones into place.
 */
#include "db/Backup.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <ibase.h>
#include <sqlite3.h>

#include "core/FileLock.h"
#include "core/PrivateFiles.h"
#include "db/ColumnSizes.h"
#include "db/EngineText.h"
#include "db/FirebirdService.h"
#include "db/IscStatus.h"
#include "db/StartupConfig.h"
#include "db/DatabaseCheck.h"

namespace {

// Parsed back by takenFromName, so only folders named in exactly this pattern count as copies;
// with second resolution, two backups in one second get the same name.
const QString kNameFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString kFirebirdBackupSuffix = QStringLiteral(".fbk");

BackupResult failure(const QString& why)
{
    return {false, QStringLiteral("备份失败：") + why, {}};
}

// ---- desktop kind --------------------------------------------------------------------

// Retries in steps of a millisecond for up to 30 s: a workstation saving one record after
// another holds the file often but briefly, and longer sleeps would keep missing the gaps.
int waitForFile(void*, int attempt)
{
    // Returning 0 makes SQLite give up with SQLITE_BUSY; 30000 attempts of at least 1 ms each give
    // the limit of about 30 s.
    if (attempt >= 30000)
        return 0;
    sqlite3_sleep(1);
    return 1;
}

// VACUUM INTO reads inside one read transaction, so the copy is the database as it was at one
// moment even while other connections write.
QString sqliteCopy(const QString& source, const QString& target)
{
    sqlite3* db = nullptr;
    QString error;
    // Opened read-only: the copy never writes the source, and without a create flag a missing file
    // is not made. A handle may exist even when opening fails, which is why db's message is used
    // when set and sqlite3_close runs in every case.
    if (sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("无法打开数据库");
    } else {
        sqlite3_busy_handler(db, waitForFile, nullptr);
        QString into = target;
        // Single quotes are doubled so the path stays one SQL string literal: /data/it's/main.db
        // becomes VACUUM INTO '/data/it''s/main.db'.
        into.replace(QLatin1Char('\''), QLatin1String("''"));
        const QByteArray sql = "VACUUM INTO '" + into.toUtf8() + "'";
        char* message = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            // sqlite3_exec's own message is preferred when it gave one; it is then freed with
            // sqlite3_free, which also accepts null.
            error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_free(message);
        }
    }
    sqlite3_close(db);
    return error;
}

QString sqliteCheck(const QString& path, const QStringList& tables)
{
    sqlite3* db = nullptr;
    QString error;
    // After a failed open, error is set, and each later step checks error first, so no statement
    // runs on the handle.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        error = QStringLiteral("无法打开");
    // Runs one statement and reads the first column of its first row; on failure the engine's
    // message replaces error, and the table loop then wraps it with the table name.
    auto scalar = [&](const QByteArray& sql, QString* value) {
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW;
        if (ok && value)
            *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (!ok)
            error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return ok;
    };
    QString verdict;
    // A sound file answers "ok"; otherwise the first row of the report becomes the error text.
    if (error.isEmpty() && scalar("PRAGMA integrity_check", &verdict) && verdict != QLatin1String("ok"))
        error = QStringLiteral("完整性检查未通过：") + verdict;
    for (const QString& table : tables) {
        if (!error.isEmpty())
            break;
        // A count that cannot run means the table is missing or unreadable in the rebuilt file.
        if (!scalar("SELECT count(*) FROM " + table.toUtf8(), nullptr))
            error = QStringLiteral("表 %1 无法读取：%2").arg(table, error);
    }
    sqlite3_close(db);
    return error;
}

// ---- server kind ---------------------------------------------------------------------

// `database` is a local file (this process's engine) or "host[/port]:path": then the service
// manager of that server writes the backup, at `target` as the server's own machine sees it
// (the server's backup job runs on that machine).
QString firebirdBackup(const QString& database, const QString& target, const ServerCredentials& credentials)
{
    QString server;
    QString path = database;
    // A reference is split at its first colon unless it starts with '/': "srv/3051:/db/main.fdb"
    // gives server "srv/3051" and path "/db/main.fdb". A plain local file leaves server empty.
    if (!database.startsWith(QLatin1Char('/')) && database.contains(QLatin1Char(':'))) {
        server = database.section(QLatin1Char(':'), 0, 0);
        path = database.section(QLatin1Char(':'), 1);
    }
    QByteArray request;
    request.append(char(isc_action_svc_backup));
    AddServiceText(&request, isc_spb_dbname, path.toUtf8());
    AddServiceText(&request, isc_spb_bkp_file, target.toUtf8());
    return RunFirebirdService(request, credentials, server);
}

// Removes what backups that were killed midway left (".<name>.partial-<id>" folders), once
// nothing has written to them for an hour: a backup under way writes its files all the time.
int removeLeftovers(const QDir& dir)
{
    int removed = 0;
    // An hour without writes marks a work folder as abandoned, because a backup still running
    // keeps updating its newest file's time.
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral(".*.partial-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // The newest of its files says when it was last written (the folder's own time, before
        // the first file is there).
        QDateTime newest;
        for (const QFileInfo& file : QDir(info.absoluteFilePath()).entryInfoList(QDir::Files | QDir::Hidden))
            newest = newest.isValid() ? qMax(newest, file.lastModified()) : file.lastModified();
        if (!newest.isValid())
            newest = info.lastModified();
        // A folder that cannot be removed stays for the next sweep, and only removed ones are
        // counted.
        if (newest < stale && QDir(info.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

QString firebirdRestore(const QString& backup, const QString& target, const ServerCredentials& credentials)
{
    QByteArray request;
    request.append(char(isc_action_svc_restore));
    AddServiceText(&request, isc_spb_bkp_file, backup.toUtf8());
    AddServiceText(&request, isc_spb_dbname, target.toUtf8());
    // isc_spb_res_create makes a new database file instead of replacing one, which is why
    // RestoreBackup deletes any old ".restoring" file before this runs.
    AddServiceInt(&request, isc_spb_options, isc_spb_res_create);
    return RunFirebirdService(request, credentials);
}

QString firebirdCheck(const QString& path, const QStringList& tables, const ServerCredentials& credentials)
{
    // A unique connection name keeps this check apart from the shared connection and from other
    // checks running at the same time.
    const QString name = QStringLiteral("qm58-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        // Declared in an inner scope so the QSqlDatabase and QSqlQuery are gone before
        // removeDatabase releases the named connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(credentials.user);
        db.setPassword(credentials.password);
        // UTF8 is requested as the client character set so texts pass to and from the engine as
        // UTF-8.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            error = QStringLiteral("无法打开：") + EngineErrorText(db.lastError());
        } else {
            QSqlQuery q(db);
            for (const QString& table : tables) {
                if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !q.next()) {
                    error = QStringLiteral("表 %1 无法读取：%2").arg(table, EngineErrorText(q.lastError()));
                    break;
                }
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// ---- both ----------------------------------------------------------------------------

QString copyFileName(DbKind kind, const QString& databasePath)
{
    const QString base = QFileInfo(databasePath).fileName();
    // For example, "/data/main.fdb" gives "main.fdb.fbk", while an SQLite file keeps its own name;
    // RestoreBackup finds copies by the same rule.
    return kind == DbKind::Fdb ? base + kFirebirdBackupSuffix : base;
}

bool isServerReference(const QString& path)
{
    // Any colon in a path counts as a server reference here.
    return path.contains(QLatin1Char(':'));
}

QDateTime takenFromName(const QString& name)
{
    return QDateTime::fromString(name, kNameFormat);
}

}  // namespace

QString BackupFolderName(const QDateTime& t)
{
    return t.toString(kNameFormat);
}

QList<BackupCopy> ListBackups(const QString& folder)
{
    QList<BackupCopy> copies;
    const QDir dir(folder);
    // The names sort like their times, so reversed name order is newest first; hidden work folders
    // and other names are not listed or fail to parse.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QDateTime taken = takenFromName(name);
        if (taken.isValid())
            copies << BackupCopy{dir.absoluteFilePath(name), taken};
    }
    return copies;
}

bool HasBackupOn(const QString& folder, const QDate& day)
{
    for (const BackupCopy& c : ListBackups(folder))
        if (c.taken.date() == day)
            return true;
    return false;
}

BackupResult MakeBackup(const BackupSource& source, const QString& folder, const QDateTime& taken,
                        const std::function<void(int)>& progress)
{
    if (source.kind == DbKind::None)
        return failure(QStringLiteral("未知的数据库类型"));
    // A server's databases are backed up by its service manager; only the desktop kind's
    // files must be local.
    for (const QString& path : {source.mainPath, source.picturePath})
        if (isServerReference(path) && source.kind != DbKind::Fdb)
            return failure(QStringLiteral("数据库%1在服务器上，请在服务器上备份").arg(path));
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("无法建立备份文件夹%1").arg(folder));
    const QString finalName = BackupFolderName(taken);
    const QDir dir(folder);
    // Old abandoned work folders are swept before each backup; the number removed is not used
    // here.
    removeLeftovers(dir);
    // A second backup in the same second would get the same name; it is refused, not merged into
    // the first.
    if (dir.exists(finalName))
        return failure(QStringLiteral("同一时刻的备份%1已存在").arg(finalName));
    // The leading dot hides the work folder from ListBackups; the random 8-character suffix keeps
    // two attempts for the same second apart.
    const QString work = dir.absoluteFilePath(QStringLiteral(".") + finalName + QStringLiteral(".partial-")
                                              + QUuid::createUuid().toString(QUuid::Id128).left(8));
    if (!QDir().mkpath(work))
        return failure(QStringLiteral("无法写入备份文件夹%1").arg(folder));

    const QList<QString> databases{source.mainPath, source.picturePath};
    for (int i = 0; i < databases.size(); ++i) {
        // Progress is reported before each database, as 0 and then 50 for the two, and as 100
        // after the rename.
        if (progress)
            progress(i * 100 / int(databases.size()));
        const QString target = QDir(work).absoluteFilePath(copyFileName(source.kind, databases[i]));
        const QString error = source.kind == DbKind::Mdb ? sqliteCopy(databases[i], target)
                                                         : firebirdBackup(databases[i], target, source.credentials);
        if (!error.isEmpty()) {
            // Any failure discards the whole work folder, so a half-made copy never gets the final
            // name.
            QDir(work).removeRecursively();
            return failure(databases[i] + QStringLiteral("：") + error);
        }
    }
    // This rename is the point where the copy becomes visible: before it, only the hidden work
    // folder exists.
    if (!QDir().rename(work, dir.absoluteFilePath(finalName))) {
        QDir(work).removeRecursively();
        return failure(QStringLiteral("无法完成备份%1").arg(finalName));
    }
    if (progress)
        progress(100);
    const QString done = dir.absoluteFilePath(finalName);
    return {true, QStringLiteral("备份完成：") + QDir::toNativeSeparators(done), done};
}

QList<QDateTime> CopiesToRemove(const QList<QDateTime>& copies, int keepDaily, int keepWeekly)
{
    QList<QDateTime> sorted = copies;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QSet<QDate> keptDays;
    QSet<qint64> keptWeeks;
    QList<QDateTime> remove;
    // Example with keepDaily 2 and keepWeekly 1, newest first: Tue 10:00 and Mon 18:00 of one
    // week, Mon 09:00, and the Sunday before in the previous week. Tue is a new day and a new
    // week, so it is kept; Mon 18:00 is a new day, so it is kept. Mon 09:00 repeats a day and a
    // week, so it is removed. Sunday finds both sets full, so it is removed.
    for (int i = 0; i < sorted.size(); ++i) {
        const QDate day = sorted[i].date();
        int year = 0;
        const int week = day.weekNumber(&year);
        // The ISO year is used with the week, so early-January days of the last week of the old
        // year share that week's key; week 1 of ISO year Y gives Y*100+1.
        const qint64 weekKey = qint64(year) * 100 + week;
        bool keep = i == 0;   // the newest copy always stays
        // Newest first: the first copy met of a day or week is its newest.
        if (!keptDays.contains(day) && keptDays.size() < keepDaily) {
            keptDays.insert(day);
            keep = true;
        }
        if (!keptWeeks.contains(weekKey) && keptWeeks.size() < keepWeekly) {
            keptWeeks.insert(weekKey);
            keep = true;
        }
        if (!keep)
            remove << sorted[i];
    }
    return remove;
}

int RotateBackups(const QString& folder, int keepDaily, int keepWeekly)
{
    const QList<BackupCopy> copies = ListBackups(folder);
    QList<QDateTime> taken;
    for (const BackupCopy& c : copies)
        taken << c.taken;
    const QList<QDateTime> gone = CopiesToRemove(taken, keepDaily, keepWeekly);
    int removed = 0;
    // Copies are matched by their taken time, since CopiesToRemove sees only times; a removal that
    // fails is not counted.
    for (const BackupCopy& c : copies)
        if (gone.contains(c.taken) && QDir(c.dir).removeRecursively())
            ++removed;
    return removed;
}

QString RunningLockPath(const QString& programFolder)
{
    return QDir(programFolder).absoluteFilePath(QStringLiteral(".qm58-running.lock"));
}

bool ProgramRunsOn(const QString& programFolder)
{
    // A running program holds this lock, so failing to take it means the folder is in use.
    FileLock lock(RunningLockPath(programFolder));
    return !lock.TryLock();
}

QString CheckRestoredDatabase(DbKind kind, const QString& path, bool pictures, const ServerCredentials& credentials)
{
    QStringList tables = SchemaTableNames(pictures);
    // A backup made before a later table is restored all the same; the next start adds it.
    if (!pictures)
        for (const QString& later : LaterTables())
            tables.removeAll(later);
    return kind == DbKind::Mdb ? sqliteCheck(path, tables) : firebirdCheck(path, tables, credentials);
}

BackupResult RestoreBackup(const QString& copyDir, const QString& programFolder)
{
    auto refused = [](const QString& why) { return BackupResult{false, QStringLiteral("恢复失败：") + why, {}}; };
    // Checked first, because a running program would keep using the files that are about to be
    // replaced.
    if (ProgramRunsOn(programFolder))
        return refused(QStringLiteral("程序正在使用%1，请先退出程序").arg(programFolder));
    const StartupConfig config = StartupConfig::Read(programFolder);
    // Passed to PrivateFiles::Restrict for both the rebuilt files and the set-aside originals.
    const QString group = PrivateFiles::GroupOf(programFolder);
    const DbKind kind = SqlDialect::KindOfPath(config.databasePath);
    if (kind == DbKind::None)
        return refused(QStringLiteral("%1中没有可识别的数据库路径").arg(QString::fromUtf8(StartupConfig::kConfigFile)));
    struct Item {
        QString target;
        QString copy;
        QString rebuilt;
        bool pictures;
    };
    QList<Item> items;
    // Both targets are checked, and both copies found, before anything is written, so a restore is
    // never refused halfway because of a missing copy.
    for (const auto& [target, pictures] : {std::pair{config.databasePath, false}, {config.picturePath, true}}) {
        if (isServerReference(target))
            return refused(QStringLiteral("数据库%1在服务器上，请在服务器上恢复").arg(target));
        const QString copy = QDir(copyDir).absoluteFilePath(copyFileName(kind, target));
        if (!QFileInfo::exists(copy))
            return refused(QStringLiteral("备份中没有%1").arg(QFileInfo(copy).fileName()));
        // The rebuild sits in the target's own folder, so the final rename only moves it within
        // that folder.
        items << Item{target, copy, target + QStringLiteral(".restoring"), pictures};
    }
    auto discard = [&] {
        for (const Item& item : items)
            QFile::remove(item.rebuilt);
    };
    for (const Item& item : items) {
        // A ".restoring" file left by an earlier attempt is removed first, so the copy or the
        // Firebird restore starts from nothing.
        QFile::remove(item.rebuilt);
        QString error;
        if (kind == DbKind::Mdb) {
            if (!QFile::copy(item.copy, item.rebuilt))
                error = QStringLiteral("无法写入%1").arg(item.rebuilt);
        } else {
            error = firebirdRestore(item.copy, item.rebuilt, config.credentials);
        }
        // A copy keeps the modes of the file it was copied from, which an older program may
        // have left readable by everyone; Firebird makes its files readable by the group.
        if (error.isEmpty())
            PrivateFiles::Restrict(item.rebuilt, group, &error);
        if (error.isEmpty())
            error = CheckRestoredDatabase(kind, item.rebuilt, item.pictures, config.credentials);
        if (!error.isEmpty()) {
            // discard removes every rebuilt file, including those that already passed their
            // checks, so a refused restore leaves only the original databases.
            discard();
            return refused(QFileInfo(item.target).fileName() + QStringLiteral("：") + error);
        }
    }
    // Both rebuilt and sound: only now is anything replaced. The databases they replace stay
    // beside them, so a restore of the wrong copy can be undone.
    for (const Item& item : items) {
        const QString previous = item.target + QStringLiteral(".before-restore");
        // Only one earlier state is kept: an older ".before-restore" file gives way to the
        // database being replaced now.
        QFile::remove(previous);
        // A target that does not exist yet is simply created by the rename below.
        if (QFileInfo::exists(item.target) && !QFile::rename(item.target, previous)) {
            discard();
            return refused(QStringLiteral("无法替换%1").arg(item.target));
        }
        PrivateFiles::Restrict(previous, group);
        // If the move fails, the original is put back from its ".before-restore" name.
        if (!QFile::rename(item.rebuilt, item.target)) {
            QFile::rename(previous, item.target);
            discard();
            return refused(QStringLiteral("无法替换%1").arg(item.target));
        }
    }
    return {true, QStringLiteral("恢复完成：") + QDir::toNativeSeparators(copyDir), copyDir};
}
