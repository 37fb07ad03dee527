/*
 * Checks, adds, loads, changes and deletes landlords in table fdxx, and finds them by name. Each
 * write opens a RecordWrite, runs its duplicate or in-use test inside that transaction, writes the
 * row, logs the action and commits; a failing step returns the writer's outcome instead. Adding
 * and changing share the editable columns and their length checks. fd_py is rewritten from the
 * name whenever the name is written. AddListingLandlord is the narrower add used when a listing
 * makes its landlord, and it tests duplicates by telephone alone.
 */
#include "records/landlords/LandlordStore.h"

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "admin/PinyinInitials.h"
#include "db/AppDatabase.h"
#include "db/ColumnSizes.h"
#include "db/Recordset.h"
#include "records/RecordWrite.h"

namespace {

const QString kTable = QStringLiteral("fdxx");
const QString kKey = QStringLiteral("fd_id");
const QString kWhat = QStringLiteral("房东");

// The columns adding and changing both write, as the boxes hold them.
bool setEditableFields(Recordset& rs, const LandlordRecord& r)
{
    // The && chain stops at the first field that cannot be set and returns false, leaving the
    // caller's writer to fail.
    return rs.SetField(QStringLiteral("fd_name"), r.name)
        && rs.SetField(QStringLiteral("fd_py"), PinyinInitials(r.name))
        && rs.SetField(QStringLiteral("fd_xldh"), r.telephone)
        && rs.SetField(QStringLiteral("fd_xxbz"), r.remarks);
}

QString checkLengths(const LandlordRecord& r)
{
    return CheckColumnTexts(kTable, {{QStringLiteral("fd_name"), QStringLiteral("房东姓名"), r.name},
                                     {QStringLiteral("fd_xldh"), QStringLiteral("联系电话"), r.telephone},
                                     {QStringLiteral("fd_xxbz"), QStringLiteral("信息备注"), r.remarks}});
}

}  // namespace

QString CheckNewLandlord(const LandlordRecord& r, bool selfNumbered)
{
    // The checks run in a fixed order and the first message wins, so a blank self-number is
    // reported before a missing name.
    if (selfNumbered && r.id.isEmpty())
        return LandlordText::SelfNumberEmpty;
    if (r.name.isEmpty())
        return LandlordText::NameMissing;
    if (r.telephone.isEmpty())
        return LandlordText::TelephoneMissing;
    if (const QString message = checkLengths(r); !message.isEmpty())
        return message;
    // A typed number gets its length check only after every other check passes; a generated number
    // needs none.
    return selfNumbered ? CheckColumnTexts(kTable, {{kKey, QStringLiteral("房东编号"), r.id}}) : QString();
}

QString CheckLandlordChanges(const LandlordRecord& r)
{
    // Changing has its own name message and does not check the number.
    if (r.name.isEmpty())
        return LandlordText::EditNameMissing;
    if (r.telephone.isEmpty())
        return LandlordText::TelephoneMissing;
    return checkLengths(r);
}

