/*
 * Reads, adds and changes rows of fyxx on the shared connection, with ListingColumnValues deciding
 * which columns every write touches. LoadListing reads one row and then fills in its building's
 * boxes and its landlord's name; ViewListing builds on it and counts one landlord contact view.
 * AddListing and SaveListingChanges run the checks first, then chain every write through one
 * RecordWrite: each step runs only when the one before it succeeded, and any failure returns the
 * writer's outcome without committing. AddListing also stores the pictures in the picture database
 * before its commit, and deletes them when that commit is not done.
 */
#include "records/listings/ListingStore.h"

#include "records/listings/ListingPictures.h"

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "admin/PinyinInitials.h"
#include "admin/ViewLimits.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "db/StoredDateTime.h"
#include "records/RecordWrite.h"
#include "records/buildings/BuildingStore.h"
#include "records/landlords/LandlordStore.h"
#include "records/listings/ListingChecks.h"
#include "records/listings/ListingRules.h"
#include "records/matching/NewMatches.h"

namespace {

// The table, its key column and the word handed to Change for listing rows.
const QString kTable = QStringLiteral("fyxx");
const QString kKey = QStringLiteral("fy_id");
const QString kWhat = QStringLiteral("房源");

// Number columns never hold an empty text.
QString numberText(const QString& text)
{
    // Example: an empty 楼层 box is written as "0"; "12" is written unchanged.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// Stops at the first column that SetField refuses and returns false, leaving the later columns
// unwritten; callers chain it with && so the whole write fails.
bool writeColumns(Recordset& rs, const ListingRecord& r)
{
    for (const auto& [column, value] : ListingColumnValues(r))
        if (!rs.SetField(column, value))
            return false;
    return true;
}

}  // namespace

QList<QPair<QString, QVariant>> ListingColumnValues(const ListingRecord& r)
{
    // A text that is no deal type is written as 出租: fy_lx becomes "出租", fy_zt "待租", and fy_fjmj
    // takes the rent area.
    const DealType type = DealTypeOf(r.dealType).value_or(DealType::Rent);
    QList<QPair<QString, QVariant>> c{
        {QStringLiteral("fy_name"), r.name},
        {QStringLiteral("fy_py"), PinyinInitials(r.name)},
        {QStringLiteral("fy_zt"), OnOfferStatus(type)},
        {QStringLiteral("fy_lx"), DealTypeName(type)},
        {QStringLiteral("fy_szld"), r.block},
        {QStringLiteral("fy_szdy"), r.unit},
        {QStringLiteral("fy_mphm"), r.door},
        {QStringLiteral("fy_lc"), numberText(r.floor)},
        {QStringLiteral("fy_zc"), numberText(r.floors)},
        {QStringLiteral("fy_ldlx"), r.blockType},
        {QStringLiteral("fy_fwyt"), r.use},
        {QStringLiteral("fy_xxly"), r.source},
        {QStringLiteral("fy_hxjg"), r.layout},
        {QStringLiteral("fy_fwcx"), r.orientation},
        {QStringLiteral("fy_zjlx"), r.documentType},
        {QStringLiteral("fy_zjhm"), r.documentNumber},
        {QStringLiteral("fy_fjxx"), r.rooms},
        {QStringLiteral("fy_ckxx"), r.garage},
        {QStringLiteral("fy_ysxx"), r.keys},
        {QStringLiteral("fy_wtfs"), r.entrustment},
        {QStringLiteral("fy_fwzt"), r.condition},
        {QStringLiteral("fy_snss"), r.facilities},
        {QStringLiteral("fy_zhdj"), r.decoration},
        {QStringLiteral("fy_bzxx"), r.remarks},
        {QStringLiteral("fy_fjmj"), type == DealType::Rent ? r.rentArea : r.floorArea},
        {QStringLiteral("fy_zljg"), numberText(r.rent)},
        {QStringLiteral("fy_zldj"), numberText(r.rentFloor)},
        {QStringLiteral("fy_gpdj"), numberText(r.askUnit)},
        {QStringLiteral("fy_gpzj"), numberText(r.askTotal)},
    };
    // 租售 passes both this test and the sale test and gets both groups; 出租 gets only this one and
    // 出售 only the next. An invalid move-in date is written as a null QVariant.
    if (CoversRent(type))
        c += {{QStringLiteral("fy_zlfg"), r.rentStyle},
              {QStringLiteral("fy_zlqzsj"), r.minimumTerm},
              {QStringLiteral("fy_zlmzq"), r.rentFree},
              {QStringLiteral("fy_zlrzsj"), r.moveIn.isValid() ? QVariant(r.moveIn) : QVariant()}};
    if (CoversSale(type))
        c += {{QStringLiteral("fy_tnmj"), r.innerArea},       {QStringLiteral("fy_gtmj"), r.sharedArea},
              {QStringLiteral("fy_dfbl"), r.innerRatio},      {QStringLiteral("fy_symj"), r.usableArea},
              {QStringLiteral("fy_ytmj"), r.balconyArea},     {QStringLiteral("fy_zkff"), r.discountMethod},
              {QStringLiteral("fy_zknr"), r.discount},        {QStringLiteral("fy_sjdj"), r.actualUnit},
              {QStringLiteral("fy_sjzj"), r.actualTotal}};
    // An empty box is stored as an empty text, never as NULL, so that comparisons such as the
    // duplicate test on 楼栋, 单元 and 门牌号码 treat it alike on both kinds.
    for (auto& [column, value] : c)
        if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
            value = QStringLiteral("");
    return c;
}

std::optional<ListingRecord> LoadListing(const QString& id)
{
    EnsureConnected();
    ListingRecord r;
    {
        Recordset rs;
        // The number reaches the SQL through SqlQuoted; a failed open and an empty result both
        // give nullopt.
        if (!rs.Open(QStringLiteral("SELECT * FROM fyxx  where fy_id=") + SqlQuoted(id), SharedDb().connection)
            || rs.IsEOF())
            return std::nullopt;
        rs.MoveFirst();
        auto text = [&rs](const char* column) { return rs.GetText(QString::fromLatin1(column)); };
        r.id = text("fy_id");
        r.buildingId = text("lp_id");
        r.landlordId = text("fd_id");
        r.name = text("fy_name");
        r.status = text("fy_zt");
        r.dealType = text("fy_lx");
        r.block = text("fy_szld");
        r.unit = text("fy_szdy");
        r.door = text("fy_mphm");
        r.floor = text("fy_lc");
        r.floors = text("fy_zc");
        r.blockType = text("fy_ldlx");
        r.use = text("fy_fwyt");
        r.source = text("fy_xxly");
        r.layout = text("fy_hxjg");
        r.orientation = text("fy_fwcx");
        r.documentType = text("fy_zjlx");
        r.documentNumber = text("fy_zjhm");
        r.rooms = text("fy_fjxx");
        r.garage = text("fy_ckxx");
        r.keys = text("fy_ysxx");
        r.entrustment = text("fy_wtfs");
        r.condition = text("fy_fwzt");
        r.facilities = text("fy_snss");
        r.decoration = text("fy_zhdj");
        r.remarks = text("fy_bzxx");
        // One stored area serves the group(s) the type covers.
        const QString area = text("fy_fjmj");
        // As in the write rule, an unknown type reads as 出租. The fields of a group the type does
        // not cover stay empty in the record. Example: for 出售 the stored fy_fjmj fills floorArea,
        // while rentArea and rent stay empty.
        const DealType type = DealTypeOf(r.dealType).value_or(DealType::Rent);
        if (CoversRent(type)) {
            r.rentArea = area;
            r.rent = text("fy_zljg");
            r.rentFloor = text("fy_zldj");
            r.rentStyle = text("fy_zlfg");
            r.minimumTerm = text("fy_zlqzsj");
            r.rentFree = text("fy_zlmzq");
            r.moveIn = StoredDateTime(rs.GetField(QStringLiteral("fy_zlrzsj")));
        }
        if (CoversSale(type)) {
            r.floorArea = area;
            r.innerArea = text("fy_tnmj");
            r.sharedArea = text("fy_gtmj");
            r.innerRatio = text("fy_dfbl");
            r.usableArea = text("fy_symj");
            r.balconyArea = text("fy_ytmj");
            r.askUnit = text("fy_gpdj");
            r.askTotal = text("fy_gpzj");
            r.discountMethod = text("fy_zkff");
            r.discount = text("fy_zknr");
            r.actualUnit = text("fy_sjdj");
            r.actualTotal = text("fy_sjzj");
        }
        r.recordedAt = text("fy_djrq");
        r.recordedBy = text("fy_czy");
        r.changedAt = text("fy_xgrq");
        r.changedBy = text("fy_xgczy");
        // The recordset is closed at the end of this block, before LoadBuilding and LoadLandlord
        // do their own reads.
        rs.Close();
    }
    // A building or landlord that cannot be found leaves its boxes empty instead of failing the
    // load; the landlord's telephone is never read here.
    if (const auto building = LoadBuilding(r.buildingId)) {
        r.buildingName = building->name;
        r.buildingDate = building->date;
        r.buildingAddress = building->address;
        r.district = building->district;
        r.surroundings = building->surroundings;
    }
    if (const auto landlord = LoadLandlord(r.landlordId))
        r.landlordName = landlord->name;
    return r;
}

ListingView ViewListing(const QString& id)
{
    ListingView view;
    view.record = LoadListing(id);
    if (!view.record)
        return view;
    // The view is counted only once the listing was found. When the count is not Done, the phone
    // box gets ListingText::ViewsUsedUp instead of the number.
    view.outcome = CountContactViewOutcome(ContactKind::Landlord);
    if (view.outcome.Done()) {
        if (const auto landlord = LoadLandlord(view.record->landlordId))
            view.record->landlordPhone = landlord->telephone;
    } else {
        view.record->landlordPhone = ListingText::ViewsUsedUp;
    }
    return view;
}

RecordOutcome AddListing(const ListingRecord& record, bool selfNumbered, const QList<QByteArray>& pictures)
{
    // Refused before any transaction begins, so a refusal writes nothing.
    if (const QString message = CheckListing(record, ListingWindowKind::Entry, selfNumbered); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    QString buildingId = record.buildingId;
    // The building is added inside the same transaction; when Adopt does not take its outcome, the
    // add stops with the writer's outcome before any later write.
    if (buildingId.isEmpty()) {
        BuildingRecord building;
        building.name = record.buildingName;
        building.date = record.buildingDate;
        building.address = record.buildingAddress;
        building.district = record.district;
        building.surroundings = record.surroundings;
        const RecordOutcome added = AddListingBuilding(building);
        if (!w.Adopt(added))
            return w.Outcome();
        buildingId = added.id;
    }
    QString landlordId = record.landlordId;
    // Same rule as for the building: a new landlord is added only when none was taken, and its
    // number goes into fd_id.
    if (landlordId.isEmpty()) {
        LandlordRecord landlord;
        landlord.name = record.landlordName;
        landlord.telephone = record.landlordPhone;
        const RecordOutcome added = AddListingLandlord(landlord);
        if (!w.Adopt(added))
            return w.Outcome();
        landlordId = added.id;
    }

    // A generated number is not part of the duplicate test: when another workstation took it,
    // the insert takes the next one instead of calling the listing a duplicate.
    QString duplicateSql =
        QStringLiteral("SELECT * FROM fyxx  where fy_name=? or ( lp_id=? and fy_szld=? and fy_szdy=? and fy_mphm=? )");
    // The values bind to the ? markers in order; a self-numbered add appends its number as a sixth
    // marker, while a generated number adds nothing.
    QVariantList duplicateValues{record.name, buildingId, record.block, record.unit, record.door};
    if (selfNumbered) {
        duplicateSql += QStringLiteral(" or fy_id=?");
        duplicateValues << record.id;
    }
    // Writes the building and landlord numbers (taken or just created), the write rule's columns
    // and the recording operator, stopping at the first SetField that fails.
    const auto fields = [&](Recordset& rs) {
        return rs.SetField(QStringLiteral("lp_id"), buildingId) && rs.SetField(QStringLiteral("fd_id"), landlordId)
            && writeColumns(rs, record) && rs.SetField(QStringLiteral("fy_czy"), Session().OperatorId);
    };
    QString id;
    // The chain runs in order: duplicate test, insert (an empty id means it failed), matches, log,
    // and the pictures last. So pictures are stored only after everything else succeeded, and an
    // empty list never touches the picture database.
    const bool written =
        w.RefuseIfFound(duplicateSql, duplicateValues, ListingText::Duplicate)
        && !(id = w.InsertNew(kTable, kKey, RecordKind::Listing, selfNumbered ? record.id : QString(), fields,
                              ListingText::Duplicate))
                .isEmpty()
        && RecordListingMatches(w, id, true)
        && w.Log(LogAction::Add, LogInfo(LogText::AddListing, record.name))
        && (pictures.isEmpty() || w.Adopt(StoreNewListingPictures(id, pictures)));
    if (!written)
        return w.Outcome();
    const RecordOutcome outcome = w.Commit(RecordText::Added, id);
    // A commit that is not done leaves stored pictures that name an uncommitted number, so they
    // are deleted on a connection of their own.
    if (!outcome.Done() && !pictures.isEmpty())
        DeleteListingPictures(id);   // when this fails too, they are orphans for a later start
    return outcome;
}

RecordOutcome SaveListingChanges(const QString& loadedName, const ListingRecord& changed)
{
    // Checks with the edit window's kind; a refusal comes before any transaction.
    if (const QString message = CheckListing(changed, ListingWindowKind::Edit); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    bool written = true;
    // The name test runs only when the name changed, and fy_id<> leaves out the listing's own row,
    // so saving under its loaded name never refuses itself.
    if (changed.name != loadedName)
        written = w.RefuseIfFound(QStringLiteral("SELECT * FROM fyxx  where fy_name=") + SqlQuoted(changed.name)
                                      + QStringLiteral(" and fy_id<>") + SqlQuoted(changed.id),
                                  ListingText::NameTaken);
    // `written` carries the name test's result. Change writes the write rule's columns and the
    // changing operator, then StampNow sets fy_xgrq; matches and the log run only after both
    // succeeded.
    written = written
        && w.Change(kTable, kKey, changed.id, kWhat,
                    [&](Recordset& rs) {
                        return writeColumns(rs, changed)
                            && rs.SetField(QStringLiteral("fy_xgczy"), Session().OperatorId);
                    })
        && w.StampNow(kTable, QStringLiteral("fy_xgrq"), kKey, changed.id)
        && RecordListingMatches(w, changed.id, false)
        && w.Log(LogAction::Change, LogInfo(LogText::ChangeListing, changed.name));
    // Only a fully written chain is committed; otherwise the writer's outcome is returned.
    return written ? w.Commit(RecordText::Changed, changed.id) : w.Outcome();
}
