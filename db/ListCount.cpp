#include "db/ListCount.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "db/DbConnection.h"
#include "db/PagedRows.h"

namespace {

// Words of a condition that are no column names.
const QSet<QString>& sqlWords()
{
    static const QSet<QString> words{
        QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"), QStringLiteral("like"),
        QStringLiteral("is"), QStringLiteral("null"), QStringLiteral("between"), QStringLiteral("in"),
        QStringLiteral("as"), QStringLiteral("escape"), QStringLiteral("true"), QStringLiteral("false"),
        QStringLiteral("case"), QStringLiteral("when"), QStringLiteral("then"), QStringLiteral("else"),
        QStringLiteral("end"), QStringLiteral("containing"), QStringLiteral("starting"), QStringLiteral("with"),
        QStringLiteral("decimal"), QStringLiteral("numeric"), QStringLiteral("integer"), QStringLiteral("bigint"),
        QStringLiteral("varchar"), QStringLiteral("char"), QStringLiteral("date"), QStringLiteral("timestamp"),
        QStringLiteral("double"), QStringLiteral("precision"), QStringLiteral("collate")};
    return words;
}

// Removes quoted texts (keeping a blank in their place), so that nothing typed into them is
// taken for a name. Empty when a quote is left open.
QString withoutQuotedTexts(const QString& text, bool* good)
{
    QString out;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('#')) {
            quote = c;
            out += QLatin1Char(' ');
            continue;
        }
        out += c;
    }
    *good = quote.isNull();
    return out;
}

QStringList columnsOf(DbConnection& connection, const QString& table)
{
    return connection.ColumnNames(table);
}

// The first table's count when the query is "select ... from T [a] left join U [b] on x = y
// ... [where condition]" with every join on the whole key of its table and a condition that
// names only T's columns; empty otherwise.
QString firstTableCount(const QString& query, DbConnection& connection)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\s*select\\s+(.+?)\\s+from\\s+(\\w+)(?:\\s+(?:as\\s+)?(?!left\\b|where\\b)(\\w+))?"
                       "((?:\\s+left\\s+(?:outer\\s+)?join\\s+\\w+(?:\\s+(?:as\\s+)?(?!on\\b)\\w+)?"
                       "\\s+on\\s+\\(?\\s*(?:\\w+\\.)?\\w+\\s*=\\s*(?:\\w+\\.)?\\w+\\s*\\)?)+)"
                       "\\s*(where\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = shape.match(query);
    if (!m.hasMatch())
        return {};
    const QString selectList = m.captured(1).toLower();
    if (selectList.contains(QLatin1String("distinct")) || selectList.contains(QLatin1Char('(')))
        return {};
    const QString table = m.captured(2).toLower();
    const QString alias = m.captured(3).toLower();
    const QString where = m.captured(5);

    // Every join must be on the whole key of the joined table.
    static const QRegularExpression join(
        QStringLiteral("left\\s+(?:outer\\s+)?join\\s+(\\w+)(?:\\s+(?:as\\s+)?(?!on\\b)(\\w+))?"
                       "\\s+on\\s+\\(?\\s*(?:(\\w+)\\.)?(\\w+)\\s*=\\s*(?:(\\w+)\\.)?(\\w+)\\s*\\)?"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList joinedNames;   // names and aliases of the joined tables
    QStringList joinedColumns;
    auto it = join.globalMatch(m.captured(4));
    while (it.hasNext()) {
        const auto j = it.next();
        const QString joined = j.captured(1).toLower();
        const QString joinedAlias = j.captured(2).toLower();
        const QStringList keys = connection.KeyColumns(joined);
        if (keys.size() != 1)
            return {};
        auto names = [&](const QString& q) {
            const QString l = q.toLower();
            return l.isEmpty() || l == joined || l == joinedAlias;
        };
        const bool left = names(j.captured(3)) && j.captured(4).toLower() == keys.first();
        const bool right = names(j.captured(5)) && j.captured(6).toLower() == keys.first();
        // Exactly one side is the joined key; the other must be qualified by another table.
        if (left == right)
            return {};
        if ((left ? j.captured(5) : j.captured(3)).isEmpty())
            return {};
        joinedNames << joined;
        if (!joinedAlias.isEmpty())
            joinedNames << joinedAlias;
        joinedColumns << columnsOf(connection, joined);
    }
    if (joinedNames.isEmpty())
        return {};

    bool good = true;
    const QString bare = withoutQuotedTexts(where, &good).toLower();
    if (!good || bare.contains(QLatin1String("select")))
        return {};
    static const QRegularExpression name(QStringLiteral("(?:(\\w+)\\s*\\.\\s*)?([a-z_]\\w*)(\\s*\\()?"));
    const QStringList ownColumns = columnsOf(connection, table);
    auto words = name.globalMatch(bare.mid(5));   // after "where"
    while (words.hasNext()) {
        const auto w = words.next();
        const QString qualifier = w.captured(1);
        const QString word = w.captured(2);
        if (!qualifier.isEmpty()) {
            if (qualifier != table && qualifier != alias)
                return {};
            continue;
        }
        if (!w.captured(3).isEmpty() || sqlWords().contains(word))
            continue;   // a function or a word of the language
        // An unqualified name must be the first table's own, and no joined table's.
        if (!ownColumns.contains(word) || joinedColumns.contains(word))
            return {};
    }
    return QStringLiteral("SELECT COUNT(*) FROM ") + table + (alias.isEmpty() ? QString() : QLatin1Char(' ') + alias)
        + (where.isEmpty() ? QString() : QLatin1Char(' ') + where);
}

}  // namespace

QString ListCountStatement(const QString& query, DbConnection& connection)
{
    const int at = PagedRows::TrailingOrderAt(query);
    const QString unordered = at < 0 ? query : query.left(at);
    const QString cheaper = firstTableCount(unordered, connection);
    return cheaper.isEmpty() ? PagedRows::CountStatement(unordered, connection.Kind()) : cheaper;
}
