#pragma once
// What the engine said about a failed statement, in one form for every message that shows it.
#include <QString>

class QSqlError;

// The engine's own text of the error (the driver's text when the engine gave none), or
// "数据库操作失败" when neither says anything.
QString EngineErrorText(const QSqlError& error);

// The failures the program treats on their own, the same on both kinds.
enum class EngineFault {
    None,
    KeyTaken,         // the row's key (or another unique column) is stored already
    Locked,           // another workstation holds the row (or the file) longer than we wait
    ConnectionLost,   // the server went away or shut the connection down
    Other,
};

EngineFault FaultOf(const QSqlError& error);

// What the program says of a read (a list, count, search, match, statistic or lookup) whose
// statement failed: "查询失败：" and why, never an empty or shortened result.
QString ReadFailedText(const QString& reason);

namespace EngineFaultText {
// The reason shown after "保存失败：" when another workstation holds the row.
inline const QString Locked = QStringLiteral("另一工作站正在修改同一记录，请稍后再试。");
// The reason shown when the connection to the server was lost; the next action reconnects.
inline const QString ConnectionLost = QStringLiteral("与数据库服务器的连接已断开，下一次操作时将重新连接。");
}  // namespace EngineFaultText
