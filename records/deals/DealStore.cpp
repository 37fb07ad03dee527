/*
 * Reads and writes deals in the shared database: it looks up a listing with its open hold for the
 * deal window, saves a deal, and loads a stored deal for the view window. SaveDeal runs CheckDeal
 * first. Then, inside one RecordWrite transaction, it tests a self number for duplicates,
 * completes the listing's hold, and marks the listing let or sold only while its status is still
 * the one the window saw. It then marks the customer, inserts the zsxx row and writes the log. A
 * failing step returns the outcome the RecordWrite holds, without Commit.
 */
#include "records/deals/DealStore.h"

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "db/StoredDateTime.h"
#include "records/PartyLookup.h"
#include "records/RecordWrite.h"
#include "records/deals/DealRules.h"
#include "records/listings/ListingRules.h"
#include "records/reservations/HoldStore.h"

namespace {

const QString kTable = QStringLiteral("zsxx");
const QString kKey = QStringLiteral("zs_id");

DbConnection& conn()
{
    return SharedDb().connection;
}

// The listing's status as stored now; nullopt when it cannot be read, empty when it is gone.
std::optional<QString> currentStatus(const QString& listingId)
{
    Recordset rs;
    // Keeping the three results apart lets a read failure, a missing listing and a status each get
    // their own message in takeListing.
    if (!rs.Open(QStringLiteral("SELECT fy_zt FROM fyxx  where fy_id=") + SqlQuoted(listingId), conn()))
        return std::nullopt;
    // No row means the listing is gone, which the caller reads as an empty status.
    if (rs.IsEOF())
        return QString();
    rs.MoveFirst();
    return rs.GetText(0);
}

// The hold is completed and the listing let or sold only while both are as the operator saw
// them when he chose the listing; otherwise the deal is refused with the reason. The status is
// read first for the message; the UPDATEs' conditions are what guard against another
// workstation in between.
bool takeListing(RecordWrite& w, const DealRecord& d)
{
    const auto status = currentStatus(d.listingId);
    if (!status)
        return w.Fail(conn().LastError());
    if (status->isEmpty())
        return w.Fail(RecordText::Gone(QStringLiteral("房源"), d.listingId));
    // A let or sold listing is refused before the status seen is compared, so that case gets its
    // own message.
    if (*status == ListingStatus::Let || *status == ListingStatus::Sold)
        return w.Refuse(DealText::AlreadyDealt);
    if (*status != d.listingStatus)
        return w.Refuse(DealText::StatusChanged);
    // When the deal was filled from a hold, the hold is completed first; if that fails the save
    // ends before the listing is changed.
    if (!d.holdId.isEmpty()
        && !w.ExecuteOnRow(CompleteOpenHoldSql(d.holdId), DealText::StatusChanged, HoldText::AlreadyCompleted))
        return false;
    // Only 出租 and 出售 reach here, because CheckDeal refused every other type; 出售 maps to Sold.
    const QString dealt = d.dealType == DealTypeText::Rent ? ListingStatus::Let : ListingStatus::Sold;
    // The condition on the status seen makes the update match no row when another workstation
    // changed the listing after it was read. The lambda then reads the status again to choose the
    // message: StatusChanged when it is still neither let nor sold, otherwise (a failed read too)
    // AlreadyDealt.
    return w.ExecuteOnRow(QStringLiteral("UPDATE fyxx SET fy_zt = ") + SqlQuoted(dealt)
                              + QStringLiteral(" WHERE fy_id = ") + SqlQuoted(d.listingId)
                              + QStringLiteral(" AND fy_zt = ") + SqlQuoted(d.listingStatus),
                          DealText::AlreadyDealt, [&] {
                              // Another workstation dealt, held or released it first.
                              const auto now = currentStatus(d.listingId);
                              return now && *now != ListingStatus::Let && *now != ListingStatus::Sold
                                  ? DealText::StatusChanged
                                  : DealText::AlreadyDealt;
                          });
}

bool setDealFields(Recordset& rs, const DealRecord& d)
{
    // The rent fields and the lease end are written only for 出租, the sale fields only for 出售, and
    // the fields between them for both types.
    const bool rent = d.dealType == DealTypeText::Rent;
    const bool sale = d.dealType == DealTypeText::Sale;
    bool ok = rs.SetField(QStringLiteral("fy_id"), d.listingId) && rs.SetField(QStringLiteral("kh_id"), d.customerId)
        && rs.SetField(QStringLiteral("zs_zslx"), d.dealType);
    // The lease end is computed at save time from the handover and the term, e.g. handover on 15
    // March with a term of 12 gives 15 March of the next year.
    if (ok && rent)
        ok = rs.SetField(QStringLiteral("zs_zljg"), d.rent) && rs.SetField(QStringLiteral("zs_zlfkfs"), d.rentPayment)
            && rs.SetField(QStringLiteral("zs_zlsj"), d.term) && rs.SetField(QStringLiteral("zs_zlmzq"), d.rentFree)
            && rs.SetField(QStringLiteral("zs_zldqrq"), LeaseEnd(d.handover, d.term).startOfDay());
    // The handover is stored at the start of its day, which drops the time of day that
    // FillDealFromListing took from now.
    ok = ok && rs.SetField(QStringLiteral("zs_data"), d.handover.date().startOfDay())
        && rs.SetField(QStringLiteral("zs_jfyjbl"), d.rateA) && rs.SetField(QStringLiteral("zs_jfyj"), d.amountA)
        && rs.SetField(QStringLiteral("zs_yfyjbl"), d.rateB) && rs.SetField(QStringLiteral("zs_yfyj"), d.amountB)
        && rs.SetField(QStringLiteral("zs_djje"), d.deposit) && rs.SetField(QStringLiteral("zs_djczy"), d.holdOperator);
    // zs_js is set to 1 only for a sale; a rental row is inserted without it.
    if (ok && sale)
        ok = rs.SetField(QStringLiteral("zs_cszkff"), d.discountMethod)
            && rs.SetField(QStringLiteral("zs_cszknr"), d.discount)
            && rs.SetField(QStringLiteral("zs_cssjdj"), d.actualUnit)
            && rs.SetField(QStringLiteral("zs_cssjzj"), d.actualTotal)
            && rs.SetField(QStringLiteral("zs_csfkfs"), d.salePayment)
            && rs.SetField(QStringLiteral("zs_cssfbl"), d.downRate)
            && rs.SetField(QStringLiteral("zs_cssfje"), d.downPayment) && rs.SetField(QStringLiteral("zs_js"), 1);
    // The recording operator comes from the session; the hold's operator goes to zs_djczy instead.
    return ok && rs.SetField(QStringLiteral("zs_czy"), Session().OperatorId);
}

}  // namespace

