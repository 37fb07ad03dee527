/*
 * Checks the building boxes and reads or writes rows of lpxx on the shared connection. Writes go
 * through RecordWrite in a fixed order: Begin, the refusal tests, the row insert, change or
 * delete, then the log row, and finally Commit, or Outcome once any step fails. setEditableFields
 * holds the columns shared by adding and changing, so both paths write the same column set. Reads
 * open a Recordset directly after EnsureConnected, outside any transaction.
 */
#include "records/buildings/BuildingStore.h"

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "admin/PinyinInitials.h"
#include "db/AppDatabase.h"
#include "db/ColumnSizes.h"
#include "db/Recordset.h"
#include "db/StoredDateTime.h"
#include "records/RecordWrite.h"
#include "records/buildings/BuildingRatios.h"

namespace {

// Area comparisons allow this margin, so a cover area that equals the land area is not refused
// when both are typed with two decimals.
constexpr double kTolerance = 1e-7;
const QString kTable = QStringLiteral("lpxx");
const QString kKey = QStringLiteral("lp_id");
// Passed to Change and Delete, which build the "<what><id>已不存在" message for a row that is gone.
const QString kWhat = QStringLiteral("楼盘");

QString byId(const QString& id)
{
    // The id reaches the SQL only through SqlQuoted.
    return QStringLiteral("SELECT * FROM lpxx  where lp_id=") + SqlQuoted(id);
}

// The columns both adding and changing write, as the boxes hold them.
bool setEditableFields(Recordset& rs, const BuildingRecord& r)
{
    // Each SetField runs only while the earlier ones succeeded, so the first failure stops the
    // chain and the result is false.
    bool ok = rs.SetField(QStringLiteral("lp_name"), r.name);
    // The pinyin column is rewritten from the name on every write, so it follows a renamed
    // building.
    ok = ok && rs.SetField(QStringLiteral("lp_py"), PinyinInitials(r.name));
    // An invalid date is stored as a null value.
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

}  // namespace

QString CheckBuildingFields(const BuildingRecord& r)
{
    if (r.name.isEmpty())
        return BuildingText::NameMissing;
    if (r.address.isEmpty())
        return BuildingText::AddressMissing;
    // For example, with 宗地面积 "1000", 占地面积 "1000.00" passes and "1000.01" is refused with
    // CoverAreaTooLarge.
    const double land = TextNumber(r.landArea);
    if (TextNumber(r.coverArea) - land > kTolerance)
        return BuildingText::CoverAreaTooLarge;
    if (TextNumber(r.floorArea) - land > kTolerance)
        return BuildingText::FloorAreaTooLarge;
    if (TextNumber(r.greenArea) - land > kTolerance)
        return BuildingText::GreenAreaTooLarge;
    // Runs only after the content checks pass, so a missing name is reported before any length
    // overrun.
    return CheckColumnTexts(kTable, {{QStringLiteral("lp_name"), QStringLiteral("楼盘名称"), r.name},
                                     {QStringLiteral("lp_address"), QStringLiteral("楼盘地址"), r.address},
                                     {QStringLiteral("lp_ssdd"), QStringLiteral("所属地段"), r.district},
                                     {QStringLiteral("lp_zongdimj"), QStringLiteral("宗地面积"), r.landArea},
                                     {QStringLiteral("lp_zhandimj"), QStringLiteral("占地面积"), r.coverArea},
                                     {QStringLiteral("lp_jzmj"), QStringLiteral("建筑面积"), r.floorArea},
                                     {QStringLiteral("lp_ldmj"), QStringLiteral("绿地面积"), r.greenArea},
                                     {QStringLiteral("lp_jzmd"), QStringLiteral("建筑密度"), r.density},
                                     {QStringLiteral("lp_rjl"), QStringLiteral("容积率"), r.plotRatio},
                                     {QStringLiteral("lp_lhbl"), QStringLiteral("绿化比率"), r.greenRatio},
                                     {QStringLiteral("lp_ckgs"), QStringLiteral("车库个数"), r.garages},
                                     {QStringLiteral("lp_cwgs"), QStringLiteral("车位个数"), r.parkingSpaces},
                                     {QStringLiteral("lp_zbhj"), QStringLiteral("周边环境"), r.surroundings}});
}

QString CheckNewBuilding(const BuildingRecord& r, bool selfNumbered)
{
    if (selfNumbered && r.id.isEmpty())
        return BuildingText::SelfNumberEmpty;
    if (const QString message = CheckBuildingFields(r); !message.isEmpty())
        return message;
    // A generated number is not length-checked here; only a typed number is.
    return selfNumbered ? CheckColumnTexts(kTable, {{kKey, QStringLiteral("楼盘编号"), r.id}}) : QString();
}

RecordOutcome AddBuilding(const BuildingRecord& record, bool selfNumbered)
{
    if (const QString message = CheckNewBuilding(record, selfNumbered); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    // The field checks run before Begin, so a refused record never opens a transaction.
    RecordWrite w(RecordText::SaveFailed);
    // Tested inside the transaction, so the test and the insert see the same buildings. A
    // generated number is not part of it: when another workstation took it, the insert takes
    // the next one instead of calling the building a duplicate.
    QString duplicateSql = QStringLiteral("SELECT * FROM lpxx  where lp_name=? or lp_address=?");
    // The values are bound to the "?" placeholders in order, so a typed number is appended only
    // when self-numbered, keeping the list and the placeholders in step.
    QVariantList values{record.name, record.address};
    if (selfNumbered) {
        duplicateSql += QStringLiteral(" or lp_id=?");
        values << record.id;
    }
    if (!w.Begin() || !w.RefuseIfFound(duplicateSql, values, BuildingText::Duplicate))
        return w.Outcome();
    // The lambda captures record by reference and is used only within InsertNew, while record is
    // still alive. Only adding sets lp_czy, the recording operator.
    const auto fields = [&](Recordset& rs) {
        return setEditableFields(rs, record) && rs.SetField(QStringLiteral("lp_czy"), Session().OperatorId);
    };
    const QString id =
        w.InsertNew(kTable, kKey, RecordKind::Building, selfNumbered ? record.id : QString(), fields, BuildingText::Duplicate);
    if (id.isEmpty())
        return w.Outcome();
    if (!w.Log(LogAction::Add, LogInfo(LogText::AddBuilding, record.name)))
        return w.Outcome();
    // The id returned by InsertNew, typed or generated, is the one reported in the success
    // outcome.
    return w.Commit(RecordText::Added, id);
}

std::optional<BuildingRecord> LoadBuilding(const QString& id)
{
    EnsureConnected();
    Recordset rs;
    // A failed open and a query with no row both give nullopt.
    if (!rs.Open(byId(id), SharedDb().connection) || rs.RecordCount() < 1)
        return std::nullopt;
    rs.MoveFirst();
    BuildingRecord r;
    r.id = rs.GetText(QStringLiteral("lp_id"));
    r.name = rs.GetText(QStringLiteral("lp_name"));
    // lp_data goes through StoredDateTime rather than GetText, because the record keeps it as a
    // date-time.
    r.date = StoredDateTime(rs.GetField(QStringLiteral("lp_data")));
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

RecordOutcome SaveBuildingChanges(const BuildingRecord& loaded, const BuildingRecord& changed)
{
    if (const QString message = CheckBuildingFields(changed); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    // Excludes the building's own row, so keeping the current name or address never counts as
    // taken.
    const QString others = QStringLiteral(" and lp_id<>") + SqlQuoted(loaded.id);
    bool written = true;
    // Name and address are tested only when they changed; an unchanged name shared with another
    // building is not refused.
    if (changed.name != loaded.name)
        written = w.RefuseIfFound(QStringLiteral("SELECT * FROM lpxx  where lp_name=") + SqlQuoted(changed.name) + others,
                                  BuildingText::NameTaken);
    if (written && changed.address != loaded.address)
        written = w.RefuseIfFound(QStringLiteral("SELECT * FROM lpxx  where lp_address=") + SqlQuoted(changed.address)
                                      + others,
                                  BuildingText::AddressTaken);
    // Short-circuits: once a test refuses, Change, StampNow and Log are skipped and Outcome
    // returns that refusal.
    written = written
        && w.Change(kTable, kKey, loaded.id, kWhat,
                    [&](Recordset& rs) {
                        return setEditableFields(rs, changed)
                            && rs.SetField(QStringLiteral("lp_xgczy"), Session().OperatorId);
                    })
        && w.StampNow(kTable, QStringLiteral("lp_xgrq"), kKey, loaded.id)
        && w.Log(LogAction::Change, LogInfo(LogText::ChangeBuilding, changed.name));
    return written ? w.Commit(RecordText::Changed, loaded.id) : w.Outcome();
}

RecordOutcome DeleteBuilding(const QString& id, const QString& name)
{
    RecordWrite w(RecordText::DeleteFailed);
    // Tested inside the transaction, so the test and the delete see the same listings.
    const bool deleted = w.Begin()
        && w.RefuseIfFound(QStringLiteral("SELECT * FROM fyxx  where lp_id=") + SqlQuoted(id), BuildingText::InUse)
        && w.Delete(kTable, kKey, id, kWhat) && w.Log(LogAction::Delete, LogInfo(LogText::DeleteBuilding, name));
    return deleted ? w.Commit(RecordText::Deleted, id) : w.Outcome();
}

std::optional<BuildingRecord> LoadBuildingNamed(const QString& name)
{
    EnsureConnected();
    Recordset rs;
    // Takes only lp_id, the first column, which GetText(0) reads below; the full row is then read
    // by a second query through LoadBuilding.
    if (!rs.Open(QStringLiteral("select lp_id from lpxx where lp_name =") + SqlQuoted(name), SharedDb().connection)
        || rs.IsEOF())
        return std::nullopt;
    rs.MoveFirst();
    const QString id = rs.GetText(0);
    rs.Close();
    // Returns nullopt when the row was deleted between the two reads.
    return LoadBuilding(id);
}

RecordOutcome AddListingBuilding(const BuildingRecord& record)
{
    RecordWrite w(RecordText::SaveFailed);
    // The number is generated, so it is not part of the duplicate test (see AddBuilding).
    if (!w.Begin()
        || !w.RefuseIfFound(QStringLiteral("SELECT * FROM lpxx  where lp_name=? or lp_address=?"),
                            {record.name, record.address}, BuildingText::ListingDuplicate))
        return w.Outcome();
    // Only these six columns are written by this insert; the areas, ratios, counts and operator
    // columns are not set by it.
    const QString id = w.InsertNumbered(kTable, kKey, RecordKind::Building, [&](Recordset& rs) {
        // The time of day is dropped: the date is stored as the start of its day, or null when it
        // is invalid.
        const QDate day = record.date.date();
        return rs.SetField(QStringLiteral("lp_name"), record.name)
            && rs.SetField(QStringLiteral("lp_py"), PinyinInitials(record.name))
            && rs.SetField(QStringLiteral("lp_data"), day.isValid() ? QVariant(day.startOfDay()) : QVariant())
            && rs.SetField(QStringLiteral("lp_address"), record.address)
            && rs.SetField(QStringLiteral("lp_ssdd"), record.district)
            && rs.SetField(QStringLiteral("lp_zbhj"), record.surroundings);
    });
    // When InsertNumbered returns an empty id, Log is not called and Outcome returns the insert's
    // failure.
    if (id.isEmpty() || !w.Log(LogAction::Add, LogInfo(LogText::AddBuilding, record.name)))
        return w.Outcome();
    return w.Commit(RecordText::Added, id);
}
