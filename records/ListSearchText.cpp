/*
 * Builds a list's search on a base query that already ends in its own WHERE. ColumnSearch is run
 * with an empty base only to learn whether the search is refused or has no condition. Otherwise,
 * the chosen column's LIKE condition is appended after "and ".
 */
#include "records/ListSearchText.h"

#include "db/AppDatabase.h"

ListSearchPlan AndColumnSearch(const QString& baseQuery, const QList<SearchField>& fields, int fieldValue,
                               const QString& text, bool fuzzy, const QSet<QString>& nonTextColumns)
{
    // The plain search gives "base + where <condition>"; the list's base ends in its own WHERE.
    ListSearchPlan plan = ColumnSearch(QString(), fields, fieldValue, text, fuzzy);
    if (plan.Refused())
        return plan;
    // No condition (for instance, nothing typed): the list runs its base query unchanged.
    if (plan.query.isEmpty()) {
        plan.query = baseQuery;
        return plan;
    }
    QString column;
    // The column of the field whose value matches; if several match, the last one wins.
    for (const SearchField& f : fields)
        if (f.value == fieldValue)
            column = f.column;
    // Dates and numbers are cast to text so LIKE can compare them, except on the Mdb dialect.
    if (nonTextColumns.contains(column) && !Dialect().IsMdb())
        column = QStringLiteral("CAST(") + column + QStringLiteral(" AS VARCHAR(40))");
    plan.query = baseQuery + QStringLiteral("and ") + LikeCondition(column, text, fuzzy);
    return plan;
}