QString DealListingQuery(const QString& text, bool byName)
{
    // Only the one of fy_id and fy_name that was not given is selected, because LoadDealListing
    // fills the given one from the typed text.
    QString sql = QStringLiteral("select ") + (byName ? QStringLiteral("a.fy_id") : QStringLiteral("a.fy_name"))
        + QStringLiteral(",b.lp_name,a.fy_zt,a.fy_lx,a.fy_szld,a.fy_mphm,a.fy_fjmj,a.fy_zljg,a.fy_zldj,a.fy_zlfg,"
                         "a.fy_zlqzsj,a.fy_zlmzq,a.fy_zlrzsj,a.fy_gpdj,a.fy_gpzj,a.fy_zkff,a.fy_zknr,a.fy_sjdj,a.fy_sjzj"
                         " from fyxx a left join lpxx b on b.lp_id=a.lp_id where ");
    // The name or number condition follows the status-exclusion text directly; listings in a
    // status excluded for the deal picker are not found.
    sql += StatusExclusionSql(ExcludedStatuses(PickerHost::Deal), QStringLiteral("a.fy_zt"));
    return sql + (byName ? QStringLiteral("a.fy_name =") : QStringLiteral("a.fy_id =")) + SqlQuoted(text);
}

QString OpenHoldQuery(const QString& listingId)
{
    // ld_zt = 0 selects open holds only.
    return QStringLiteral("select * from ldxx where ld_zt = 0 and fy_id =") + SqlQuoted(listingId);
}

