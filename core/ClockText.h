#pragma once
// Texts of the main window's clock: the clock label, the date-time status pane and the
// weekday pane.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class ClockText
{
public:
    // "HH:mm:ss" on the 24-hour clock, every part two digits.
    static QString Label(const QTime& time);

    // "2024年3月9日9时5分3秒" without leading zeros; a zero second drops the seconds, a zero
    // minute and second leave the hour alone, and midnight shows the date only.
    static QString StatusDateTime(const QDateTime& now);

    // "今天是星期" followed by 日, 一, ... 六 for Sunday to Saturday.
    static QString Weekday(const QDate& date);
};
