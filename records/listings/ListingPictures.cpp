#include "records/listings/ListingPictures.h"

#include <QSet>

#include <algorithm>

#include "admin/LookupLists.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "db/WriteScope.h"

namespace {

// Another workstation may take a number between our test and our insert; the save then
// starts over with fresh numbers, a few times at most.
constexpr int kAttempts = 4;

bool ensureOpen(DbConnection& connection)
{
    return connection.IsOpen() || OpenPictureDatabase(connection);
}

QString connectionError(const DbConnection& connection)
{
    return connection.LastError().isEmpty() ? QStringLiteral("无法连接图片数据库") : connection.LastError();
}

// The picture numbers of this stamp already stored; nullopt when they cannot be read.
std::optional<QSet<QString>> takenNumbers(DbConnection& connection, const QString& stamp)
{
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT img_id FROM fyimg where img_id like ") + SqlQuoted(stamp + QStringLiteral("-%")),
                 connection)) {
        connection.SetLastError(rs.LastError());
        return std::nullopt;
    }
    QSet<QString> taken;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        taken.insert(rs.GetText(0));
    return taken;
}

// The running number of a picture number "stamp-n"; 0 when it has none.
int runningNumber(const QString& id)
{
    const qsizetype dash = id.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? 0 : id.mid(dash + 1).toInt();
}

// `count` numbers stamp-n after the highest n taken in that second, so that the numbers also
// keep the order in which pictures were stored.
QStringList freeNumbers(const QString& stamp, const QSet<QString>& taken, qsizetype count)
{
    int last = 0;
    for (const QString& id : taken)
        last = qMax(last, runningNumber(id));
    QStringList numbers;
    for (qsizetype i = 1; i <= count; ++i)
        numbers << stamp + QLatin1Char('-') + QString::number(last + i);
    return numbers;
}

// Whether picture number a was stored before b: by time stamp, then by running number.
bool storedBefore(const QString& a, const QString& b)
{
    const QString stampA = a.section(QLatin1Char('-'), 0, -2);
    const QString stampB = b.section(QLatin1Char('-'), 0, -2);
    if (stampA != stampB)
        return stampA < stampB;
    const int na = runningNumber(a);
    const int nb = runningNumber(b);
    return na != nb ? na < nb : a < b;
}

bool anyStored(DbConnection& connection, const QStringList& numbers)
{
    if (numbers.isEmpty())
        return false;
    QStringList quoted;
    for (const QString& n : numbers)
        quoted << SqlQuoted(n);
    Recordset rs;
    return rs.Open(QStringLiteral("SELECT img_id FROM fyimg where img_id in (") + quoted.join(QLatin1Char(','))
                       + QLatin1Char(')'),
                   connection)
        && rs.RecordCount() > 0;
}

// Stores the pictures under numbers of one stamp in one transaction; the numbers on success.
// `replacing`: the listing's pictures stored before are removed in the same transaction.
RecordOutcome storePictures(DbConnection& connection, const QString& listingId, const QList<QByteArray>& pictures,
                            QStringList* numbers, bool replacing = false)
{
    if (!ensureOpen(connection))
        return RecordOutcome::Failure(RecordText::SaveFailed, connectionError(connection));
    // Inside the caller's transaction a failure is the caller's to roll back: no second try.
    const int attempts = connection.InTransaction() ? 1 : kAttempts;
    QString error;
    for (int attempt = 1;; ++attempt) {
        numbers->clear();
        WriteScope scope(connection);
        if (!scope.Begin())
            return RecordOutcome::Failure(RecordText::SaveFailed, connection.LastError());
        const QString stamp = NumberStamp();
        const auto taken = takenNumbers(connection, stamp);
        if (!taken)
            return RecordOutcome::Failure(RecordText::SaveFailed, connection.LastError());
        *numbers = freeNumbers(stamp, *taken, pictures.size());
        bool written = !replacing
            || connection.Execute(QStringLiteral("DELETE FROM fyimg where fy_id=") + SqlQuoted(listingId));
        for (qsizetype i = 0; written && i < pictures.size(); ++i)
            written = connection.ExecuteBound(QStringLiteral("INSERT INTO fyimg (img_id,fy_id,img_main) VALUES (?,?,?)"),
                                              {numbers->at(i), listingId, pictures.at(i)});
        if (written && scope.Commit())
            return RecordOutcome::Success({}, listingId);
        error = connection.LastError();
        scope.Rollback();
        // Only a number taken meanwhile is worth another try; any other failure is reported.
        if (attempt >= attempts || !anyStored(connection, *numbers))
            return RecordOutcome::Failure(RecordText::SaveFailed, error);
    }
}

}  // namespace

bool OpenPictureDatabase(DbConnection& connection)
{
    const AppDatabase& db = SharedDb();
    if (db.dialect.Kind() == DbKind::None) {
        connection.Close();
        connection.SetLastError(QStringLiteral("无法识别的数据库类型：") + db.databasePath);
        return false;
    }
    return connection.Open(db.dialect.ConnectionText(db.pictureDatabasePath));
}

