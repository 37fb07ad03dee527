#pragma once
// Sums per operator over a period of recording dates: the deposit, viewing-fee and deal
// statistics. A statistics kind names its table, its operator and date columns and its sum
// columns; the query groups the rows recorded from the start date (inclusive) to the end date
// (exclusive: rows of the end date itself are outside) by operator, and the totals row adds
// every operator's sums up in decimal.
//
//     PeriodStats s;
//     s.table = "kfxx"; s.dateColumn = "kf_djrq"; s.operatorColumn = "kf_czy";
//     s.sums = {{"看房费", 170, {"kf_kff"}}};
//     // deal statistics: {"甲方佣金",68,{"zs_jfyj"}}, ..., {"佣金合计",68,{"zs_jfyj","zs_yfyj"}}
//     PeriodStatsResult r = RunPeriodStats(s, from, to);
//
// A stored amount counts as the number its text begins with, 0 when none (empty and NULL
// included), the same on both kinds; the sums are exact to four places (taken in
// ten-thousandths, see db/NumberColumns.h).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

struct PeriodStats
{
    // One sum column of the grid: its header and width, and the amount columns whose sums
    // it adds ("佣金合计" adds two; most add one).
    struct Sum
    {
        QString header;
        int width = 170;
        QStringList columns;
    };

    QString table;
    QString dateColumn;       // the recording date-time
    QString operatorColumn;   // the recording operator, the grouping
    QString operatorHeader = QStringLiteral("操作员");
    int operatorWidth = 170;
    QList<Sum> sums;
};


// "Select  <operator>,<sum>,... from <table> where <date> >= <start> and <date> < <end> GROUP BY
// <operator>", the dates as the kind's literals of their midnights.
QString PeriodStatsQuery(const PeriodStats& stats, const QDate& start, const QDate& end, const SqlDialect& dialect);

struct PeriodStatsRow
{
    QString operatorName;
    QStringList sums;   // plain decimal texts, one per PeriodStats::sums
};

struct PeriodStatsResult
{
    bool ok = true;
    QString error;                  // the engine's text when the query failed
    QList<PeriodStatsRow> rows;     // one per operator with rows in the period
    QStringList totals;             // the sum of each column over all operators ("0" when none)
};

// Runs the statistics on the shared connection.
PeriodStatsResult RunPeriodStats(const PeriodStats& stats, const QDate& start, const QDate& end);
