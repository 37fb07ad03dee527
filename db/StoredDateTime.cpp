/*
 * Turns a value read back from either engine into a QDateTime: date-times pass through, dates
 * start at their first moment, and text is parsed by kDateTimeFormat, or else as a date from its
 * first ten characters.
 */
#include "db/StoredDateTime.h"

#include "db/SqlDialect.h"

QDateTime StoredDateTime(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return {};
    QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(kDateTimeFormat));
    if (!dt.isValid())
        dt = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return dt;
}
