#pragma once
// The search scheme shared by the list windows: a query-type drop-down whose entry picks the
// column, "模糊" choosing between a contains-match and an exact match, and a date range.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace SearchText {
inline const QString EmptyText = QStringLiteral("请输入查询内容！");
inline const QString BadRange = QStringLiteral("开始时间不能大于等于截止日期");
inline const QString TypePlaceholder = QStringLiteral("查询类型");
}  // namespace SearchText

// One column of a list's grid: its header and width in pixels (0 hides it).
struct ListColumn
{
    QString header;
    int width = 0;
    // For a column whose texts must be read whole (record numbers, dates, ratios): the widest
    // text it holds. The grid widens the column when that text would not fit in its font; the
    // widths of the tables were laid out for a narrower font than the one the program shows.
    QString widest = {};
    // For a column of a lookup list's texts (朝向, 装潢等级, …): the list's table ("h_fwcx"). The
    // grid widens the column to the widest text of the list as it is when the grid is set up.
    QString lookup = {};
};

// The widest texts of the kinds of values the lists show.
namespace WidestText {
// A generated record number: a two-letter prefix (at its widest) + yyyyMMddHHmmss.
inline const QString RecordNumber = QStringLiteral("WW20261213012345");
// A date-time in the form every date is stored in.
inline const QString DateTime = QStringLiteral("2026-12-13 10:20:30");
// A date without a time (the days of the view counts).
inline const QString Date = QStringLiteral("2026-12-13");
// A ratio with two decimals, at most 100.
inline const QString Ratio = QStringLiteral("100.00");
// An operator number (at most five digits).
inline const QString OperatorNumber = QStringLiteral("00000");
// An amount of money, an area, a floor or a count: twelve figures with the point. A longer one
// is shown cut, with the whole text as the cell's tooltip.
inline const QString Amount = QStringLiteral("000000000.00");
// A range of two amounts ("from-to") as the customer list shows a requirement.
inline const QString AmountRange = Amount + QLatin1Char('-') + Amount;
// The widest of a few texts of one script (the most characters).
inline QString Longest(const QStringList& texts)
{
    QString widest;
    for (const QString& t : texts)
        if (t.size() > widest.size())
            widest = t;
    return widest;
}
}  // namespace WidestText

// One entry of a query-type drop-down: its text, its value, the column it searches (empty for
// "查询全部").
struct SearchField
{
    QString item;
    int value = 0;
    QString column;
};

// column + " like'%" + text + "%'" when fuzzy, else column + " like'" + text + "'"; the text
// quoted, so an apostrophe searches instead of ending the literal.
QString LikeCondition(const QString& column, const QString& text, bool fuzzy);

// column + " >= " + literal of start's midnight + " and " + column + " < " + literal of
// end's midnight (the date quotes of the shared connection's kind).
QString DateRangeCondition(const QString& column, const QDate& start, const QDate& end);

// What a list's search comes to: a message to show instead (and the list left as it was), or
// the new current query.
struct ListSearchPlan
{
    enum class Refusal { None, Range, EmptyText };
    Refusal refusal = Refusal::None;
    QString message;   // SearchText::BadRange (title "错误提示", error icon) or EmptyText ("提示")
    QString query;     // the list's base query + WHERE clause, when not refused

    bool Refused() const { return refusal != Refusal::None; }
};

// The search of a list without dates: no choice, or an entry without a column ("查询全部"),
// lists `baseQuery`; any other entry needs a text (EmptyText otherwise) and gives
// baseQuery + "where " + LikeCondition(its column, text, fuzzy).
ListSearchPlan ColumnSearch(const QString& baseQuery, const QList<SearchField>& fields, int fieldValue,
                            const QString& text, bool fuzzy);
