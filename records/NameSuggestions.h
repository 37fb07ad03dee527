#pragma once
// The suggestion (pick) lists under the name boxes of the pickers: as the operator types a
// name, every stored name that contains the text, or whose pinyin key contains it, is offered.
#include <QString>
#include <QStringList>
#include <optional>

// Where the names come from: "select <name> from <table> where <name> like'%t%' or <pinyin>
// like'%t%'" (the pinyin part left out when `pinyinColumn` is empty), and `condition` (e.g.
// " and fy_zt <>'已租'") kept with both. Table and columns are the program's own identifiers.
struct SuggestionSource
{
    QString table;
    QString nameColumn;
    QString pinyinColumn;
    QString condition;
};

// Suggestions start from two GBK bytes: one Chinese character, or two letters or digits.
bool SuggestionTextLongEnough(const QString& typed);

// The query for a typed text; the text quoted, and lower-cased against the pinyin key, which
// is stored in lower case (the server kind compares letters with case).
QString SuggestionSql(const SuggestionSource& source, const QString& typed);

// The names to offer for a typed text, in the order the database returns them; nullopt while
// the text is too short (the list then stays as it is). A query that fails offers nothing and
// puts "查询失败：" and why into *error (cleared otherwise), so the list can say so.
std::optional<QStringList> Suggestions(const SuggestionSource& source, const QString& typed,
                                       QString* error = nullptr);
