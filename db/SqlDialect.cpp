/*
 * Builds the SQL pieces that differ between the two database kinds. The kind is fixed once,
 * usually from the path's ending. Most fragment methods then switch on it and return empty for
 * None. NowCall, NowBare, CurrentDate and ConcatOp instead test IsMdb, so None gets the server
 * spelling. The free functions clean and quote typed text, and check identifier and number shapes
 * with anchored regular expressions.
 */
#include "db/SqlDialect.h"

#include <QRegularExpression>

#include "core/TypedText.h"

SqlDialect::SqlDialect(DbKind kind, ServerCredentials credentials)
    : kind_(kind), credentials_(std::move(credentials))
{
}

DbKind SqlDialect::KindOfPath(const QString& path)
{
    // Lower-casing first makes "Data.MDB" give Mdb. A path shorter than three characters, or with
    // any other ending, gives None.
    const QString tail = path.toLower().right(3);
    if (tail == QLatin1String("mdb"))
        return DbKind::Mdb;
    if (tail == QLatin1String("fdb"))
        return DbKind::Fdb;
    return DbKind::None;
}

SqlDialect SqlDialect::ForPath(const QString& path, ServerCredentials credentials)
{
    return SqlDialect(KindOfPath(path), std::move(credentials));
}

QString SqlDialect::DbKindText() const
{
    switch (kind_) {
    case DbKind::Mdb: return QStringLiteral("mdb");
    case DbKind::Fdb: return QStringLiteral("fdb");
    default: return {};
    }
}

QString SqlDialect::DateQuote() const
{
    switch (kind_) {
    case DbKind::Mdb: return QStringLiteral("#");
    case DbKind::Fdb: return QStringLiteral("'");
    default: return {};
    }
}

QString SqlDialect::ConnectionPrefix() const
{
    switch (kind_) {
    case DbKind::Mdb:
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=false;"
                              "User Id=admin;Jet OLEDB:Database Password=;Data Source=");
    case DbKind::Fdb:
        // User and password go into the text as they are. ConnectionText appends the database path
        // right after "DbName=".
        return QStringLiteral("Driver=Firebird/InterBase(r) driver;Uid=") + credentials_.user
            + QStringLiteral(";Pwd=") + credentials_.password + QStringLiteral(";DbName=");
    default: return {};
    }
}

QString SqlDialect::NowCall() const
{
    return IsMdb() ? QStringLiteral("now()") : QStringLiteral("current_timestamp");
}

QString SqlDialect::NowBare() const
{
    return IsMdb() ? QStringLiteral("now") : QStringLiteral("current_timestamp");
}

QString SqlDialect::CurrentDate() const
{
    return IsMdb() ? QStringLiteral("date()") : QStringLiteral("current_date");
}

QString SqlDialect::ConcatOp() const
{
    return IsMdb() ? QStringLiteral("+") : QStringLiteral("||");
}

QString SqlDialect::NumericCast(const QString& x) const
{
    switch (kind_) {
    case DbKind::Mdb: return QStringLiteral("val(") + x + QStringLiteral(")");
    case DbKind::Fdb: return QStringLiteral("qm58_val(") + x + QStringLiteral(")");
    default: return {};
    }
}

QString SqlDialect::NumberCompareHead(const QString& column) const
{
    switch (kind_) {
    case DbKind::Mdb: return QStringLiteral(" val(") + column;
    case DbKind::Fdb: return QStringLiteral("qm58_val(") + column;
    default: return {};
    }
}

QString SqlDialect::NumberUnits(const QString& x) const
{
    // Unlike NumericCast, one spelling serves both kinds; only None gives empty.
    return kind_ == DbKind::None ? QString() : QStringLiteral("qm58_units(") + x + QStringLiteral(")");
}

QString SqlDialect::SumOf(const QString& column) const
{
    // It nests NumberUnits, so a column "price" becomes "sum(qm58_units(price))" on either kind.
    return kind_ == DbKind::None ? QString() : QStringLiteral("sum(") + NumberUnits(column) + QStringLiteral(")");
}

QString SqlDialect::DateLiteral(const QDateTime& t) const
{
    // The text is wrapped in # on Mdb and in ' on Fdb. For None the quote is empty and the bare
    // date-time text comes back.
    const QString q = DateQuote();
    return q + t.toString(QString::fromLatin1(kDateTimeFormat)) + q;
}

QString SqlEscape(const QString& text)
{
    // A NUL or a lone surrogate would end or break the statement; typed text never needs them.
    QString out = CleanTypedText(text);
    // Cleaning runs first, so the quote doubling sees the final text.
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString BoundText(const QString& text)
{
    const QString clean = CleanTypedText(text);
    // A null QString would bind as NULL, so a null result is swapped for an empty but non-null
    // one.
    return clean.isNull() ? QStringLiteral("") : clean;
}

bool IsSqlIdentifier(const QString& name)
{
    // "_x1" passes; "1col", "a-b" and names with non-ASCII letters fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString SqlQuoted(const QString& text)
{
    return QLatin1Char('\'') + SqlEscape(text) + QLatin1Char('\'');
}

bool IsSqlNumber(const QString& text)
{
    // "12", "-3.", ".5" and " 7 " pass, the last after trimming; "1e3", "." and "1,000" fail.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(text.trimmed()).hasMatch();
}
