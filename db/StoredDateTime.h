#pragma once
// A stored date or date-time as the engines hand it back: a date-time, a date, or the text
// form "yyyy-MM-dd HH:mm:ss" (or its date part) the desktop kind keeps. Invalid when empty or
// unreadable.
#include <QDateTime>
#include <QVariant>

QDateTime StoredDateTime(const QVariant& value);