std::optional<DealListing> LoadDealListing(const QString& text, bool byName)
{
    EnsureConnected();
    // An empty text returns without a query.
    if (text.isEmpty())
        return std::nullopt;
    DealListing l;
    {
        Recordset rs;
        // A failed query and no match both give nullopt; when several listings share a name, the
        // first row is taken.
        if (!rs.Open(DealListingQuery(text, byName), conn()) || rs.IsEOF())
            return std::nullopt;
        rs.MoveFirst();
        auto field = [&rs](const char* column) { return rs.GetText(QString::fromLatin1(column)); };
        if (byName) {
            l.id = field("fy_id");
            l.name = text;
        } else {
            l.id = text;
            l.name = field("fy_name");
        }
        l.buildingName = field("lp_name");
        l.status = field("fy_zt");
        l.dealType = field("fy_lx");
        l.block = field("fy_szld");
        l.door = field("fy_mphm");
        l.area = field("fy_fjmj");
        l.rent = field("fy_zljg");
        l.rentFloor = field("fy_zldj");
        l.rentStyle = field("fy_zlfg");
        l.minimumTerm = field("fy_zlqzsj");
        l.rentFree = field("fy_zlmzq");
        // If the stored move-in date gives an invalid QDateTime, FillDealFromListing later uses
        // now as the handover instead.
        l.moveIn = StoredDateTime(rs.GetField(QStringLiteral("fy_zlrzsj")));
        l.askUnit = field("fy_gpdj");
        l.askTotal = field("fy_gpzj");
        l.discountMethod = field("fy_zkff");
        l.discount = field("fy_zknr");
        l.actualUnit = field("fy_sjdj");
        l.actualTotal = field("fy_sjzj");
    }
    Recordset hold;
    // A missing or unreadable hold leaves the hold fields empty and the listing is still returned;
    // only the first open hold is read.
    if (hold.Open(OpenHoldQuery(l.id), conn()) && !hold.IsEOF()) {
        hold.MoveFirst();
        l.holdId = hold.GetText(QStringLiteral("ld_id"));
        l.holdCustomer = hold.GetText(QStringLiteral("kh_id"));
        l.holdDeposit = hold.GetText(QStringLiteral("ld_djje"));
        l.holdOperator = hold.GetText(QStringLiteral("ld_czy"));
    }
    return l;
}

