/*
 * Reads a client status vector: a failure flag from its first two entries, and every message
 * fb_interpret yields, joined, with a fixed text when there are none.
 */
#include "db/IscStatus.h"

#include <QStringList>

bool IscFailed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

QString IscErrorText(const ISC_STATUS* status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        parts << QString::fromUtf8(buffer);
    return parts.isEmpty() ? QStringLiteral("Firebird error") : parts.join(QStringLiteral("; "));
}