RecordOutcome AddLandlord(const LandlordRecord& record, bool selfNumbered)
{
    if (const QString message = CheckNewLandlord(record, selfNumbered); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    // Tested inside the transaction, so the test and the insert see the same landlords. A
    // generated number is not part of it: when another workstation took it, the insert takes
    // the next one instead of calling the landlord a duplicate.
    QString duplicateSql = QStringLiteral("SELECT * FROM fdxx  where fd_name=?");
    // The test matches the name, and also the number when self-numbered: a new name with a typed
    // number that already exists is still refused.
    QVariantList values{record.name};
    if (selfNumbered) {
        duplicateSql += QStringLiteral(" or fd_id=?");
        values << record.id;
    }
    if (!w.Begin() || !w.RefuseIfFound(duplicateSql, values, LandlordText::Duplicate))
        return w.Outcome();
    const auto fields = [&](Recordset& rs) {
        return setEditableFields(rs, record) && rs.SetField(QStringLiteral("fd_czy"), Session().OperatorId);
    };
    const QString id =
        w.InsertNew(kTable, kKey, RecordKind::Landlord, selfNumbered ? record.id : QString(), fields, LandlordText::Duplicate);
    // An empty id means the insert failed, and w.Outcome carries the reason.
    if (id.isEmpty())
        return w.Outcome();
    if (!w.Log(LogAction::Add, LogInfo(LogText::AddLandlord, record.name)))
        return w.Outcome();
    return w.Commit(RecordText::Added, id);
}

std::optional<LandlordRecord> LoadLandlord(const QString& id)
{
    EnsureConnected();
    Recordset rs;
    // A failed query and a missing row both give nullopt.
    if (!rs.Open(QStringLiteral("SELECT * FROM fdxx  where fd_id=") + SqlQuoted(id), SharedDb().connection)
        || rs.IsEOF())
        return std::nullopt;
    rs.MoveFirst();
    LandlordRecord r;
    r.id = rs.GetText(QStringLiteral("fd_id"));
    r.name = rs.GetText(QStringLiteral("fd_name"));
    r.telephone = rs.GetText(QStringLiteral("fd_xldh"));
    r.remarks = rs.GetText(QStringLiteral("fd_xxbz"));
    r.recordedAt = rs.GetText(QStringLiteral("fd_djrq"));
    r.recordedBy = rs.GetText(QStringLiteral("fd_czy"));
    r.changedAt = rs.GetText(QStringLiteral("fd_xgrq"));
    r.changedBy = rs.GetText(QStringLiteral("fd_xgczy"));
    rs.Close();
    return r;
}

RecordOutcome SaveLandlordChanges(const LandlordRecord& loaded, const LandlordRecord& changed)
{
    if (const QString message = CheckLandlordChanges(changed); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    bool written = true;
    // Telephone uniqueness is tested only when the telephone changed, and the landlord itself is
    // excluded from the test.
    if (changed.telephone != loaded.telephone)
        written = w.RefuseIfFound(QStringLiteral("SELECT * FROM fdxx  where fd_xldh=") + SqlQuoted(changed.telephone)
                                      + QStringLiteral(" and fd_id<>") + SqlQuoted(loaded.id),
                                  LandlordText::TelephoneTaken);
    // fd_xgrq is stamped after the change. UndoImport keeps any imported landlord whose fd_xgrq is
    // set.
    written = written
        && w.Change(kTable, kKey, loaded.id, kWhat,
                    [&](Recordset& rs) {
                        return setEditableFields(rs, changed)
                            && rs.SetField(QStringLiteral("fd_xgczy"), Session().OperatorId);
                    })
        && w.StampNow(kTable, QStringLiteral("fd_xgrq"), kKey, loaded.id)
        && w.Log(LogAction::Change, LogInfo(LogText::ChangeLandlord, changed.name));
    return written ? w.Commit(RecordText::Changed, loaded.id) : w.Outcome();
}

RecordOutcome DeleteLandlord(const QString& id)
{
    RecordWrite w(RecordText::DeleteFailed);
    // Tested inside the transaction, so the test and the delete see the same listings.
    const bool deleted = w.Begin()
        && w.RefuseIfFound(QStringLiteral("SELECT * FROM fyxx  where fd_id=") + SqlQuoted(id), LandlordText::InUse)
        && w.Delete(kTable, kKey, id, kWhat) && w.Log(LogAction::Delete, LogInfo(LogText::DeleteLandlord, id));
    return deleted ? w.Commit(RecordText::Deleted, id) : w.Outcome();
}

LandlordView ViewLandlord(const QString& id)
{
    EnsureConnected();
    LandlordView view;
    // Viewing may be refused before anything loads. A shown landlord that cannot be found leaves
    // an empty record carrying only the id.
    view.outcome = CountContactViewOutcome(ContactKind::Landlord);
    if (!view.Shown())
        return view;
    if (const auto found = LoadLandlord(id))
        view.record = *found;
    view.record.id = id;
    return view;
}

std::optional<QString> LandlordIdNamed(const QString& name)
{
    EnsureConnected();
    Recordset rs;
    // When several landlords share the name, the first row returned is the one used.
    if (!rs.Open(QStringLiteral("select fd_id,fd_xldh from fdxx where fd_name =") + SqlQuoted(name),
                 SharedDb().connection)
        || rs.IsEOF())
        return std::nullopt;
    rs.MoveFirst();
    const QString id = rs.GetText(0);
    rs.Close();
    return id;
}

std::optional<LandlordView> ViewLandlordNamed(const QString& name)
{
    const auto id = LandlordIdNamed(name);
    if (!id)
        return std::nullopt;
    return ViewLandlord(*id);
}

RecordOutcome AddListingLandlord(const LandlordRecord& record)
{
    RecordWrite w(RecordText::SaveFailed);
    // The number is generated, so it is not part of the duplicate test (see AddLandlord).
    if (!w.Begin()
        || !w.RefuseIfFound(QStringLiteral("SELECT * FROM fdxx where fd_xldh=?"), {record.telephone},
                            LandlordText::ListingDuplicate))
        return w.Outcome();
    const QString id = w.InsertNumbered(kTable, kKey, RecordKind::Landlord, [&](Recordset& rs) {
        return rs.SetField(QStringLiteral("fd_name"), record.name)
            && rs.SetField(QStringLiteral("fd_py"), PinyinInitials(record.name))
            && rs.SetField(QStringLiteral("fd_xldh"), record.telephone);
    });
    if (id.isEmpty() || !w.Log(LogAction::Add, LogInfo(LogText::AddLandlord, record.name)))
        return w.Outcome();
    return w.Commit(RecordText::Added, id);
}
