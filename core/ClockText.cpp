/*
 * Builds the main window's clock texts straight from Qt date and time values; the three functions
 * share no state and can be called in any order.
 */
#include "core/ClockText.h"

QString ClockText::Label(const QTime& time)
{
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QString ClockText::StatusDateTime(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QString text = QString::asprintf("%d年%d月%d日", d.year(), d.month(), d.day());
    // Only trailing zero parts are dropped: 9:00:03 gives 9时0分3秒, 9:05:00 gives 9时5分 and 9:00:00
    // gives 9时.
    if (t.second() != 0)
        text += QString::asprintf("%d时%d分%d秒", t.hour(), t.minute(), t.second());
    else if (t.minute() != 0)
        text += QString::asprintf("%d时%d分", t.hour(), t.minute());
    else if (t.hour() != 0)
        text += QString::asprintf("%d时", t.hour());
    return text;
}

QString ClockText::Weekday(const QDate& date)
{
    // QDate numbers Monday 1 to Sunday 7.
    static const QString names[] = {
        QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
        QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日"),
    };
    const int day = date.dayOfWeek();
    // An invalid date gives dayOfWeek 0, so the prefix comes back without a day name.
    if (day < 1 || day > 7)
        return QStringLiteral("今天是星期");
    return QStringLiteral("今天是星期") + names[day - 1];
}