RecordOutcome SaveDeal(const DealRecord& d)
{
    // The checks run before any transaction is begun, so a refused deal touches no table.
    if (const QString message = CheckDeal(d); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    // The duplicate test and the listing's status are read inside the transaction, so they
    // and the writes see the same rows.
    if (d.selfNumbered
        && !w.RefuseIfFound(QStringLiteral("SELECT * FROM zsxx  where zs_id=") + SqlQuoted(d.number),
                            DealText::Duplicate))
        return w.Outcome();
    // The listing is taken first, then the customer's kh_wcjd is set to 已, then the row is
    // inserted; the first failure returns its outcome without Commit.
    if (!takeListing(w, d)
        || !w.Change(QStringLiteral("khxx"), QStringLiteral("kh_id"), d.customerId, QStringLiteral("客户"),
                     [](Recordset& rs) { return rs.SetField(QStringLiteral("kh_wcjd"), QStringLiteral("已")); }))
        return w.Outcome();
    const auto fields = [&d](Recordset& rs) { return setDealFields(rs, d); };
    // Without 自编 an empty number is passed, and the id of the new row comes back; an empty id
    // means the insert failed.
    const QString id =
        w.InsertNew(kTable, kKey, RecordKind::Deal, d.selfNumbered ? d.number : QString(), fields, DealText::Duplicate);
    // The log entry names the new deal's id; a failed log also ends the save without Commit.
    if (id.isEmpty() || !w.Log(LogAction::Operate, LogInfo(LogText::MatchDeal, id)))
        return w.Outcome();
    return w.Commit(DealText::Done, id);
}

std::optional<DealView> LoadDealView(const QString& id)
{
    EnsureConnected();
    DealView v;
    DealRecord& d = v.deal;
    {
        Recordset rs;
        // Only a missing or unreadable deal row gives nullopt; if the customer or listing lookups
        // below fail, their fields stay empty.
        if (!rs.Open(QStringLiteral("SELECT * FROM  zsxx where zs_id=") + SqlQuoted(id), conn()) || rs.IsEOF())
            return std::nullopt;
        rs.MoveFirst();
        auto field = [&rs](const char* column) { return rs.GetText(QString::fromLatin1(column)); };
        d.number = field("zs_id");
        d.listingId = field("fy_id");
        d.customerId = field("kh_id");
        d.dealType = field("zs_zslx");
        d.rent = field("zs_zljg");
        d.rentPayment = field("zs_zlfkfs");
        d.term = field("zs_zlsj");
        d.rentFree = field("zs_zlmzq");
        v.leaseEnd = StoredDateTime(rs.GetField(QStringLiteral("zs_zldqrq")));
        d.handover = StoredDateTime(rs.GetField(QStringLiteral("zs_data")));
        d.rateA = field("zs_jfyjbl");
        d.amountA = field("zs_jfyj");
        d.rateB = field("zs_yfyjbl");
        d.amountB = field("zs_yfyj");
        d.deposit = field("zs_djje");
        v.depositOperator = field("zs_djczy");
        d.discountMethod = field("zs_cszkff");
        d.discount = field("zs_cszknr");
        // An empty method gets no unit instead of DiscountUnitOf's answer for an empty text.
        d.discountUnit = d.discountMethod.isEmpty() ? QString() : DiscountUnitOf(d.discountMethod);
        d.actualUnit = field("zs_cssjdj");
        d.actualTotal = field("zs_cssjzj");
        d.salePayment = field("zs_csfkfs");
        d.downRate = field("zs_cssfbl");
        d.downPayment = field("zs_cssfje");
        // The deal counts as ended only when zs_js reads exactly "1".
        v.ended = field("zs_js") == QStringLiteral("1");
        v.recordedAt = field("zs_djrq");
        v.recordedBy = field("zs_czy");
    }
    {
        Recordset rs;
        if (rs.Open(QStringLiteral("SELECT * FROM  khxx where kh_id=") + SqlQuoted(d.customerId), conn())
            && !rs.IsEOF()) {
            rs.MoveFirst();
            d.customerName = rs.GetText(QStringLiteral("kh_name"));
            v.customerPhone = rs.GetText(QStringLiteral("kh_xldh"));
            v.customerSex = rs.GetText(QStringLiteral("kh_xb"));
            v.customerPurpose = rs.GetText(QStringLiteral("kh_md"));
        }
    }
    Recordset rs;
    // The left join keeps the listing when its building row is missing, with an empty building
    // name; the columns are then read by their position in this select.
    if (rs.Open(QStringLiteral("SELECT a.fy_name,b.lp_name,a.fy_szld,a.fy_mphm,a.fy_fjmj,a.fy_zlqzsj,a.fy_gpdj,a.fy_gpzj "
                               "FROM  fyxx a left join lpxx b on b.lp_id=a.lp_id where a.fy_id=")
                    + SqlQuoted(d.listingId),
                conn())
        && !rs.IsEOF()) {
        rs.MoveFirst();
        d.listingName = rs.GetText(0);
        v.buildingName = rs.GetText(1);
        v.block = rs.GetText(2);
        v.door = rs.GetText(3);
        // The listing's current figures: the deal row does not keep them.
        if (d.dealType != DealTypeText::Sale) {
            // Any type but 出售, including an empty one, fills the rent figures.
            d.area = rs.GetText(4);
            d.minimumTerm = rs.GetText(5);
        } else {
            d.floorArea = rs.GetText(4);
            d.askUnit = rs.GetText(6);
            d.askTotal = rs.GetText(7);
        }
    }
    return v;
}
