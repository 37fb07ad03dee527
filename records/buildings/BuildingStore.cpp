#include "records/buildings/BuildingStore.h"

#include <QSqlError>
#include <QSqlQuery>

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "admin/PinyinInitials.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "db/WriteScope.h"
#include "records/buildings/BuildingRatios.h"

namespace {

constexpr double kTolerance = 1e-7;

DbConnection& conn()
{
    return SharedDb().connection;
}

QString engineText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("数据库操作失败");
    return t;
}

// Whether the query returns a row; nullopt (with the engine's text) when it cannot run.
std::optional<bool> hasRow(const QString& sql, QString* error)
{
    if (!conn().IsOpen()) {
        *error = QStringLiteral("数据库未连接");
        return std::nullopt;
    }
    QSqlQuery q(conn().Database());
    q.setForwardOnly(true);
    if (!q.exec(conn().Translate(sql))) {
        *error = engineText(q.lastError());
        return std::nullopt;
    }
    const bool found = q.next();
    q.finish();
    return found;
}

BuildingOutcome refused(const QString& message)
{
    return {BuildingOutcome::Status::Refused, message, {}};
}

BuildingOutcome failed(const QString& prefix, const QString& error)
{
    return {BuildingOutcome::Status::Failed, prefix + error, {}};
}

QString byId(const QString& id)
{
    return QStringLiteral("SELECT * FROM lpxx  where lp_id=") + SqlQuoted(id);
}

// The columns both adding and changing write, as the boxes hold them.
bool setEditableFields(Recordset& rs, const BuildingRecord& r)
{
    bool ok = rs.SetField(QStringLiteral("lp_name"), r.name);
    ok = ok && rs.SetField(QStringLiteral("lp_py"), PinyinInitials(r.name));
    ok = ok && rs.SetField(QStringLiteral("lp_data"), r.date.isValid() ? QVariant(r.date) : QVariant());
    ok = ok && rs.SetField(QStringLiteral("lp_address"), r.address);
    ok = ok && rs.SetField(QStringLiteral("lp_ssdd"), r.district);
    ok = ok && rs.SetField(QStringLiteral("lp_zongdimj"), r.landArea);
    ok = ok && rs.SetField(QStringLiteral("lp_zhandimj"), r.coverArea);
    ok = ok && rs.SetField(QStringLiteral("lp_jzmj"), r.floorArea);
    ok = ok && rs.SetField(QStringLiteral("lp_ldmj"), r.greenArea);
    ok = ok && rs.SetField(QStringLiteral("lp_jzmd"), r.density);
    ok = ok && rs.SetField(QStringLiteral("lp_rjl"), r.plotRatio);
    ok = ok && rs.SetField(QStringLiteral("lp_lhbl"), r.greenRatio);
    ok = ok && rs.SetField(QStringLiteral("lp_ckgs"), r.garages);
    ok = ok && rs.SetField(QStringLiteral("lp_cwgs"), r.parkingSpaces);
    ok = ok && rs.SetField(QStringLiteral("lp_zbhj"), r.surroundings);
    return ok;
}

QDateTime storedDateTime(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(kDateTimeFormat));
    if (!dt.isValid())
        dt = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return dt;
}

}  // namespace

QString CheckBuildingFields(const BuildingRecord& r)
{
    if (r.name.isEmpty())
        return BuildingText::NameMissing;
    if (r.address.isEmpty())
        return BuildingText::AddressMissing;
    const double land = TextNumber(r.landArea);
    if (TextNumber(r.coverArea) - land > kTolerance)
        return BuildingText::CoverAreaTooLarge;
    if (TextNumber(r.floorArea) - land > kTolerance)
        return BuildingText::FloorAreaTooLarge;
    if (TextNumber(r.greenArea) - land > kTolerance)
        return BuildingText::GreenAreaTooLarge;
    return {};
}

