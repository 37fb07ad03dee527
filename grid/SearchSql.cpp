/*
 * Builds the WHERE fragments of the list searches and chooses, from the query-type entry and the
 * typed text, which query a list runs or why it refuses.
 */
#include "grid/SearchSql.h"

#include "db/AppDatabase.h"

QString LikeCondition(const QString& column, const QString& text, bool fuzzy)
{
    return fuzzy ? column + QStringLiteral(" like'%") + SqlEscape(text) + QStringLiteral("%'")
                 : column + QStringLiteral(" like'") + SqlEscape(text) + QStringLiteral("'");
}

QString DateRangeCondition(const QString& column, const QDate& start, const QDate& end)
{
    // The end date's own day is excluded: a range from day D to day D+1 covers only day D.
    return column + QStringLiteral(" >= ") + DateLiteral(start.startOfDay()) + QStringLiteral(" and ")
        + column + QStringLiteral(" < ") + DateLiteral(end.startOfDay());
}

ListSearchPlan ColumnSearch(const QString& baseQuery, const QList<SearchField>& fields, int fieldValue,
                            const QString& text, bool fuzzy)
{
    ListSearchPlan plan;
    QString column;
    // A later entry with the same value overrides an earlier one.
    for (const SearchField& f : fields)
        if (f.value == fieldValue)
            column = f.column;
    if (column.isEmpty()) {
        plan.query = baseQuery;
        return plan;
    }
    if (text.isEmpty()) {
        plan.refusal = ListSearchPlan::Refusal::EmptyText;
        plan.message = SearchText::EmptyText;
        return plan;
    }
    // No space is added before "where", so baseQuery must end in one.
    plan.query = baseQuery + QStringLiteral("where ") + LikeCondition(column, text, fuzzy);
    return plan;
}
