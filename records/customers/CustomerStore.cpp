/*
 * Validates and writes customer rows in table khxx. The check functions return the first failing
 * message, empty when all pass. The writers run a RecordWrite through Begin, tests inside the
 * transaction, the row write, recomputing the customer's matches and a log row, then Commit; any
 * failed step ends with the writer's Outcome instead. LoadCustomer reads one row by its quoted
 * number, and the delete and the view also use it to fetch the record.
 */
#include "records/customers/CustomerStore.h"

#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "admin/PinyinInitials.h"
#include "core/TypedText.h"
#include "db/AppDatabase.h"
#include "db/ColumnSizes.h"
#include "db/Recordset.h"
#include "records/RecordWrite.h"
#include "records/matching/NewMatches.h"

namespace {

const QString kTable = QStringLiteral("khxx");
const QString kKey = QStringLiteral("kh_id");
const QString kWhat = QStringLiteral("客户");

// A from value above its to value by no more than this counts as equal: typed figures that
// are equal compare equal whatever their binary rounding.
constexpr double kRangeTolerance = 1e-7;

// The total range of a 求租 customer is never used; it is stored as "0" - "0".
QString storedTotal(const CustomerRecord& r, const QString& text)
{
    return r.Buys() ? StoredRangeText(text) : QStringLiteral("0");
}

// The columns adding and changing both write, as the boxes hold them.
bool setEditableFields(Recordset& rs, const CustomerRecord& r)
{
    // The && chain stops at the first field that cannot be set. The purpose is stored as "求购" or
    // else "求租", the sex as "男" or else "女", kh_py as the pinyin initials of the name, and each
    // empty range text as "0".
    return rs.SetField(QStringLiteral("kh_name"), r.name)
        && rs.SetField(QStringLiteral("kh_py"), PinyinInitials(r.name))
        && rs.SetField(QStringLiteral("kh_xldh"), r.telephone)
        && rs.SetField(QStringLiteral("kh_md"), r.Buys() ? CustomerPurpose::Buy : CustomerPurpose::Rent)
        && rs.SetField(QStringLiteral("kh_xb"), r.sex == CustomerSex::Male ? CustomerSex::Male : CustomerSex::Female)
        && rs.SetField(QStringLiteral("kh_hxyq"), r.layout)
        && rs.SetField(QStringLiteral("kh_zgyt"), r.use)
        && rs.SetField(QStringLiteral("kh_lc"), StoredRangeText(r.floorFrom))
        && rs.SetField(QStringLiteral("kh_zlc"), StoredRangeText(r.floorTo))
        && rs.SetField(QStringLiteral("kh_mj"), StoredRangeText(r.areaFrom))
        && rs.SetField(QStringLiteral("kh_zmj"), StoredRangeText(r.areaTo))
        && rs.SetField(QStringLiteral("kh_dj"), StoredRangeText(r.priceFrom))
        && rs.SetField(QStringLiteral("kh_zdj"), StoredRangeText(r.priceTo))
        && rs.SetField(QStringLiteral("kh_zj"), storedTotal(r, r.totalFrom))
        && rs.SetField(QStringLiteral("kh_zzj"), storedTotal(r, r.totalTo))
        && rs.SetField(QStringLiteral("kh_xxbz"), r.remarks);
}

QString checkLengths(const CustomerRecord& r)
{
    const QString floor = QStringLiteral("楼层");
    const QString area = QStringLiteral("面积");
    // The length message names the price as the window labels it, 单价 or 租金.
    const QString price = CustomerPriceLabel(r.purpose);
    const QString total = QStringLiteral("总价");
    return CheckColumnTexts(kTable, {{QStringLiteral("kh_name"), QStringLiteral("客户姓名"), r.name},
                                     {QStringLiteral("kh_xldh"), QStringLiteral("联系电话"), r.telephone},
                                     {QStringLiteral("kh_hxyq"), QStringLiteral("户型要求"), r.layout},
                                     {QStringLiteral("kh_zgyt"), QStringLiteral("租购用途"), r.use},
                                     {QStringLiteral("kh_lc"), floor, r.floorFrom},
                                     {QStringLiteral("kh_zlc"), floor, r.floorTo},
                                     {QStringLiteral("kh_mj"), area, r.areaFrom},
                                     {QStringLiteral("kh_zmj"), area, r.areaTo},
                                     {QStringLiteral("kh_dj"), price, r.priceFrom},
                                     {QStringLiteral("kh_zdj"), price, r.priceTo},
                                     {QStringLiteral("kh_zj"), total, r.Buys() ? r.totalFrom : QString()},
                                     {QStringLiteral("kh_zzj"), total, r.Buys() ? r.totalTo : QString()},
                                     {QStringLiteral("kh_xxbz"), QStringLiteral("其他"), r.remarks}});
}

}  // namespace

