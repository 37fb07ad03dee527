/*
 * Validates and stores viewings in kfxx, keeps the operator names offered as staff, gives the
 * default fee, and loads one viewing for the view window. AddViewing runs CheckViewing, then
 * inserts the numbered row and its log row in one RecordWrite, and commits only when both succeed.
 * StaffNames and ResetStaffNames share one function-local cache.
 */
#include "records/viewings/ViewingStore.h"

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "admin/OperatorSession.h"
#include "core/Decimal.h"
#include "db/AppDatabase.h"
#include "db/ColumnSizes.h"
#include "db/Recordset.h"
#include "records/RecordWrite.h"

namespace {

// nullopt means not read yet. A list that was read successfully, even an empty one, is kept and
// not read again.
std::optional<QStringList>& staffCache()
{
    static std::optional<QStringList> names;
    return names;
}

}  // namespace

QString CheckViewing(const ViewingRequest& r)
{
    // The checks run in window order and the first failure is returned. Empty notes pass, because
    // only their length is checked at the end.
    if (r.listingId.isEmpty())
        return ViewingText::ChooseListing;
    if (r.customerId.isEmpty())
        return ViewingText::ChooseCustomer;
    if (r.fee.trimmed().isEmpty())
        return ViewingText::FeeMissing;
    if (!Decimal::IsNumberText(r.fee))
        return ViewingText::FeeNotNumber;
    if (r.officeStaff.isEmpty())
        return ViewingText::OfficeStaffMissing;
    if (r.escort.isEmpty())
        return ViewingText::EscortMissing;
    return CheckColumnTexts(QStringLiteral("kfxx"), {{QStringLiteral("kf_bzxx"), QStringLiteral("备注信息"), r.notes}});
}

RecordOutcome AddViewing(const ViewingRequest& r)
{
    const QString refusal = CheckViewing(r);
    if (!refusal.isEmpty())
        return RecordOutcome::Refusal(refusal);
    RecordWrite w(RecordText::SaveFailed);
    if (!w.Begin())
        return w.Outcome();
    const QString id = w.InsertNumbered(QStringLiteral("kfxx"), QStringLiteral("kf_id"), RecordKind::Viewing,
                                        [&](Recordset& rs) {
        return rs.SetField(QStringLiteral("fy_id"), r.listingId) && rs.SetField(QStringLiteral("kh_id"), r.customerId)
            && rs.SetField(QStringLiteral("kf_kff"), r.fee.trimmed())
            && rs.SetField(QStringLiteral("kf_djczy"), r.officeStaff)
            && rs.SetField(QStringLiteral("kf_wjczy"), r.escort)
            && rs.SetField(QStringLiteral("kf_kfrq"), r.date.startOfDay().toString(QString::fromLatin1(kDateTimeFormat)))
            && rs.SetField(QStringLiteral("kf_bzxx"), r.notes)
            && rs.SetField(QStringLiteral("kf_czy"), Session().OperatorId);
    });
    // A failed log leaves the transaction uncommitted, so the viewing row is not kept either.
    if (id.isEmpty() || !w.Log(LogAction::Operate, LogInfo(LogText::Viewing, r.listingName)))
        return w.Outcome();
    return w.Commit(ViewingText::Saved, id);
}

QStringList StaffNames()
{
    if (staffCache())
        return *staffCache();
    EnsureConnected();
    QStringList names;
    Recordset rs;
    if (!rs.Open(QStringLiteral("select czy_name from czy"), SharedDb().connection))
        return names;   // not kept: the next window tries again
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        names << rs.GetText(0);
    staffCache() = names;
    return names;
}

void ResetStaffNames()
{
    staffCache().reset();
}

QString DefaultViewingFee()
{
    return Settings().defaultViewingFee();
}

std::optional<ViewingDetails> LoadViewing(const QString& id)
{
    EnsureConnected();
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT * FROM  kfxx where kf_id=") + SqlQuoted(id), SharedDb().connection))
        return std::nullopt;
    rs.MoveFirst();
    if (rs.IsEOF())
        return std::nullopt;
    ViewingDetails d;
    d.id = rs.GetText(QStringLiteral("kf_id"));
    d.listingId = rs.GetText(QStringLiteral("fy_id"));
    d.customerId = rs.GetText(QStringLiteral("kh_id"));
    d.fee = rs.GetText(QStringLiteral("kf_kff"));
    d.officeStaff = rs.GetText(QStringLiteral("kf_djczy"));
    d.escort = rs.GetText(QStringLiteral("kf_wjczy"));
    // left(10) keeps the yyyy-MM-dd part of the stored date and time.
    d.date = rs.GetText(QStringLiteral("kf_kfrq")).left(10);
    d.notes = rs.GetText(QStringLiteral("kf_bzxx"));
    return d;
}
