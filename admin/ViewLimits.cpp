/*
 * Keeps the daily view limit from the config table and counts each opening of contact details per
 * operator and day, in ckkhtj or ckfdtj. ViewLimit caches the limit in gLimit after the first
 * successful read. CountContactView uses that limit and finds or creates today's row for the
 * session's operator. It raises ck_cs and stores the row before allowing the view. The engine's
 * error text is kept in gLastError for LastContactViewError.
 */
#include "admin/ViewLimits.h"

#include <climits>
#include <optional>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"

namespace {

std::optional<int> gLimit;
QString gLastError;

// Whole number of a stored count or limit; anything else counts as 0.
qint64 wholeNumber(const QVariant& value)
{
    const QString text = ValueText(value).trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        return n;
    const double d = text.toDouble(&ok);
    return ok && d > -9e18 && d < 9e18 ? qint64(d) : 0;
}

// The first row's pz_ckcs, or nothing when the table cannot be read.
std::optional<int> readLimit()
{
    EnsureConnected();
    Recordset rs;
    if (!rs.Open(QStringLiteral("select * from config"), SharedDb().connection))
        return std::nullopt;
    if (rs.IsEOF())
        return 0;
    // Clamped to 0..INT_MAX, so a stored -5 reads as 0.
    return int(qBound(qint64(0), wholeNumber(rs.GetField(QStringLiteral("pz_ckcs"))), qint64(INT_MAX)));
}

}  // namespace

int ViewLimit()
{
    // A failed read leaves gLimit empty, so only a successful read is cached.
    if (!gLimit)
        gLimit = readLimit();
    return gLimit.value_or(0);
}

void ResetViewLimit()
{
    gLimit.reset();
}

int StoredViewLimit()
{
    return readLimit().value_or(0);
}

QString ContactViewSql(ContactKind kind, const SqlDialect& dialect, const QString& operatorId)
{
    const QString table = kind == ContactKind::Customer ? QStringLiteral("ckkhtj") : QStringLiteral("ckfdtj");
    // The operator id goes through SqlEscape before it enters the quoted literal, and today's date
    // is the dialect's own expression.
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral("  where ck_czy='")
        + SqlEscape(operatorId) + QStringLiteral("' and ck_data=") + dialect.CurrentDate();
}

QString ViewStatsQuery(ContactKind kind)
{
    return QStringLiteral("Select ck_czy,ck_cs,ck_data from ")
        + (kind == ContactKind::Customer ? QStringLiteral("ckkhtj ") : QStringLiteral("ckfdtj "));
}

ContactViewAnswer CountContactView(ContactKind kind)
{
    // Cleared first, so that a refusal by the limit or an allowed view reports no error.
    gLastError.clear();
    const int limit = ViewLimit();
    const QString operatorId = Session().OperatorId;
    EnsureConnected();
    Recordset rs;
    const auto failed = [&rs] {
        gLastError = rs.LastError();
        return ContactViewAnswer::Refused;
    };
    if (!rs.Open(ContactViewSql(kind, Dialect(), operatorId), SharedDb().connection))
        return failed();
    if (!rs.IsEOF()) {
        rs.MoveFirst();
        const qint64 seen = wholeNumber(rs.GetField(QStringLiteral("ck_cs")));
        // With a limit of 3, the day's count goes 1, 2, 3, and the fourth view sees 3 >= 3 and is
        // refused. A limit of 0 allows only the view that creates the row.
        if (seen >= limit)
            return ContactViewAnswer::Refused;
        if (!rs.SetField(QStringLiteral("ck_cs"), seen + 1))
            return failed();
    } else {
        // The first view of the day creates the row with count 1 and is allowed whatever the
        // limit.
        if (!rs.AddNew() || !rs.SetField(QStringLiteral("ck_czy"), operatorId)
            || !rs.SetField(QStringLiteral("ck_cs"), 1))
            return failed();
    }
    // Only a stored count lets the view through: otherwise the limit could be passed by
    // views that were never counted.
    if (!rs.Update())
        return failed();
    rs.Close();
    return ContactViewAnswer::Allowed;
}

QString LastContactViewError()
{
    return gLastError;
}
