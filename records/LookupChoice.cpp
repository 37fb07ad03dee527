#include "records/LookupChoice.h"

// Maps a text to a drop-down index, falling back to an exact match, then a prefix match, then
// `current`.
int ItemIndexForText(const QStringList& items, const QString& text, int current)
{
    if (text.isEmpty())
        return -1;
    if (const int exact = int(items.indexOf(text)); exact >= 0)
        return exact;
    // With items "Apple", "apricot" and text "ap": no exact match, so index 0, since "Apple"
    // begins with "ap" without case.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    return current;
}
