#pragma once
// The start-up's tidying of a program folder's databases (log rows past their keeping, lapsed
// number claims, pictures of listing saves that were cut off) needs doing once a day: each
// keeps a day's grace or more. The day it was last done is kept per program folder in the
// user's settings of the program (DataChoice::ChoiceFile), so that the other starts of the
// day open no connection for it.
#include <QDate>
#include <QString>

namespace DailyTidying {

// Whether the folder's databases were tidied on `day` (from this user account).
bool DoneOn(const QString& programFolder, const QDate& day);
// Notes that they were tidied on `day`; false when the settings cannot be written.
bool RecordDone(const QString& programFolder, const QDate& day);

}  // namespace DailyTidying
