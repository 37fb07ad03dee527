#pragma once
// What the engine said about a failed statement, in one form for every message that shows it.
#include <QString>

class QSqlError;

// The engine's own text of the error (the driver's text when the engine gave none), or
// "数据库操作失败" when neither says anything.
QString EngineErrorText(const QSqlError& error);
