/*
 * Reads the data rows under a sheet's header row and sends each one through its kind's store. All
 * rows share one write transaction, and each row sits behind its own savepoint. At the end the run
 * commits, or it rolls everything back for a check, a cancel or an all-or-nothing refusal. run
 * drives the loop, and addRow picks the store; for listings, addRow resolves the building and
 * landlord through a PartyCache that lasts for the whole run. Every added number goes into an
 * ImportBatch, which UndoImport later walks listings first, deleting only records its queries find
 * untouched. The problem list becomes report rows or a saved .xlsx or .xls file.
 */
#include "records/import/RecordImport.h"

#include <QHash>
#include <optional>

#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "db/WriteScope.h"
#include "grid/SheetReader.h"
#include "grid/SheetWriter.h"
#include "grid/XlsxSheetStream.h"
#include "records/buildings/BuildingStore.h"
#include "records/customers/CustomerStore.h"
#include "records/landlords/LandlordStore.h"
#include "records/listings/ListingDelete.h"
#include "records/listings/ListingRules.h"
#include "records/listings/ListingStore.h"

namespace {

// One name serves every row, since each row releases or rolls back its savepoint before the next
// row sets it again.
const QString kSavepoint = QStringLiteral("qm58_import_row");

// Sets, releases or goes back to the row's savepoint; prepared once for the whole run.
bool savepoint(const QString& verb)
{
    // The verb is joined straight onto the name, so callers pass it with its trailing space:
    // "RELEASE SAVEPOINT " gives "RELEASE SAVEPOINT qm58_import_row".
    return SharedDb().connection.ExecuteBound(verb + kSavepoint, {});
}

bool isEmptyRow(const QStringList& cells)
{
    // A row is empty when every cell is blank after trimming, and a row with no cells at all
    // counts as empty too, because all_of holds on an empty range.
    return std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.trimmed().isEmpty(); });
}

// The stored building or landlord a listing row names: number, name and the second box the
// listing's checks need (the building's address, the landlord's telephone).
struct Party
{
    QString id;
    QString name;
    QString second;
};

// Buildings and landlords met during one run, so that 100,000 listings of 2,000 buildings
// ask the database about each building once. Entries are added only for rows that were kept.
class PartyCache
{
public:
    // Tries the number first, in the cache and then the database, and falls back to the name only
    // when the number is empty or unknown. For example, an unknown number with a cached name
    // returns the cached building. A database hit is cached under both keys, and nullopt comes
    // back when neither lookup finds anything.
    std::optional<Party> Building(const QString& id, const QString& name)
    {
        if (!id.isEmpty()) {
            if (const auto hit = buildingsById_.constFind(id); hit != buildingsById_.cend())
                return *hit;
            if (const auto b = LoadBuilding(id))
                return remember(buildingsById_, buildingsByName_, Party{b->id, b->name, b->address});
        }
        if (!name.isEmpty()) {
            if (const auto hit = buildingsByName_.constFind(name); hit != buildingsByName_.cend())
                return *hit;
            if (const auto b = LoadBuildingNamed(name))
                return remember(buildingsById_, buildingsByName_, Party{b->id, b->name, b->address});
        }
        return std::nullopt;
    }
    std::optional<Party> Landlord(const QString& id, const QString& name)
    {
        if (!id.isEmpty()) {
            if (const auto hit = landlordsById_.constFind(id); hit != landlordsById_.cend())
                return *hit;
            if (const auto l = LoadLandlord(id))
                return remember(landlordsById_, landlordsByName_, Party{l->id, l->name, l->telephone});
        }
        if (!name.isEmpty()) {
            if (const auto hit = landlordsByName_.constFind(name); hit != landlordsByName_.cend())
                return *hit;
            // By name, the landlord store yields only a number, so a second load fetches the name
            // and telephone. When several landlords share a name, the first row the query returns
            // is taken.
            if (const auto found = LandlordIdNamed(name))
                if (const auto l = LoadLandlord(*found))
                    return remember(landlordsById_, landlordsByName_, Party{l->id, l->name, l->telephone});
        }
        return std::nullopt;
    }
    // Registers a building or landlord that a listing just made, so later rows naming it by number
    // or name reuse it.
    void AddBuilding(const Party& p) { remember(buildingsById_, buildingsByName_, p); }
    void AddLandlord(const Party& p) { remember(landlordsById_, landlordsByName_, p); }

private:
    // The number slot is always overwritten, but the name slot keeps the first party stored under
    // that name. Two buildings sharing a name therefore resolve, by name, to whichever one was met
    // first.
    static Party remember(QHash<QString, Party>& byId, QHash<QString, Party>& byName, const Party& p)
    {
        byId.insert(p.id, p);
        if (!byName.contains(p.name))
            byName.insert(p.name, p);
        return p;
    }
    QHash<QString, Party> buildingsById_, buildingsByName_, landlordsById_, landlordsByName_;
};

