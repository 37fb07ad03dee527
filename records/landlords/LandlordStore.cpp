#include "records/landlords/LandlordStore.h"

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "admin/PinyinInitials.h"
#include "admin/ViewLimits.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "db/WriteScope.h"

namespace {

DbConnection& conn()
{
    return SharedDb().connection;
}

LandlordOutcome refused(const QString& message)
{
    return {LandlordOutcome::Status::Refused, message, {}};
}

LandlordOutcome failed(const QString& prefix, const QString& error)
{
    return {LandlordOutcome::Status::Failed,
            prefix + (error.isEmpty() ? QStringLiteral("数据库操作失败") : error), {}};
}

QString byId(const QString& id)
{
    return QStringLiteral("SELECT * FROM fdxx  where fd_id=") + SqlQuoted(id);
}

// Whether the query returns a row; nullopt (with the engine's text) when it cannot run.
std::optional<bool> hasRow(const QString& sql, QString* error)
{
    Recordset rs;
    if (!rs.Open(sql, conn())) {
        *error = rs.LastError();
        return std::nullopt;
    }
    const bool found = !rs.IsEOF();
    rs.Close();
    return found;
}

// The columns adding and changing both write, as the boxes hold them.
bool setEditableFields(Recordset& rs, const LandlordRecord& r)
{
    return rs.SetField(QStringLiteral("fd_name"), r.name)
        && rs.SetField(QStringLiteral("fd_py"), PinyinInitials(r.name))
        && rs.SetField(QStringLiteral("fd_xldh"), r.telephone)
        && rs.SetField(QStringLiteral("fd_xxbz"), r.remarks);
}

// Update() of the record set, or its error after the pending change is dropped.
bool update(Recordset& rs, QString* error)
{
    if (rs.Update())
        return true;
    *error = rs.LastError();
    rs.CancelUpdate();
    return false;
}

QString gone(const QString& id)
{
    return QStringLiteral("房东") + id + QStringLiteral("已不存在");
}

}  // namespace

QString CheckNewLandlord(const LandlordRecord& r, bool selfNumbered)
{
    if (selfNumbered && r.id.isEmpty())
        return LandlordText::SelfNumberEmpty;
    if (r.name.isEmpty())
        return LandlordText::NameMissing;
    if (r.telephone.isEmpty())
        return LandlordText::TelephoneMissing;
    return {};
}

QString CheckLandlordChanges(const LandlordRecord& r)
{
    if (r.name.isEmpty())
        return LandlordText::EditNameMissing;
    if (r.telephone.isEmpty())
        return LandlordText::TelephoneMissing;
    return {};
}

LandlordOutcome AddLandlord(const LandlordRecord& record, bool selfNumbered)
{
    if (const QString message = CheckNewLandlord(record, selfNumbered); !message.isEmpty())
        return refused(message);
    EnsureConnected();
    WriteScope tx;
    if (!tx.Begin())
        return failed(LandlordText::SaveFailed, conn().LastError());

    const QString id = selfNumbered
        ? record.id
        : UniqueRecordNumber(RecordKind::Landlord, QStringLiteral("fdxx"), QStringLiteral("fd_id"));
    // Tested inside the transaction, so the test and the insert see the same landlords.
    QString error;
    const auto duplicate = hasRow(QStringLiteral("SELECT * FROM fdxx  where fd_name=") + SqlQuoted(record.name)
                                      + QStringLiteral(" or fd_id=") + SqlQuoted(id),
                                  &error);
    if (!duplicate)
        return failed(LandlordText::SaveFailed, error);
    if (*duplicate)
        return refused(LandlordText::Duplicate);

    Recordset rs;
    if (!rs.Open(byId(id), conn()))
        return failed(LandlordText::SaveFailed, rs.LastError());
    const bool set = rs.AddNew() && rs.SetField(QStringLiteral("fd_id"), id) && setEditableFields(rs, record)
        && rs.SetField(QStringLiteral("fd_czy"), Session().OperatorId);
    if (!set || !update(rs, &error))
        return failed(LandlordText::SaveFailed, set ? error : rs.LastError());
    rs.Close();
    if (!WriteLog(LogAction::Add, LogInfo(LogText::AddLandlord, record.name)))
        return failed(LandlordText::SaveFailed, conn().LastError());
    if (!tx.Commit())
        return failed(LandlordText::SaveFailed, conn().LastError());
    return {LandlordOutcome::Status::Done, LandlordText::Added, id};
}

