/*
 * Deletes a listing across two databases. The in-use tests, the listing's name, the follow-ups,
 * the fyxx row and the log row go through one RecordWrite on the shared connection, while the
 * pictures are deleted inside a WriteScope on the picture connection. The shared write commits
 * first and the picture scope only afterwards, so any return before that point leaves the picture
 * scope uncommitted. The second overload runs the same steps on a fresh, unopened picture
 * connection.
 */
#include "records/listings/ListingDelete.h"

#include "admin/OperationLog.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "db/WriteScope.h"
#include "records/RecordWrite.h"
#include "records/listings/ListingList.h"
#include "records/listings/ListingPictures.h"

namespace {

// Returns an empty name when the query fails or no row matches, so the log row then carries an
// empty name rather than stopping the delete.
QString listingName(const QString& quotedId)
{
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT fy_name FROM fyxx where fy_id=") + quotedId, SharedDb().connection))
        return {};
    rs.MoveFirst();
    return rs.IsEOF() ? QString() : rs.GetText(0);
}

}  // namespace

RecordOutcome DeleteListing(const QString& id, DbConnection& pictures)
{
    RecordWrite w(RecordText::DeleteFailed);
    if (!w.Begin())
        return w.Outcome();
    // Tested inside the transaction, so the tests and the delete see the same rows.
    const QString quoted = SqlQuoted(id);
    if (!w.RefuseIfFound(QStringLiteral("SELECT * FROM zsxx  where fy_id=") + quoted, ListingListText::InUse)
        || !w.RefuseIfFound(QStringLiteral("SELECT * FROM ldxx  where fy_id=") + quoted, ListingListText::InUse)
        || !w.RefuseIfFound(QStringLiteral("SELECT * FROM kfxx  where fy_id=") + quoted, ListingListText::InUse))
        return w.Outcome();
    // Read here because the fyxx row is deleted further down, after which its name can no longer
    // be found.
    const QString name = listingName(quoted);

    // A caller's connection that is already open is used as it is. An opening failure is put into
    // w, so the shared transaction is abandoned as well.
    if (!pictures.IsOpen() && !OpenPictureDatabase(pictures)) {
        w.Fail(pictures.LastError());
        return w.Outcome();
    }
    WriteScope pictureScope(pictures);
    if (!pictureScope.Begin()) {
        w.Fail(pictures.LastError());
        return w.Outcome();
    }
    if (!w.Adopt(DeleteListingPictures(pictures, id))
        || !w.Execute(QStringLiteral("DELETE FROM fygjxx where fy_id=") + quoted)
        || !w.Delete(QStringLiteral("fyxx"), QStringLiteral("fy_id"), id, QStringLiteral("房源"))
        || !w.Log(LogAction::Delete, LogInfo(LogText::DeleteListing, name)))
        return w.Outcome();   // the pictures' transaction rolls back with the scope
    const RecordOutcome done = w.Commit(RecordText::Deleted, id);
    if (!done.Done())
        return done;
    // The listing is already deleted and committed here, so a failed picture commit is reported as
    // Failed even though the listing stays deleted.
    if (!pictureScope.Commit())
        return RecordOutcome::Failure(RecordText::DeleteFailed,
                                      QStringLiteral("房源已删除，但其图片未能删除：") + pictures.LastError());
    return done;
}

RecordOutcome DeleteListing(const QString& id)
{
    DbConnection pictures;
    return DeleteListing(id, pictures);
}