// One data row through its kind's store. Adds what it made to `batch` on success.
RecordOutcome addRow(const ImportPlan& plan, ImportedRow& row, PartyCache& parties, ImportBatch& batch)
{
    // Without keepNumbers the file's number is dropped, so the store generates one. Passing
    // !id.isEmpty() as selfNumbered means a blank kept number also gets a generated one rather
    // than a self-number refusal.
    const bool keep = plan.keepNumbers;
    switch (plan.kind) {
    case ImportKind::Buildings: {
        BuildingRecord& b = row.building;
        if (!keep)
            b.id.clear();
        const RecordOutcome outcome = AddBuilding(b, !b.id.isEmpty());
        if (outcome.Done())
            batch.buildings.append(outcome.id);
        return outcome;
    }
    case ImportKind::Landlords: {
        LandlordRecord& l = row.landlord;
        if (!keep)
            l.id.clear();
        const RecordOutcome outcome = AddLandlord(l, !l.id.isEmpty());
        if (outcome.Done())
            batch.landlords.append(outcome.id);
        return outcome;
    }
    case ImportKind::Customers: {
        CustomerRecord& c = row.customer;
        if (!keep)
            c.id.clear();
        const RecordOutcome outcome = AddCustomer(c, !c.id.isEmpty());
        if (outcome.Done())
            batch.customers.append(outcome.id);
        return outcome;
    }
    // Listings leave the switch and take the longer path below.
    case ImportKind::Listings:
        break;
    }
    ListingRecord& l = row.listing;
    if (!keep)
        l.id.clear();
    // A stored building or landlord is taken with its own boxes, as the window fills them.
    const auto building = parties.Building(l.buildingId, l.buildingName);
    // A found party overwrites the row's boxes with the stored values, so a row that names a
    // building by number alone gets the stored name and address.
    if (building) {
        l.buildingId = building->id;
        l.buildingName = building->name;
        l.buildingAddress = building->second;
    } else {
        // An unmatched number is cleared, which leaves the row's name and boxes as the only
        // description of the building handed to AddListing.
        l.buildingId.clear();
    }
    const auto landlord = parties.Landlord(l.landlordId, l.landlordName);
    if (landlord) {
        l.landlordId = landlord->id;
        l.landlordName = landlord->name;
        l.landlordPhone = landlord->second;
    } else {
        l.landlordId.clear();
    }
    const RecordOutcome outcome = AddListing(l, !l.id.isEmpty());
    // A refused listing returns before anything is appended, and run then rolls the savepoint
    // back, which drops whatever AddListing wrote for it.
    if (!outcome.Done())
        return outcome;
    batch.listings.append(outcome.id);
    if (!building || !landlord) {
        // The new building or landlord the listing made: its number is on the listing's row.
        Recordset rs;
        // The made parties' numbers are read back from the stored listing's lp_id and fd_id. If
        // the query fails or finds no row, nothing is recorded for them.
        if (rs.Open(QStringLiteral("select lp_id, fd_id from fyxx where fy_id=") + SqlQuoted(outcome.id),
                    SharedDb().connection)
            && !rs.IsEOF()) {
            rs.MoveFirst();
            if (!building) {
                // The cached party takes the name and box values the listing just stored, so later
                // rows naming this building hit the cache instead of making another one.
                const Party made{rs.GetText(0), l.buildingName, l.buildingAddress};
                batch.buildings.append(made.id);
                parties.AddBuilding(made);
            }
            if (!landlord) {
                const Party made{rs.GetText(1), l.landlordName, l.landlordPhone};
                batch.landlords.append(made.id);
                parties.AddLandlord(made);
            }
        }
    }
    return outcome;
}

