#include "grid/SearchSql.h"

#include "db/AppDatabase.h"

QString LikeCondition(const QString& column, const QString& text, bool fuzzy)
{
    return fuzzy ? column + QStringLiteral(" like'%") + SqlEscape(text) + QStringLiteral("%'")
                 : column + QStringLiteral(" like'") + SqlEscape(text) + QStringLiteral("'");
}

QString DateRangeCondition(const QString& column, const QDate& start, const QDate& end)
{
    return column + QStringLiteral(" >= ") + DateLiteral(start.startOfDay()) + QStringLiteral(" and ")
        + column + QStringLiteral(" < ") + DateLiteral(end.startOfDay());
}