QList<ListingPicture> LoadListingPictures(DbConnection& pictures, const QString& listingId, QString* error)
{
    QList<ListingPicture> list;
    if (!ensureOpen(pictures)) {
        if (error)
            *error = connectionError(pictures);
        return list;
    }
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT * FROM fyimg  where fy_id=") + SqlQuoted(listingId), pictures)) {
        if (error)
            *error = rs.LastError();
        return list;
    }
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        list.append({rs.GetText(QStringLiteral("img_id")), rs.GetField(QStringLiteral("img_main")).toByteArray()});
    // The server kind returns rows in the order of their place in the file, which changes as
    // space is reused: show them in the order they were stored.
    std::stable_sort(list.begin(), list.end(),
                     [](const ListingPicture& a, const ListingPicture& b) { return storedBefore(a.id, b.id); });
    if (error)
        error->clear();
    return list;
}

std::optional<int> CountListingPictures(DbConnection& pictures, const QString& listingId)
{
    if (!ensureOpen(pictures))
        return std::nullopt;
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT COUNT(*) FROM fyimg  where fy_id=") + SqlQuoted(listingId), pictures)
        || rs.IsEOF())
        return std::nullopt;
    return rs.GetField(0).toInt();
}

RecordOutcome AddListingPicture(DbConnection& pictures, const QString& listingId, const QByteArray& bytes)
{
    QStringList numbers;
    RecordOutcome outcome = storePictures(pictures, listingId, {bytes}, &numbers);
    if (outcome.Done())
        outcome.id = numbers.value(0);
    return outcome;
}

RecordOutcome DeleteListingPicture(DbConnection& pictures, const QString& listingId, const QString& pictureId)
{
    if (!ensureOpen(pictures))
        return RecordOutcome::Failure(RecordText::DeleteFailed, connectionError(pictures));
    if (!pictures.Execute(QStringLiteral("DELETE FROM fyimg where img_id=") + SqlQuoted(pictureId)
                          + QStringLiteral(" and fy_id=") + SqlQuoted(listingId)))
        return RecordOutcome::Failure(RecordText::DeleteFailed, pictures.LastError());
    return RecordOutcome::Success(RecordText::Deleted, pictureId);
}

RecordOutcome DeleteListingPictures(DbConnection& pictures, const QString& listingId)
{
    if (!ensureOpen(pictures))
        return RecordOutcome::Failure(RecordText::DeleteFailed, connectionError(pictures));
    if (!pictures.Execute(QStringLiteral("DELETE FROM fyimg where fy_id=") + SqlQuoted(listingId)))
        return RecordOutcome::Failure(RecordText::DeleteFailed, pictures.LastError());
    return RecordOutcome::Success(RecordText::Deleted, listingId);
}

RecordOutcome DeleteListingPictures(const QString& listingId)
{
    DbConnection pictures;
    return DeleteListingPictures(pictures, listingId);
}

RecordOutcome StorePendingPictures(DbConnection& pictures, const QString& listingId, const QList<QByteArray>& pending)
{
    if (pending.isEmpty())
        return RecordOutcome::Success({}, listingId);
    QStringList numbers;
    return storePictures(pictures, listingId, pending, &numbers);
}

RecordOutcome StoreNewListingPictures(const QString& listingId, const QList<QByteArray>& pictures)
{
    if (pictures.isEmpty())
        return RecordOutcome::Success({}, listingId);
    DbConnection connection;
    QStringList numbers;
    return storePictures(connection, listingId, pictures, &numbers, true);
}

RecordOutcome StorePendingPictures(const QString& listingId, const QList<QByteArray>& pictures)
{
    if (pictures.isEmpty())
        return RecordOutcome::Success({}, listingId);
    DbConnection connection;
    return StorePendingPictures(connection, listingId, pictures);
}

std::optional<int> RemoveOrphanPictures(DbConnection& pictures, const QDateTime& now, qint64 graceSeconds)
{
    if (!ensureOpen(pictures))
        return std::nullopt;
    // Picture numbers begin with the time they were stored at (yyyyMMddHHmmss), so the old
    // ones sort before the cut-off.
    const QString before = SqlQuoted(NumberStamp(now.addSecs(-graceSeconds)));
    QStringList listings;
    {
        Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT DISTINCT fy_id FROM fyimg WHERE img_id < ") + before, pictures))
            return std::nullopt;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            listings << rs.GetText(0);
    }
    EnsureConnected();
    int removed = 0;
    constexpr qsizetype kBatch = 200;
    for (qsizetype at = 0; at < listings.size(); at += kBatch) {
        const QStringList batch = listings.mid(at, kBatch);
        QStringList quoted;
        for (const QString& id : batch)
            quoted << SqlQuoted(id);
        QSet<QString> stored;
        Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT fy_id FROM fyxx WHERE fy_id IN (") + quoted.join(QLatin1Char(','))
                         + QLatin1Char(')'),
                     SharedDb().connection))
            return std::nullopt;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            stored.insert(rs.GetText(0));
        rs.Close();
        for (const QString& id : batch) {
            if (stored.contains(id))
                continue;
            int affected = 0;
            if (!pictures.Execute(QStringLiteral("DELETE FROM fyimg WHERE fy_id = ") + SqlQuoted(id)
                                      + QStringLiteral(" AND img_id < ") + before,
                                  &affected))
                return std::nullopt;
            removed += affected;
        }
    }
    return removed;
}

std::optional<int> RemoveOrphanPictures()
{
    DbConnection pictures;
    return RemoveOrphanPictures(pictures, QDateTime::currentDateTime(), 24 * 3600);
}