// The column a message is about: the mapped column whose field label it names.
QString columnOf(const ImportPlan& plan, const QStringList& headers, const QString& message)
{
    const QList<ImportField>& fields = ImportFields(plan.kind);
    qsizetype best = -1;
    // bestAt starts at the message's length, so any found position wins. A label absent from the
    // message (indexOf gives -1) never counts.
    qsizetype bestAt = message.size();
    for (qsizetype c = 0; c < plan.mapping.size(); ++c) {
        const int f = plan.mapping[c];
        if (f < 0 || f >= fields.size())
            continue;
        // The earliest label in the message is the box it is about ("占地面积大于宗地面积！").
        for (const QString& name : QStringList{fields[f].label, c < headers.size() ? headers[c].trimmed() : QString()}) {
            if (name.isEmpty())
                continue;
            const qsizetype at = message.indexOf(name);
            // The comparison is strict, so on equal positions the earlier column keeps the match.
            if (at >= 0 && at < bestAt) {
                best = c;
                bestAt = at;
            }
        }
    }
    // When no label or header appears in the message, the problem gets an empty column.
    if (best < 0)
        return {};
    // The file's own header is preferred, and the field label is used when that header cell is
    // missing or blank.
    return best < headers.size() && !headers[best].trimmed().isEmpty() ? headers[best].trimmed()
                                                                        : fields[plan.mapping[best]].label;
}

ImportResult run(const ReadSheet& sheet, const ImportPlan& plan, const ImportProgress& progress, bool write)
{
    ImportResult result;
    // With 10 sheet rows and headerRow 0, first is 1 and total is 9. A header row past the sheet's
    // end gives no headers, a total of 0 and no iterations.
    const QStringList headers = plan.headerRow < sheet.rows.size() ? sheet.rows[plan.headerRow] : QStringList();
    const int first = plan.headerRow + 1;
    const int total = std::max(0, int(sheet.rows.size()) - first);
    WriteScope scope;
    if (!scope.Begin()) {
        result.message = RecordText::SaveFailed + SharedDb().connection.LastError();
        return result;
    }
    PartyCache parties;
    for (int r = first; r < sheet.rows.size(); ++r) {
        const int done = r - first;
        // Progress is asked at done 0, 25, 50 and so on, with blank rows counted. A false answer
        // rolls back every row, including those that already passed, and empties the batch.
        if (progress && done % 25 == 0 && !progress(done, total)) {
            scope.Rollback();
            result.status = ImportResult::Status::Cancelled;
            result.batch = {};
            result.message = QStringLiteral("已取消，没有导入任何记录");
            return result;
        }
        const QStringList& cells = sheet.rows[r];
        if (isEmptyRow(cells))
            continue;
        // rows counts every non-blank row, including rows that then fail to read.
        ++result.rows;
        ImportedRow row;
        int badColumn = -1;
        // An unreadable cell is reported against its column's header before any savepoint is set,
        // so nothing from that row reaches the database. The row number is r + 1: index 1 under a
        // header at index 0 is reported as row 2.
        if (const QString unreadable = FillImportedRow(plan.kind, plan.mapping, cells, row, &badColumn);
            !unreadable.isEmpty()) {
            result.problems.append({r + 1, badColumn >= 0 && badColumn < headers.size() ? headers[badColumn].trimmed() : QString(),
                                    unreadable});
            continue;
        }
        // A savepoint failure ends the run at once, with status left at its Failed default.
        if (!savepoint(QStringLiteral("SAVEPOINT "))) {
            result.message = RecordText::SaveFailed + SharedDb().connection.LastError();
            return result;
        }
        // added holds only this row's numbers and joins the result only after the release
        // succeeds, so a rolled-back row leaves no number in the batch.
        ImportBatch added;
        added.kind = plan.kind;
        const RecordOutcome outcome = addRow(plan, row, parties, added);
        if (outcome.Done()) {
            if (!savepoint(QStringLiteral("RELEASE SAVEPOINT "))) {
                result.message = RecordText::SaveFailed + SharedDb().connection.LastError();
                return result;
            }
            ++result.passed;
            result.batch.buildings += added.buildings;
            result.batch.landlords += added.landlords;
            result.batch.listings += added.listings;
            result.batch.customers += added.customers;
        } else {
            // Rolling back to the savepoint drops this row's writes, including any building or
            // landlord its listing made, while earlier rows stay in the transaction.
            if (!savepoint(QStringLiteral("ROLLBACK TO SAVEPOINT "))) {
                result.message = RecordText::SaveFailed + SharedDb().connection.LastError();
                return result;
            }
            result.problems.append({r + 1, columnOf(plan, headers, outcome.message), outcome.message});
        }
    }
    // A final report of total of total; its answer is ignored.
    if (progress)
        progress(total, total);
    result.batch.kind = plan.kind;
    const QString counts = QStringLiteral("共%1行，通过%2行，%3行有问题").arg(result.rows).arg(result.passed).arg(result.problems.size());
    // A check rolls back even the passed rows, so its counts and problems match an import while
    // nothing stays written.
    if (!write) {
        scope.Rollback();
        result.batch = {};
        result.status = ImportResult::Status::Done;
        result.message = QStringLiteral("检查完成：") + counts;
        return result;
    }
    // allOrNothing only matters when writing, and it refuses the whole run if even one row has a
    // problem.
    if (plan.allOrNothing && !result.problems.isEmpty()) {
        scope.Rollback();
        result.batch = {};
        result.status = ImportResult::Status::Refused;
        result.message = QStringLiteral("有%1行未通过检查，没有导入任何记录").arg(result.problems.size());
        return result;
    }
    // On a failed commit the status stays Failed and the batch is cleared.
    if (!scope.Commit()) {
        result.batch = {};
        result.message = RecordText::SaveFailed + SharedDb().connection.LastError();
        return result;
    }
    result.status = ImportResult::Status::Done;
    result.message = QStringLiteral("导入完成：") + counts + QStringLiteral("，已导入%1条%2").arg(result.passed).arg(ImportKindName(plan.kind));
    return result;
}

