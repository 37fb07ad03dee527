/*
 * Builds the databases that the parameterized database tests run on, and sets up the fixtures that
 * connect to them. MakeTestDatabase and MakeDemoDatabase each keep one master copy in the shared
 * temporary folder. The name of that copy carries a hash of the schema. The copy is built under a
 * file lock, so test processes running in parallel build it only once. Each call then copies the
 * master to the caller's target. DbTest::SetUp copies a main and a picture database into its own
 * temporary folder, turns their paths into server paths when the parameter asks for that, and
 * opens the shared connection. StoreTest and WindowTest run DbTest::SetUp first and then reset
 * program-wide state, which their TearDowns reset again before DbTest::TearDown closes the
 * connection.
 */
#include "DbTestFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QDate>
#include <QFileInfo>
#include <QSqlQuery>

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "core/ProgramFolder.h"
#include "db/DatabaseCreator.h"
#include "db/NumberColumns.h"

// Returns "SQLite" for DbKind::Mdb and "Firebird" for any other kind; the suite macros in the
// header use these texts as the names of the test instances.
QString KindName(DbKind kind)
{
    return kind == DbKind::Mdb ? QStringLiteral("SQLite") : QStringLiteral("Firebird");
}

// A server target is named "FirebirdServer" whatever its kind, so the three instances made by
// QM58_KINDS_AND_SERVER get three different names.
QString KindName(const DbTarget& target)
{
    return target.server ? QStringLiteral("FirebirdServer") : KindName(target.kind);
}

// GoogleTest calls PrintTo to show a DbTarget parameter in its messages, and printing the kind
// name keeps those messages readable.
void PrintTo(const DbTarget& target, std::ostream* os)
{
    *os << KindName(target).toStdString();
}

QString TestServerAddress()
{
    // Whitespace is trimmed, so a variable that holds only spaces counts as unset and
    // DbTest::SetUp skips the server tests.
    return qEnvironmentVariable("QM58_TEST_FBSERVER").trimmed();
}

ServerCredentials TestServerCredentials()
{
    // Only the password is read from the environment; every other field keeps the defaults of
    // ServerCredentials.
    ServerCredentials c;
    c.password = qEnvironmentVariable("QM58_TEST_FBSERVER_PASSWORD");
    return c;
}

const char* NoTestServerText()
{
    return "QM58_TEST_FBSERVER is not set: no Firebird test server (./scripts/test starts one "
           "with scripts/fbserver and sets it)";
}

QString OnTestServer(const QString& file)
{
    // Joins the address and the file with a colon: address A and file F give "A:F", which is the
    // path the shared connection opens for a server target.
    return TestServerAddress() + QLatin1Char(':') + file;
}

namespace {

// Fingerprints everything the created schema depends on, so the template names change whenever the
// schema does. Files are read in name order so the hash stays stable, and a file that cannot be
// opened is skipped rather than treated as an error.
QString schemaHash()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    const QDir dir(QStringLiteral(QM58_SOURCE_DIR "/schema"));
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
    }
    // The statements of the number columns come from the program, not from a file.
    for (const DbKind kind : {DbKind::Mdb, DbKind::Fdb})
        h.addData(NumberSchemaStatements(kind).join(QLatin1Char('\n')).toUtf8());
    // Keeps the first 12 hex digits of the SHA-1, which is enough to tell schema versions apart
    // inside a file name.
    return QString::fromLatin1(h.result().toHex().left(12));
}

}  // namespace

bool MakeTestDatabase(DbKind kind, bool pictures, const QString& target, QString* error)
{
    const QString ext = kind == DbKind::Mdb ? QStringLiteral("mdb") : QStringLiteral("fdb");
    const QString base = QStringLiteral(QM58_TEST_TMP "/templates");
    QDir().mkpath(base);
    // The main Mdb template, for example, is "<tmp>/templates/main-<hash>.mdb", and the picture
    // template is "pictures-<hash>.mdb".
    const QString templ = base + QStringLiteral("/%1-%2.%3")
                                     .arg(pictures ? QStringLiteral("pictures") : QStringLiteral("main"),
                                          schemaHash(), ext);
    {
        // The lock makes processes that run tests in parallel take turns, so only one of them
        // builds a missing template. A lock older than 120000 ms (two minutes) is treated as left
        // behind by a dead process and is taken over. On every early return, the lock is released
        // when its object is destroyed.
        QLockFile lock(templ + QStringLiteral(".lock"));
        lock.setStaleLockTime(120000);
        if (!lock.lock()) {
            *error = QStringLiteral("cannot lock template");
            return false;
        }
        if (!QFile::exists(templ)) {
            // The database is built under another name and renamed only once it is complete, so a
            // failed build never leaves a file under the template name. The remove clears whatever
            // an earlier failed build left behind.
            const QString building = templ + QStringLiteral(".new.") + ext;
            QFile::remove(building);
            // The template is created with empty credentials, even when the test runs on the
            // server; only the copies are reached through the server path.
            if (!CreateDatabase(building, pictures ? SchemaPart::Pictures : SchemaPart::Main,
                                ServerCredentials{}, error))
                return false;
            if (!QFile::rename(building, templ)) {
                *error = QStringLiteral("cannot rename template");
                return false;
            }
        }
    }
    // The copy is made after the lock block has closed. The target is removed first because
    // QFile::copy refuses to overwrite an existing file.
    QFile::remove(target);
    if (!QFile::copy(templ, target)) {
        *error = QStringLiteral("cannot copy template to ") + target;
        return false;
    }
    // Gives the owner and the group read and write access, whatever permissions the template
    // carried.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return true;
}

