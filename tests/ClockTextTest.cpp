/*
 * Checks the three ClockText formatters through tables of cases. Label gives a zero-padded 24-hour
 * "hh:mm:ss". StatusDateTime writes the Chinese date and time, with no leading zeros and with
 * trailing zero parts left out. Weekday names the day from Sunday through Saturday. Each failure
 * streams its expected text so that the failing case can be identified.
 */
#include "core/ClockText.h"

#include <gtest/gtest.h>

namespace {

// Pairs a time with its expected label, given as a UTF-8 literal.
struct LabelCase
{
    QTime time;
    const char* label;
};

TEST(ClockTextTest, LabelHasTwoDigitsPerPartOnThe24HourClock)
{
    const LabelCase cases[] = {
        {QTime(9, 5, 3), "09:05:03"},
        {QTime(21, 5, 3), "21:05:03"},
        {QTime(0, 0, 0), "00:00:00"},
        {QTime(23, 59, 59), "23:59:59"},
        {QTime(12, 0, 9), "12:00:09"},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(ClockText::Label(c.time), QString::fromUtf8(c.label)) << c.label;
}

struct StatusCase
{
    QDateTime at;
    const char* text;
};

// Only trailing zero parts are dropped. For example, 8:00:07 keeps "0分" because seconds follow it,
// 21:00:00 stops at "21时", and midnight leaves only the date.
TEST(ClockTextTest, StatusPaneDropsTrailingZeroPartsAndLeadingZeros)
{
    const QDate day(2024, 3, 9);
    const StatusCase cases[] = {
        {QDateTime(day, QTime(9, 5, 3)), "2024年3月9日9时5分3秒"},
        {QDateTime(day, QTime(21, 5, 3)), "2024年3月9日21时5分3秒"},
        {QDateTime(day, QTime(21, 5, 0)), "2024年3月9日21时5分"},
        {QDateTime(day, QTime(21, 0, 0)), "2024年3月9日21时"},
        {QDateTime(day, QTime(0, 0, 0)), "2024年3月9日"},
        // a zero minute with seconds keeps all three parts
        {QDateTime(day, QTime(8, 0, 7)), "2024年3月9日8时0分7秒"},
        {QDateTime(day, QTime(0, 0, 1)), "2024年3月9日0时0分1秒"},
        {QDateTime(day, QTime(0, 30, 0)), "2024年3月9日0时30分"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), "2023年12月31日23时59分59秒"},
    };
    for (const StatusCase& c : cases)
        EXPECT_EQ(ClockText::StatusDateTime(c.at), QString::fromUtf8(c.text)) << c.text;
}

// Day i of the week starting 2024-03-10 lines up with expected[i], so index 0 must be 星期日.
TEST(ClockTextTest, WeekdayRunsFromSundayToSaturday)
{
    // 2024-03-10 is a Sunday.
    const char* expected[] = {"今天是星期日", "今天是星期一", "今天是星期二", "今天是星期三",
                              "今天是星期四", "今天是星期五", "今天是星期六"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ClockText::Weekday(QDate(2024, 3, 10).addDays(i)), QString::fromUtf8(expected[i]));
}

} // namespace
