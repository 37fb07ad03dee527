#pragma once
// The search of the lists whose base query already has a WHERE clause (holds, viewings): the
// chosen column's condition is appended with "and ".
#include <QList>
#include <QSet>
#include <QString>

#include "grid/SearchSql.h"

// `textColumns` are searched as they are; any other column (dates, numbers) is compared as
// text, which the server kind needs a cast for.
ListSearchPlan AndColumnSearch(const QString& baseQuery, const QList<SearchField>& fields, int fieldValue,
                               const QString& text, bool fuzzy, const QSet<QString>& nonTextColumns);