bool MakeDemoDatabase(DbKind kind, int listings, const QString& target, QString* error)
{
    const QString ext = kind == DbKind::Mdb ? QStringLiteral("mdb") : QStringLiteral("fdb");
    // Unlike MakeTestDatabase, this sample is made by running the external folder tool, not by
    // calling CreateDatabase.
    const QString tool = QStringLiteral(QM58_NEWFOLDER);
    const QString base = QStringLiteral(QM58_TEST_TMP "/templates");
    QDir().mkpath(base);
    // The sample's dates follow the day it is made on; a newer tool may make another sample.
    const QString stamp = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-')
        + QString::number(QFileInfo(tool).lastModified().toSecsSinceEpoch());
    // The chained arg calls fill %1 with ext, %2 with the listing count, and %3 and %4 with the
    // hash and the stamp, giving for example "demo-fdb-200-<hash>-<stamp>".
    const QString folder = base + QStringLiteral("/demo-%1-%2-%3-%4").arg(ext).arg(listings).arg(schemaHash(), stamp);
    const QString made = folder + QStringLiteral("/房产中介.") + ext;
    {
        QLockFile lock(folder + QStringLiteral(".lock"));
        // The lock counts as stale after five minutes, the same time the tool is given to finish
        // below.
        lock.setStaleLockTime(300000);
        if (!lock.lock()) {
            *error = QStringLiteral("cannot lock the sample agency");
            return false;
        }
        if (!QFile::exists(made)) {
            // Clears whatever a failed or interrupted earlier run left in the folder before the
            // tool writes into it.
            QDir(folder).removeRecursively();
            QProcess run;
            run.start(tool, {QStringLiteral("--kind"), ext, QStringLiteral("--demo"), QString::number(listings), folder});
            // A timeout, a crash and a nonzero exit code all count as failure. The process is
            // killed in case it is still running, its error output becomes the message, and the
            // half-made folder is removed so the next call starts over.
            if (!run.waitForFinished(300000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
                run.kill();
                *error = QStringLiteral("the folder tool failed: ") + QString::fromUtf8(run.readAllStandardError());
                QDir(folder).removeRecursively();
                return false;
            }
        }
    }
    QFile::remove(target);
    if (!QFile::copy(made, target)) {
        *error = QStringLiteral("cannot copy the sample agency to ") + target;
        return false;
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return true;
}

ServerCredentials DbTest::credentials() const
{
    // A test on a local file gets empty credentials, while a server test gets the password from
    // the environment.
    return onServer() ? TestServerCredentials() : ServerCredentials{};
}

void DbTest::SetUp()
{
    // An action a window test's clicks started does not carry its waits into this test.
    DbConnection::EndOperatorAction();
    // GTEST_SKIP returns from SetUp, and the derived SetUps check IsSkipped before they go on.
    if (onServer() && TestServerAddress().isEmpty())
        GTEST_SKIP() << NoTestServerText();
    ASSERT_TRUE(dir_.isValid());
    const QString ext = isMdb() ? QStringLiteral("mdb") : QStringLiteral("fdb");
    // Both files sit in this test's own temporary folder, which is deleted together with the
    // fixture.
    dbFile_ = dir_.filePath(QStringLiteral("房产中介.") + ext);
    const QString pictureFile = dir_.filePath(QStringLiteral("图片.") + ext);
    QString error;
    // The main and the picture database each come from their own template. A failing ASSERT ends
    // SetUp, and the message shows the error text.
    ASSERT_TRUE(MakeTestDatabase(kind(), false, dbFile_, &error)) << error.toStdString();
    ASSERT_TRUE(MakeTestDatabase(kind(), true, pictureFile, &error)) << error.toStdString();
    // A server target opens the same local files through the test server's address.
    dbPath_ = onServer() ? OnTestServer(dbFile_) : dbFile_;
    picturePath_ = onServer() ? OnTestServer(pictureFile) : pictureFile;
    ASSERT_TRUE(ConnectSharedDb(dbPath_, picturePath_, credentials()))
        << SharedDb().connection.LastError().toStdString();
}

void DbTest::TearDown()
{
    // Only the connection is closed here; the files go away with dir_.
    SharedDb().connection.Close();
}

void DbTest::exec(const QString& sql)
{
    // An ASSERT inside a void helper ends only the helper. The calling test keeps running unless
    // it checks HasFatalFailure.
    ASSERT_TRUE(conn().Execute(sql)) << sql.toStdString() << ": " << conn().LastError().toStdString();
}

QString DbTest::scalar(const QString& sql)
{
    Recordset rs;
    // A failed query returns the text "<error: ...>" instead of failing, so the EXPECT that
    // compares the result shows the database error.
    if (!rs.Open(sql, conn()))
        return QStringLiteral("<error: ") + rs.LastError() + QStringLiteral(">");
    return rs.GetText(0);
}

qint64 DbTest::countRows(const QString& table, const QString& where)
{
    // The condition is appended exactly as written. A failed query returns error text, and
    // toLongLong reads that text as 0.
    return scalar(QStringLiteral("select count(*) from ") + table
                  + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
        .toLongLong();
}

void StoreTest::SetUp()
{
    DbTest::SetUp();
    // When the base setup was skipped or failed there is no connection, so the session and the
    // numbering are left alone.
    if (IsSkipped() || HasFatalFailure())
        return;
    Session().Clear();
    Session().OperatorId = QStringLiteral("1001");
    ResetRecordNumbering();
    ResetViewLimit();
    // Every store test runs as operator 1001 with fresh numbering and a clock fixed at 2024-05-06
    // 14:03:02, so generated numbers such as "HT20240506140302" are predictable.
    SetNumberClock([] { return QDateTime(QDate(2024, 5, 6), QTime(14, 3, 2)); });
}

void StoreTest::TearDown()
{
    // The steps of SetUp are undone in reverse order, and the fixed clock is dropped first so that
    // no later test inherits it.
    SetNumberClock(nullptr);
    ResetRecordNumbering();
    ResetViewLimit();
    Session().Clear();
    DbTest::TearDown();
}

void WindowTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(folder_.isValid());
    // The current program folder is saved before this test's own folder replaces it, and TearDown
    // puts it back.
    previousFolder_ = ProgramFolder::Path();
    ProgramFolder::Set(folder_.path());
    Session().Clear();
    Session().OperatorId = QStringLiteral("1001");
    // The operator is logged in but holds no permissions; tests add the ones they need with grant.
    Session().LoggedIn = true;
    ResetRecordNumbering();
    ResetLookupLists();
    ResetViewLimit();
}

void WindowTest::TearDown()
{
    // Any settings a test changed are replaced by a default AppConfig.
    SetSettings(AppConfig());
    ResetLookupLists();
    ResetViewLimit();
    ResetRecordNumbering();
    Session().Clear();
    // previousFolder_ stays null when SetUp stopped before it saved the folder, and in that case
    // the program folder is left as it is.
    if (!previousFolder_.isNull())
        ProgramFolder::Set(previousFolder_);
    DbTest::TearDown();
}

void WindowTest::grant(std::initializer_list<const char*> permissions)
{
    // Turns on each named permission in the session; permissions not named keep their current
    // value.
    for (const char* p : permissions)
        Session().Permissions.Set(QString::fromUtf8(p), true);
}

QStringList StoreTest::logRows()
{
    QStringList out;
    Recordset rs;
    // Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions only work in functions
    // that return void.
    EXPECT_TRUE(rs.Open(QStringLiteral("SELECT log_name, log_info FROM log"), conn())) << rs.LastError().toStdString();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        out << rs.GetText(0) + QLatin1Char('|') + rs.GetText(1);
    return out;
}

QStringList StoreTest::firstColumn(const QString& query)
{
    QStringList out;
    Recordset rs;
    // Uses EXPECT here too, because this helper returns a list.
    EXPECT_TRUE(rs.Open(query, conn())) << rs.LastError().toStdString();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        out << rs.GetText(0);
    return out;
}