QString CheckNewBuilding(const BuildingRecord& r, bool selfNumbered)
{
    if (selfNumbered && r.id.isEmpty())
        return BuildingText::SelfNumberEmpty;
    return CheckBuildingFields(r);
}

BuildingOutcome AddBuilding(const BuildingRecord& record, bool selfNumbered)
{
    if (const QString message = CheckNewBuilding(record, selfNumbered); !message.isEmpty())
        return refused(message);
    EnsureConnected();
    const QString id = selfNumbered
        ? record.id
        : UniqueRecordNumber(RecordKind::Building, QStringLiteral("lpxx"), QStringLiteral("lp_id"));

    QString error;
    const auto duplicate = hasRow(QStringLiteral("SELECT * FROM lpxx  where lp_name=") + SqlQuoted(record.name)
                                      + QStringLiteral(" or lp_address=") + SqlQuoted(record.address)
                                      + QStringLiteral(" or lp_id=") + SqlQuoted(id),
                                  &error);
    if (!duplicate)
        return failed(BuildingText::SaveFailed, error);
    if (*duplicate)
        return refused(BuildingText::Duplicate);

    WriteScope scope;
    if (!scope.Begin())
        return failed(BuildingText::SaveFailed, conn().LastError());
    Recordset rs;
    if (!rs.Open(byId(id), conn()))
        return failed(BuildingText::SaveFailed, rs.LastError());
    const bool written = rs.AddNew() && rs.SetField(QStringLiteral("lp_id"), id)
        && setEditableFields(rs, record)
        && rs.SetField(QStringLiteral("lp_czy"), Session().OperatorId) && rs.Update();
    if (!written) {
        const QString text = rs.LastError();
        rs.CancelUpdate();
        rs.Close();
        return failed(BuildingText::SaveFailed, text);
    }
    rs.Close();
    if (!WriteLog(LogAction::Add, LogInfo(LogText::AddBuilding, record.name)))
        return failed(BuildingText::SaveFailed, conn().LastError());
    if (!scope.Commit())
        return failed(BuildingText::SaveFailed, conn().LastError());
    return {BuildingOutcome::Status::Done, BuildingText::Added, id};
}

std::optional<BuildingRecord> LoadBuilding(const QString& id)
{
    EnsureConnected();
    Recordset rs;
    if (!rs.Open(byId(id), conn()) || rs.RecordCount() < 1)
        return std::nullopt;
    rs.MoveFirst();
    BuildingRecord r;
    r.id = rs.GetText(QStringLiteral("lp_id"));
    r.name = rs.GetText(QStringLiteral("lp_name"));
    r.date = storedDateTime(rs.GetField(QStringLiteral("lp_data")));
    r.address = rs.GetText(QStringLiteral("lp_address"));
    r.district = rs.GetText(QStringLiteral("lp_ssdd"));
    r.landArea = rs.GetText(QStringLiteral("lp_zongdimj"));
    r.coverArea = rs.GetText(QStringLiteral("lp_zhandimj"));
    r.floorArea = rs.GetText(QStringLiteral("lp_jzmj"));
    r.greenArea = rs.GetText(QStringLiteral("lp_ldmj"));
    r.density = rs.GetText(QStringLiteral("lp_jzmd"));
    r.plotRatio = rs.GetText(QStringLiteral("lp_rjl"));
    r.greenRatio = rs.GetText(QStringLiteral("lp_lhbl"));
    r.garages = rs.GetText(QStringLiteral("lp_ckgs"));
    r.parkingSpaces = rs.GetText(QStringLiteral("lp_cwgs"));
    r.surroundings = rs.GetText(QStringLiteral("lp_zbhj"));
    r.recordedAt = rs.GetText(QStringLiteral("lp_djrq"));
    r.recordedBy = rs.GetText(QStringLiteral("lp_czy"));
    r.changedAt = rs.GetText(QStringLiteral("lp_xgrq"));
    r.changedBy = rs.GetText(QStringLiteral("lp_xgczy"));
    rs.Close();
    return r;
}