QString CustomerText::RangeWrong(const QString& label)
{
    return label + QStringLiteral(" 填写有误！");
}

QString CustomerPriceLabel(const QString& purpose)
{
    return purpose == CustomerPurpose::Buy ? QStringLiteral("单价") : QStringLiteral("租金");
}

bool CustomerTotalsApply(const QString& purpose)
{
    // Any purpose other than 求购, empty included, has no totals.
    return purpose == CustomerPurpose::Buy;
}

QList<CustomerRange> CustomerRanges(const CustomerRecord& r)
{
    // The price message names 单价 whatever the label reads.
    QList<CustomerRange> ranges{{QStringLiteral("楼层"), r.floorFrom, r.floorTo},
                                {QStringLiteral("面积"), r.areaFrom, r.areaTo},
                                {QStringLiteral("单价"), r.priceFrom, r.priceTo}};
    // A 求租 customer's totals are left out, so they are never compared.
    if (CustomerTotalsApply(r.purpose))
        ranges.append({QStringLiteral("总价"), r.totalFrom, r.totalTo});
    return ranges;
}

QString CheckCustomerRanges(const CustomerRecord& record)
{
    // Empty texts read as 0. From "100" with an empty to gives 100 − 0 > 10⁻⁷ and is refused,
    // while "80"–"120" passes, as does from "5" to "4.99999999".
    for (const CustomerRange& range : CustomerRanges(record))
        if (TextNumber(range.from) - TextNumber(range.to) > kRangeTolerance)
            return CustomerText::RangeWrong(range.label);
    return {};
}