// Whether a later action touched an added record: the why, empty when none did.
QString touched(const QString& sql, const QString& why)
{
    // QueryHasRow returns nullopt when the query fails. The DeleteFailed prefix then lets
    // keepOrDelete tell a failure apart from a reason to keep the record.
    QString error;
    const auto found = QueryHasRow(sql, &error);
    if (!found)
        return RecordText::DeleteFailed + error;
    return *found ? why : QString();
}

}  // namespace

ImportResult CheckImport(const ReadSheet& sheet, const ImportPlan& plan, const ImportProgress& progress)
{
    return run(sheet, plan, progress, false);
}

ImportResult RunImport(const ReadSheet& sheet, const ImportPlan& plan, const ImportProgress& progress)
{
    KeepFreedMemoryForLongWork();
    return run(sheet, plan, progress, true);
}

QVector<QStringList> PreviewRows(const ReadSheet& sheet, int headerRow, int count)
{
    QVector<QStringList> rows;
    // Blank rows are skipped without being counted, so up to count non-blank rows come back; a
    // header row at or past the end gives none.
    for (int r = headerRow + 1; r < sheet.rows.size() && rows.size() < count; ++r)
        if (!isEmptyRow(sheet.rows[r]))
            rows.append(sheet.rows[r]);
    return rows;
}

QString UndoResult::Message() const
{
    // A failed undo shows only its failure text; otherwise the message gives the removed count
    // followed by the kept records, one per line.
    if (!Done())
        return failure;
    QString text = QStringLiteral("已撤销%1条记录").arg(removed);
    if (!kept.isEmpty())
        text += QStringLiteral("；以下%1条记录导入后已被使用或修改，已保留：\n").arg(kept.size()) + kept.join(QLatin1Char('\n'));
    return text;
}