BuildingOutcome SaveBuildingChanges(const BuildingRecord& loaded, const BuildingRecord& changed)
{
    if (const QString message = CheckBuildingFields(changed); !message.isEmpty())
        return refused(message);
    EnsureConnected();
    const QString others = QStringLiteral(" and lp_id<>") + SqlQuoted(loaded.id);
    QString error;
    if (changed.name != loaded.name) {
        const auto taken = hasRow(QStringLiteral("SELECT * FROM lpxx  where lp_name=") + SqlQuoted(changed.name) + others,
                                  &error);
        if (!taken)
            return failed(BuildingText::SaveFailed, error);
        if (*taken)
            return refused(BuildingText::NameTaken);
    }
    if (changed.address != loaded.address) {
        const auto taken = hasRow(QStringLiteral("SELECT * FROM lpxx  where lp_address=") + SqlQuoted(changed.address)
                                      + others,
                                  &error);
        if (!taken)
            return failed(BuildingText::SaveFailed, error);
        if (*taken)
            return refused(BuildingText::AddressTaken);
    }

    WriteScope scope;
    if (!scope.Begin())
        return failed(BuildingText::SaveFailed, conn().LastError());
    Recordset rs;
    if (!rs.Open(byId(loaded.id), conn()))
        return failed(BuildingText::SaveFailed, rs.LastError());
    if (rs.RecordCount() < 1)
        return failed(BuildingText::SaveFailed, QStringLiteral("楼盘") + loaded.id + QStringLiteral("已不存在"));
    rs.MoveFirst();
    const bool written = setEditableFields(rs, changed)
        && rs.SetField(QStringLiteral("lp_xgczy"), Session().OperatorId) && rs.Update();
    if (!written) {
        const QString text = rs.LastError();
        rs.CancelUpdate();
        rs.Close();
        return failed(BuildingText::SaveFailed, text);
    }
    rs.Close();
    if (!ExecuteSql(QStringLiteral("UPDATE lpxx SET lp_xgrq = ") + Dialect().NowCall()
                    + QStringLiteral(" where lp_id=") + SqlQuoted(loaded.id)))
        return failed(BuildingText::SaveFailed, conn().LastError());
    if (!WriteLog(LogAction::Change, LogInfo(LogText::ChangeBuilding, changed.name)))
        return failed(BuildingText::SaveFailed, conn().LastError());
    if (!scope.Commit())
        return failed(BuildingText::SaveFailed, conn().LastError());
    return {BuildingOutcome::Status::Done, BuildingText::Changed, loaded.id};
}

BuildingOutcome DeleteBuilding(const QString& id, const QString& name)
{
    EnsureConnected();
    WriteScope scope;
    if (!scope.Begin())
        return failed(BuildingText::DeleteFailed, conn().LastError());
    // Tested inside the transaction, so the test and the delete see the same listings.
    QString error;
    const auto used = hasRow(QStringLiteral("SELECT * FROM fyxx  where lp_id=") + SqlQuoted(id), &error);
    if (!used)
        return failed(BuildingText::DeleteFailed, error);
    if (*used)
        return refused(BuildingText::InUse);
    int affected = 0;
    if (!conn().Execute(QStringLiteral("DELETE FROM lpxx where lp_id=") + SqlQuoted(id), &affected))
        return failed(BuildingText::DeleteFailed, conn().LastError());
    if (affected < 1)
        return failed(BuildingText::DeleteFailed, QStringLiteral("楼盘") + id + QStringLiteral("已不存在"));
    if (!WriteLog(LogAction::Delete, LogInfo(LogText::DeleteBuilding, name)))
        return failed(BuildingText::DeleteFailed, conn().LastError());
    if (!scope.Commit())
        return failed(BuildingText::DeleteFailed, conn().LastError());
    return {BuildingOutcome::Status::Done, BuildingText::Deleted, id};
}
