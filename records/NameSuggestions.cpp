/*
 * Builds and runs the suggestion query for a name box. The typed text must reach two GBK bytes
 * before any query is made. The name column, and the lower-cased pinyin column when there is one,
 * are matched with LIKE '%t%', and the source's condition is appended after the match.
 */
#include "records/NameSuggestions.h"

#include "core/GbkText.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"

bool SuggestionTextLongEnough(const QString& typed)
{
    return GbkLength(typed) >= 2;
}

QString SuggestionSql(const SuggestionSource& s, const QString& typed)
{
    // The text is escaped before being placed inside the quoted LIKE pattern.
    const QString escaped = SqlEscape(typed);
    QString match = s.nameColumn + QStringLiteral(" like'%") + escaped + QStringLiteral("%'");
    if (!s.pinyinColumn.isEmpty())
        match += QStringLiteral(" or ") + s.pinyinColumn + QStringLiteral(" like'%") + SqlEscape(typed.toLower())
            + QStringLiteral("%'");
    // The parentheses make an appended " and ..." apply to both alternatives: for table fyxx,
    // typed "Ab" and condition " and fy_zt <>'x'", this gives "where (fy_name like'%Ab%' or fy_py
    // like'%ab%') and fy_zt <>'x'".
    if (!s.condition.isEmpty() && !s.pinyinColumn.isEmpty())
        match = QLatin1Char('(') + match + QLatin1Char(')');
    return QStringLiteral("select ") + s.nameColumn + QStringLiteral(" from ") + s.table + QStringLiteral(" where ")
        + match + s.condition;
}

std::optional<QStringList> Suggestions(const SuggestionSource& source, const QString& typed, QString* error)
{
    if (error)
        error->clear();
    // A text too short returns nullopt before any connection is made, so the shown list is left
    // alone.
    if (!SuggestionTextLongEnough(typed))
        return std::nullopt;
    EnsureConnected();
    QStringList names;
    Recordset rs;
    if (!rs.Open(SuggestionSql(source, typed), SharedDb().connection)) {
        if (error)
            *error = ReadFailedText(rs.LastError());
        // A failed query gives an empty list, not nullopt, so the list is cleared and *error
        // explains why.
        return names;
    }
    // Only the first column, the name, is read from each row.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        names << rs.GetText(0);
    rs.Close();
    return names;
}
