#pragma once
// Rewrites the desktop dialect (Jet style) into SQLite's: #date# literals, now, now(), date(),
// and '+' next to a quoted text. Quoted texts are never touched.
#include <QString>

QString TranslateDesktopSql(const QString& sql);