std::optional<LandlordRecord> LoadLandlord(const QString& id)
{
    EnsureConnected();
    Recordset rs;
    if (!rs.Open(byId(id), conn()) || rs.IsEOF())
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

LandlordOutcome SaveLandlordChanges(const LandlordRecord& loaded, const LandlordRecord& changed)
{
    if (const QString message = CheckLandlordChanges(changed); !message.isEmpty())
        return refused(message);
    EnsureConnected();
    WriteScope tx;
    if (!tx.Begin())
        return failed(LandlordText::SaveFailed, conn().LastError());

    QString error;
    if (changed.telephone != loaded.telephone) {
        const auto taken = hasRow(QStringLiteral("SELECT * FROM fdxx  where fd_xldh=") + SqlQuoted(changed.telephone)
                                      + QStringLiteral(" and fd_id<>") + SqlQuoted(loaded.id),
                                  &error);
        if (!taken)
            return failed(LandlordText::SaveFailed, error);
        if (*taken)
            return refused(LandlordText::TelephoneTaken);
    }

    Recordset rs;
    if (!rs.Open(byId(loaded.id), conn()))
        return failed(LandlordText::SaveFailed, rs.LastError());
    if (rs.IsEOF())
        return failed(LandlordText::SaveFailed, gone(loaded.id));
    rs.MoveFirst();
    const bool set = setEditableFields(rs, changed) && rs.SetField(QStringLiteral("fd_xgczy"), Session().OperatorId);
    if (!set || !update(rs, &error))
        return failed(LandlordText::SaveFailed, set ? error : rs.LastError());
    rs.Close();
    if (!ExecuteSql(QStringLiteral("UPDATE fdxx SET fd_xgrq = ") + Dialect().NowCall() + QStringLiteral(" where fd_id=")
                    + SqlQuoted(loaded.id)))
        return failed(LandlordText::SaveFailed, conn().LastError());
    if (!WriteLog(LogAction::Change, LogInfo(LogText::ChangeLandlord, changed.name)))
        return failed(LandlordText::SaveFailed, conn().LastError());
    if (!tx.Commit())
        return failed(LandlordText::SaveFailed, conn().LastError());
    return {LandlordOutcome::Status::Done, LandlordText::Changed, loaded.id};
}

LandlordOutcome DeleteLandlord(const QString& id)
{
    EnsureConnected();
    WriteScope tx;
    if (!tx.Begin())
        return failed(LandlordText::DeleteFailed, conn().LastError());
    // Tested inside the transaction, so the test and the delete see the same listings.
    QString error;
    const auto used = hasRow(QStringLiteral("SELECT * FROM fyxx  where fd_id=") + SqlQuoted(id), &error);
    if (!used)
        return failed(LandlordText::DeleteFailed, error);
    if (*used)
        return refused(LandlordText::InUse);
    int affected = 0;
    if (!conn().Execute(QStringLiteral("DELETE FROM fdxx where fd_id=") + SqlQuoted(id), &affected))
        return failed(LandlordText::DeleteFailed, conn().LastError());
    if (affected < 1)
        return failed(LandlordText::DeleteFailed, gone(id));
    if (!WriteLog(LogAction::Delete, LogInfo(LogText::DeleteLandlord, id)))
        return failed(LandlordText::DeleteFailed, conn().LastError());
    if (!tx.Commit())
        return failed(LandlordText::DeleteFailed, conn().LastError());
    return {LandlordOutcome::Status::Done, LandlordText::Deleted, id};
}

LandlordView ViewLandlord(const QString& id)
{
    EnsureConnected();
    LandlordView view;
    if (CountContactView(ContactKind::Landlord) == ContactViewAnswer::Refused) {
        // A count that could not be stored is a database failure, not the limit.
        const QString error = LastContactViewError();
        view.status = error.isEmpty() ? LandlordView::Status::Refused : LandlordView::Status::Failed;
        view.message = error.isEmpty() ? LandlordText::ViewRefused : LandlordText::SaveFailed + error;
        return view;
    }
    view.status = LandlordView::Status::Shown;
    if (const auto found = LoadLandlord(id))
        view.record = *found;
    view.record.id = id;
    return view;
}
