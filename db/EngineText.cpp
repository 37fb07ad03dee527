/*
 * Turns a Qt SQL error into the text shown for it and into one of the faults the program treats on
 * its own. FaultOf joins the engine's and the driver's texts and looks, ignoring case, for known
 * phrases and Firebird status numbers, checked in a fixed order.
 */
#include "db/EngineText.h"

#include <QSqlError>

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        if (text.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

QString EngineErrorText(const QSqlError& e)
{
    // Engine text first, then the driver's combined text, then a fixed message, so the result is
    // never empty.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("数据库操作失败");
    return t;
}

EngineFault FaultOf(const QSqlError& e)
{
    if (e.type() == QSqlError::NoError)
        return EngineFault::None;
    // The drivers hand over the engines' texts but not their status vectors; these texts (and
    // the numbers Firebird prints when its message file is missing) are what both engines say.
    const QString text = e.databaseText() + QLatin1Char('\n') + e.driverText();
    // Checked first: a text that also names a lock or a lost connection still counts as KeyTaken.
    if (containsAny(text, {"violation of PRIMARY or UNIQUE KEY", "UNIQUE constraint failed",
                           "PRIMARY KEY must be unique", "335544665", "335544349"}))
        return EngineFault::KeyTaken;
    if (containsAny(text, {"Error writing data to the connection", "Error reading data from the connection",
                           "connection lost to database", "Unable to complete network request",
                           "connection shutdown", "database shutdown", "connection rejected by remote",
                           "335544727", "335544726", "335544741", "335544721", "335544856", "335544528"}))
        return EngineFault::ConnectionLost;
    if (containsAny(text, {"operation was cancelled", "update conflicts with concurrent update",
                           "lock conflict on no wait transaction", "lock time-out on wait transaction",
                           "database is locked", "database table is locked", "335544794", "335544336",
                           "335544345", "335544451", "335544510"}))
        return EngineFault::Locked;
    // A text that matches no list, even an empty one, is Other.
    return EngineFault::Other;
}

QString ReadFailedText(const QString& reason)
{
    // The reason is appended exactly as given.
    return QStringLiteral("查询失败：") + reason;
}