// Works through listings, buildings, landlords and customers in that order within one transaction.
// Any failure rolls everything back and zeroes the counts, so the result reports nothing removed.
UndoResult UndoImport(const ImportBatch& batch)
{
    UndoResult result;
    WriteScope scope;
    if (!scope.Begin()) {
        result.failure = RecordText::DeleteFailed + SharedDb().connection.LastError();
        return result;
    }
    const QString changed = QStringLiteral("导入后已被修改");
    auto keepOrDelete = [&](const QString& kind, const QString& id, const QString& why,
                            const std::function<RecordOutcome()>& remove) {
        // Once a failure is set, later records are neither deleted nor listed as kept.
        if (!result.Done())
            return;
        // touched marks a query failure with the DeleteFailed prefix, and that failure becomes the
        // undo's failure.
        if (why.startsWith(RecordText::DeleteFailed)) {
            result.failure = why;
            return;
        }
        if (!why.isEmpty()) {
            result.kept.append(kind + id + QStringLiteral("：") + why);
            return;
        }
        // The store may itself refuse, for example DeleteLandlord while a listing still names the
        // landlord. A result that is neither Done nor Failed keeps the record with the store's
        // message.
        const RecordOutcome outcome = remove();
        if (outcome.Done())
            ++result.removed;
        else if (outcome.Failed())
            result.failure = outcome.message;
        else
            result.kept.append(kind + id + QStringLiteral("：") + outcome.message);
    };
    // Listings first: their buildings and landlords are free only once they are gone.
    for (const QString& id : batch.listings) {
        const QString q = SqlQuoted(id);
        // Three tests run in turn, each only when the previous one found nothing: fy_xgrq or
        // fy_gjrq set, a status outside the three on-offer values, or any row in fygjxx for the
        // listing.
        QString why = touched(QStringLiteral("select fy_id from fyxx where fy_id=") + q
                                  + QStringLiteral(" and (fy_xgrq is not null or fy_gjrq is not null)"),
                              changed);
        if (why.isEmpty())
            why = touched(QStringLiteral("select fy_id from fyxx where fy_id=") + q + QStringLiteral(" and fy_zt<>")
                              + SqlQuoted(OnOfferStatus(DealType::Rent)) + QStringLiteral(" and fy_zt<>")
                              + SqlQuoted(OnOfferStatus(DealType::Sale)) + QStringLiteral(" and fy_zt<>")
                              + SqlQuoted(OnOfferStatus(DealType::RentAndSale)),
                          QStringLiteral("导入后状态已改变"));
        if (why.isEmpty())
            why = touched(QStringLiteral("select gj_id from fygjxx where fy_id=") + q, QStringLiteral("导入后已有跟进记录"));
        keepOrDelete(QStringLiteral("房源"), id, why, [&] { return DeleteListing(id); });
    }
    // DeleteBuilding also takes the building's name, loaded here; a building that is already gone
    // is passed an empty name.
    for (const QString& id : batch.buildings)
        keepOrDelete(QStringLiteral("楼盘"), id,
                     touched(QStringLiteral("select lp_id from lpxx where lp_id=") + SqlQuoted(id)
                                 + QStringLiteral(" and lp_xgrq is not null"),
                             changed),
                     [&] { return DeleteBuilding(id, LoadBuilding(id).value_or(BuildingRecord{}).name); });
    for (const QString& id : batch.landlords)
        keepOrDelete(QStringLiteral("房东"), id,
                     touched(QStringLiteral("select fd_id from fdxx where fd_id=") + SqlQuoted(id)
                                 + QStringLiteral(" and fd_xgrq is not null"),
                             changed),
                     [&] { return DeleteLandlord(id); });
    // A customer is also kept when kh_wcjd differs from CustomerCompletion::Open.
    for (const QString& id : batch.customers)
        keepOrDelete(QStringLiteral("客户"), id,
                     touched(QStringLiteral("select kh_id from khxx where kh_id=") + SqlQuoted(id)
                                 + QStringLiteral(" and (kh_xgrq is not null or kh_wcjd<>")
                                 + SqlQuoted(CustomerCompletion::Open) + QStringLiteral(")"),
                             changed),
                     [&] { return DeleteCustomer(id); });
    if (!result.Done()) {
        scope.Rollback();
        result.removed = 0;
        result.kept.clear();
        return result;
    }
    // A failed commit turns a finished undo into a failure with nothing counted.
    if (!scope.Commit()) {
        result.failure = RecordText::DeleteFailed + SharedDb().connection.LastError();
        result.removed = 0;
        result.kept.clear();
    }
    return result;
}

QStringList ImportReportHeaders()
{
    return {QStringLiteral("行号"), QStringLiteral("列"), QStringLiteral("提示")};
}

QVector<QStringList> ImportReportRows(const QList<ImportProblem>& problems)
{
    QVector<QStringList> rows;
    rows.reserve(problems.size());
    for (const ImportProblem& p : problems)
        rows.append({QString::number(p.row), p.column, p.message});
    return rows;
}

bool SaveImportReport(const QList<ImportProblem>& problems, const QString& path, QString* error)
{
    const QStringList headers = ImportReportHeaders();
    const QVector<QStringList> rows = ImportReportRows(problems);
    // The suffix test ignores case, so "r.XLSX" also goes here. Cells are 0-based, with the
    // headers in row 0 and problem i in row i + 1.
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        XlsxSheetStream out(path);
        for (int c = 0; c < headers.size(); ++c)
            out.WriteCell(0, quint16(c), headers[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                out.WriteCell(quint32(r + 1), quint16(c), rows[r][c]);
        const bool written = out.Close();
        if (!written && error)
            *error = out.ErrorText();
        return written;
    }
    // Any other path goes through SheetWriter, whose cells are 1-based: the headers are in row 1
    // and problem i is in row i + 2.
    SheetWriter sheet;
    sheet.SetRowCount(int(rows.size()) + 1);
    sheet.SetColumnCount(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c)
        sheet.SetCell(1, c + 1, headers[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.SetCell(r + 2, c + 1, rows[r][c]);
    return sheet.SaveSheet(path, error);
}
