/*
 * Resolves what the party picker of the deal, reservation and viewing windows looks up. Each
 * host's excluded listing statuses are turned into SQL conditions, and each of the four boxes is
 * mapped to a suggestion source. A typed text is then found as one listing (with its building
 * name) or one customer. For a customer, a contact view can also be counted, which decides whether
 * the phone is shown. All these lookups run on the shared connection after EnsureConnected(), and
 * every value reaches the SQL through SqlQuoted or SqlEscape.
 */
#include "records/PartyLookup.h"

#include "admin/ViewLimits.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"
#include "records/listings/ListingRules.h"

QStringList ExcludedStatuses(PickerHost host)
{
    // The order here is the order of the conditions built from the list: 已租, 已售, 预留, and then 预售
    // for any host other than a deal.
    QStringList statuses{ListingStatus::Let, ListingStatus::Sold, ListingStatus::Held};
    if (host != PickerHost::Deal)
        statuses << ListingStatus::PreSold;
    return statuses;
}

QString StatusExclusionSql(const QStringList& excluded, const QString& column)
{
    QString sql;
    for (const QString& status : excluded)
        sql += column + QStringLiteral(" <>") + SqlQuoted(status) + QStringLiteral(" and ");
    return sql;
}

QString StatusExclusionCondition(const QStringList& excluded, const QString& column)
{
    QStringList conditions;
    for (const QString& status : excluded)
        conditions << column + QStringLiteral(" <>") + SqlQuoted(status);
    // " 1=1 " stands in for no exclusions, so the result can always follow a WHERE by itself.
    return conditions.isEmpty() ? QStringLiteral(" 1=1 ") : conditions.join(QStringLiteral(" and "));
}

SuggestionSource PartySuggestionSource(PartyBox box, const QStringList& excluded)
{
    // The exclusions follow the match: "... where (fy_name like'%t%' or fy_py like'%t%') and
    // fy_zt <>'已租' and fy_zt <>'已售' ...", the same rows as with the conditions first.
    QString condition;
    // Each piece begins with " and ", since SuggestionSql appends the condition right after the
    // match; with Let and Sold excluded, this gives " and fy_zt <>'已租' and fy_zt <>'已售'".
    for (const QString& status : excluded)
        condition += QStringLiteral(" and fy_zt <>") + SqlQuoted(status);
    switch (box) {
    case PartyBox::ListingNumber:
        // The number boxes have no pinyin column; only the listing boxes carry the status
        // exclusions, so customers are never filtered by status.
        return {QStringLiteral("fyxx"), QStringLiteral("fy_id"), {}, condition};
    case PartyBox::ListingName:
        return {QStringLiteral("fyxx"), QStringLiteral("fy_name"), QStringLiteral("fy_py"), condition};
    case PartyBox::CustomerNumber:
        return {QStringLiteral("khxx"), QStringLiteral("kh_id"), {}, {}};
    case PartyBox::CustomerName:
        return {QStringLiteral("khxx"), QStringLiteral("kh_name"), QStringLiteral("kh_py"), {}};
    }
    // Reached only for a value outside the enum; it gives an empty source.
    return {};
}

std::optional<QStringList> PartySuggestions(PartyBox box, const QString& typed, const QStringList& excluded,
                                            QString* error)
{
    return Suggestions(PartySuggestionSource(box, excluded), typed, error);
}

std::optional<ListingParty> FindPickableListing(PartyBox by, const QString& text, const QStringList& excluded,
                                                QString* error)
{
    if (error)
        error->clear();
    // An empty text or a customer box returns nullopt before any query, with *error left empty.
    if (text.isEmpty() || (by != PartyBox::ListingNumber && by != PartyBox::ListingName))
        return std::nullopt;
    EnsureConnected();
    const QString column = by == PartyBox::ListingNumber ? QStringLiteral("a.fy_id") : QStringLiteral("a.fy_name");
    // A listing whose building row is gone can still be picked; its building name is empty.
    Recordset rs;
    // The left join keeps a listing whose building row is missing (lp_name then reads empty).
    // Ordering by a.fy_id makes the first row the lowest number when names repeat.
    if (!rs.Open(QStringLiteral("select a.*,b.lp_name from fyxx a left join lpxx b on b.lp_id=a.lp_id where ")
                     + StatusExclusionSql(excluded, QStringLiteral("a.fy_zt")) + column + QStringLiteral(" =")
                     + SqlQuoted(text) + QStringLiteral(" order by a.fy_id"),
                 SharedDb().connection)) {
        if (error)
            *error = ReadFailedText(rs.LastError());
        return std::nullopt;
    }
    rs.MoveFirst();
    if (rs.IsEOF())
        return std::nullopt;
    ListingParty listing;
    // Keys are lower-cased so that Field("fy_id") works whatever case the engine reports column
    // names in; lp_name arrives through b.lp_name.
    for (int i = 0; i < rs.FieldCount(); ++i)
        listing.fields.insert(rs.FieldName(i).toLower(), rs.GetText(i));
    rs.Close();
    return listing;
}

std::optional<CustomerParty> FindCustomer(PartyBox by, const QString& text, bool countView, QString* error)
{
    if (error)
        error->clear();
    if (text.isEmpty() || (by != PartyBox::CustomerNumber && by != PartyBox::CustomerName))
        return std::nullopt;
    EnsureConnected();
    const QString column = by == PartyBox::CustomerNumber ? QStringLiteral("kh_id") : QStringLiteral("kh_name");
    CustomerParty customer;
    {
        Recordset rs;
        if (!rs.Open(QStringLiteral("select * from khxx where ") + column + QStringLiteral(" =") + SqlQuoted(text)
                         + QStringLiteral(" order by kh_id"),
                     SharedDb().connection)) {
            if (error)
                *error = ReadFailedText(rs.LastError());
            return std::nullopt;
        }
        rs.MoveFirst();
        if (rs.IsEOF())
            return std::nullopt;
        customer.id = rs.GetText(QStringLiteral("kh_id"));
        customer.name = rs.GetText(QStringLiteral("kh_name"));
        customer.phone = rs.GetText(QStringLiteral("kh_xldh"));
        customer.gender = rs.GetText(QStringLiteral("kh_xb"));
        customer.purpose = rs.GetText(QStringLiteral("kh_md"));
        rs.Close();
    }
    if (countView)
        customer.view = CountContactViewOutcome(ContactKind::Customer);
    // The phone is hidden whenever a counted view is not Done, whether it was Refused or Failed.
    customer.phoneShown = !countView || customer.view.Done();
    if (!customer.phoneShown)
        customer.phone = QString::fromUtf8(kViewRefusedText);
    return customer;
}