QString StoredRangeText(const QString& text)
{
    // A blank range box is stored as "0", the same value CheckCustomerRanges reads an empty text
    // as.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString CheckNewCustomer(const CustomerRecord& r, bool selfNumbered)
{
    // The order of the checks decides which message the operator sees when several fail.
    if (selfNumbered && r.id.isEmpty())
        return CustomerText::SelfNumberEmpty;
    if (r.name.isEmpty())
        return CustomerText::NameMissing;
    if (r.telephone.isEmpty())
        return CustomerText::TelephoneMissing;
    if (const QString message = CheckCustomerRanges(r); !message.isEmpty())
        return message;
    if (const QString message = checkLengths(r); !message.isEmpty())
        return message;
    // Only a typed number is held to the length of kh_id; a generated one comes from the
    // numbering.
    return selfNumbered ? CheckColumnTexts(kTable, {{kKey, QStringLiteral("客户编号"), r.id}}) : QString();
}

QString CheckCustomerChanges(const CustomerRecord& r)
{
    if (r.name.isEmpty())
        return CustomerText::NameMissing;
    if (r.telephone.isEmpty())
        return CustomerText::TelephoneMissing;
    // Ranges are not compared here, so an edited from value may exceed its to value.
    return checkLengths(r);
}

RecordOutcome AddCustomer(const CustomerRecord& record, bool selfNumbered)
{
    if (const QString message = CheckNewCustomer(record, selfNumbered); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    // Tested inside the transaction, so the test and the insert see the same customers. A
    // generated number is not part of it: when another workstation took it, the insert takes
    // the next one instead of calling the customer a duplicate.
    QString duplicateSql = QStringLiteral("SELECT * FROM khxx  where kh_name=?");
    QVariantList values{record.name};
    // The number joins the test only when typed; values must stay in the order of the ? marks it
    // binds.
    if (selfNumbered) {
        duplicateSql += QStringLiteral(" or kh_id=?");
        values << record.id;
    }
    if (!w.Begin() || !w.RefuseIfFound(duplicateSql, values, CustomerText::Duplicate))
        return w.Outcome();
    // Adding also writes completion "未" and the recording operator, columns that changing leaves
    // alone.
    const auto fields = [&](Recordset& rs) {
        return setEditableFields(rs, record) && rs.SetField(QStringLiteral("kh_wcjd"), CustomerCompletion::Open)
            && rs.SetField(QStringLiteral("kh_czy"), Session().OperatorId);
    };
    // An empty id asks InsertNew for a generated number; the id it returns, empty on failure, keys
    // the matches and the commit.
    const QString id =
        w.InsertNew(kTable, kKey, RecordKind::Customer, selfNumbered ? record.id : QString(), fields, CustomerText::Duplicate);
    const bool written = !id.isEmpty() && RecordCustomerMatches(w, id)
        && w.Log(LogAction::Add, LogInfo(LogText::AddCustomer, record.name));
    return written ? w.Commit(RecordText::Added, id) : w.Outcome();
}

std::optional<CustomerRecord> LoadCustomer(const QString& id, QString* error)
{
    // Cleared first, so a caller seeing nullopt with an empty error knows that no row has this
    // number.
    if (error)
        error->clear();
    EnsureConnected();
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT * FROM khxx  where kh_id=") + SqlQuoted(id), SharedDb().connection)) {
        if (error)
            *error = ReadFailedText(rs.LastError());
        return std::nullopt;
    }
    // No row: nullopt, with the error left empty.
    if (rs.IsEOF())
        return std::nullopt;
    rs.MoveFirst();
    const auto text = [&rs](const char* column) { return rs.GetText(QString::fromLatin1(column)); };
    CustomerRecord r;
    r.id = text("kh_id");
    r.name = text("kh_name");
    r.telephone = text("kh_xldh");
    r.purpose = text("kh_md");
    r.sex = text("kh_xb");
    r.layout = text("kh_hxyq");
    r.use = text("kh_zgyt");
    r.floorFrom = text("kh_lc");
    r.floorTo = text("kh_zlc");
    r.areaFrom = text("kh_mj");
    r.areaTo = text("kh_zmj");
    r.priceFrom = text("kh_dj");
    r.priceTo = text("kh_zdj");
    r.totalFrom = text("kh_zj");
    r.totalTo = text("kh_zzj");
    r.remarks = text("kh_xxbz");
    r.completion = text("kh_wcjd");
    r.recordedAt = text("kh_djrq");
    r.recordedBy = text("kh_czy");
    r.changedAt = text("kh_xgrq");
    r.changedBy = text("kh_xgczy");
    rs.Close();
    return r;
}

RecordOutcome SaveCustomerChanges(const CustomerRecord& loaded, const CustomerRecord& changed)
{
    if (const QString message = CheckCustomerChanges(changed); !message.isEmpty())
        return RecordOutcome::Refusal(message);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    bool written = true;
    // Only a changed telephone is tested, and the customer's own row is excluded by kh_id, so
    // saving without touching the telephone never fails on duplicates.
    if (changed.telephone != loaded.telephone)
        written = w.RefuseIfFound(QStringLiteral("SELECT * FROM khxx  where kh_xldh=") + SqlQuoted(changed.telephone)
                                      + QStringLiteral(" and kh_id<>") + SqlQuoted(loaded.id),
                                  CustomerText::TelephoneTaken);
    // The row is found by loaded.id. setEditableFields writes no kh_id, so the number cannot
    // change here, and kh_wcjd and the recording operator stay as they were.
    written = written
        && w.Change(kTable, kKey, loaded.id, kWhat,
                    [&](Recordset& rs) {
                        return setEditableFields(rs, changed)
                            && rs.SetField(QStringLiteral("kh_xgczy"), Session().OperatorId);
                    })
        && w.StampNow(kTable, QStringLiteral("kh_xgrq"), kKey, loaded.id)
        && RecordCustomerMatches(w, loaded.id)
        && w.Log(LogAction::Change, LogInfo(LogText::ChangeCustomer, changed.name));
    return written ? w.Commit(RecordText::Changed, loaded.id) : w.Outcome();
}

RecordOutcome DeleteCustomer(const QString& id)
{
    RecordWrite w(RecordText::DeleteFailed);
    if (!w.Begin())
        return w.Outcome();
    // Tested inside the transaction, so the tests and the delete see the same deals,
    // reservations and viewings.
    const QString quoted = SqlQuoted(id);
    // Any deal, reservation or viewing row naming the customer stops the chain before the delete.
    bool deleted = w.RefuseIfFound(QStringLiteral("SELECT * FROM zsxx  where kh_id=") + quoted, CustomerText::InUse)
        && w.RefuseIfFound(QStringLiteral("SELECT * FROM ldxx  where kh_id=") + quoted, CustomerText::InUse)
        && w.RefuseIfFound(QStringLiteral("SELECT * FROM kfxx  where kh_id=") + quoted, CustomerText::InUse);
    QString name;
    // The name is read before the row goes, only for the log entry; if it cannot be read, the log
    // names nobody and the delete still proceeds.
    if (deleted)
        if (const auto found = LoadCustomer(id))
            name = found->name;
    deleted = deleted && w.Delete(kTable, kKey, id, kWhat)
        && w.Log(LogAction::Delete, LogInfo(LogText::DeleteCustomer, name));
    return deleted ? w.Commit(RecordText::Deleted, id) : w.Outcome();
}

CustomerView ViewCustomer(const QString& id)
{
    EnsureConnected();
    CustomerView view;
    // The view is counted before anything is read; when it is not shown, no record is loaded.
    view.outcome = CountContactViewOutcome(ContactKind::Customer);
    if (!view.Shown())
        return view;
    if (const auto found = LoadCustomer(id))
        view.record = *found;
    // Set even when the row is missing, so the window shows the number with empty fields.
    view.record.id = id;
    return view;
}
