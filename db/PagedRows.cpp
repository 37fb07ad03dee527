#include "db/PagedRows.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <optional>

#include "db/BoundQuery.h"
#include "db/DbConnection.h"
#include "db/Recordset.h"

namespace {

int gPageRows = 200;        // rows per fetched page of a large result
int gSnapshotLimit = 5000;  // results up to this size are read whole (when counted at once)
int gCachedPages = 40;      // pages kept in memory
// Rows read when the count is left for later: two screens, so that the first screen
// costs little more than the engine's own first page.
constexpr int kFirstRowsLater = 40;

// The items of an ORDER BY list: [qualifier.]column [ASC|DESC], separated by commas.
struct OrderItem {
    QString qualifier;
    QString column;
    bool descending = false;
};

bool parseOrderItems(QStringView list, QList<OrderItem>* items)
{
    static const QRegularExpression item(QStringLiteral("^\\s*(?:(\\w+)\\.)?(\\w+)(?:\\s+(asc|desc))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (QStringView part : list.split(QLatin1Char(','))) {
        const auto m = item.match(part);
        if (!m.hasMatch())
            return false;
        items->append({m.captured(1).toLower(), m.captured(2),
                       m.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
    }
    return !items->isEmpty();
}

}  // namespace

void PagedRows::SetPaging(int pageRows, int snapshotLimit, int cachedPages)
{
    gPageRows = qMax(1, pageRows);
    gSnapshotLimit = qMax(0, snapshotLimit);
    gCachedPages = qMax(1, cachedPages);
}

int PagedRows::PageRows()
{
    return gPageRows;
}

void PagedRows::Clear()
{
    conn_ = nullptr;
    text_.clear();
    derived_ = false;
    reverse_.clear();
    late_.reset();
    lateReverse_.reset();
    select_ = false;
    record_ = QSqlRecord();
    padded_.clear();
    count_ = 0;
    pending_ = false;
    paged_ = false;
    pages_.clear();
    pageOrder_.clear();
    readError_.clear();
}

bool PagedRows::Open(DbConnection& connection, const QString& text, const QVariantList& values, QSqlError* error)
{
    return open(connection, text, &values, Counting::Now, error);
}

bool PagedRows::Open(DbConnection& connection, const QString& text, Counting counting, QSqlError* error,
                     int firstRows)
{
    return open(connection, text, nullptr, counting, error, firstRows);
}

bool PagedRows::open(DbConnection& connection, const QString& text, const QVariantList* values, Counting counting,
                     QSqlError* error, int firstRows)
{
    Clear();
    conn_ = &connection;
    text_ = text;
    // A plain statement runs once as it stands; a bound one may be the transaction's kept one.
    std::optional<BoundQuery> bound;
    if (values)
        bound.emplace(connection, text, *values);
    QSqlQuery own(connection.Database());
    own.setForwardOnly(true);
    QSqlQuery& q = bound ? bound->Query() : own;
    const bool ran = bound ? bound->Prepared() && q.exec() : q.exec(text);
    if (!ran) {
        *error = q.lastError();
        return false;
    }
    if (!q.isSelect())
        return true;
    select_ = true;
    record_ = q.record();
    padded_ = PaddedTextFields(record_);
    const int nf = record_.count();

    // Only the first rows are read before the size is known, so that a long list opens
    // without reading thousands of rows it may never show.
    QVector<Row> first;
    auto takeRow = [&] {
        Row r(nf);
        for (int i = 0; i < nf; ++i)
            r[i] = ReadValue(q, i, padded_);
        first.append(std::move(r));
    };
    const int firstRead = values                          ? std::numeric_limits<int>::max()
                          : counting == Counting::Later ? std::min(firstRows > 0 ? firstRows : kFirstRowsLater, gPageRows)
                                                        : std::min(gSnapshotLimit, gPageRows);
    bool more = false;
    while (q.next()) {
        if (first.size() >= firstRead) {
            more = true;   // q stands on the first row not taken
            break;
        }
        takeRow();
    }
    if (more && counting == Counting::Now) {
        QSqlQuery c(connection.Database());
        c.setForwardOnly(true);
        qint64 count = -1;
        if (c.exec(CountStatement(text, connection.Kind())) && c.next())
            count = c.value(0).toLongLong();
        c.finish();
        if (count < 0 || count <= gSnapshotLimit) {
            // Small enough to hold (or the engine cannot count it): read the rest of this result.
            do
                takeRow();
            while (q.next());
            more = false;
        } else {
            count_ = count;
        }
    }
    if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError) {
        *error = q.lastError();
        return false;
    }
    q.finish();

    if (!more) {
        count_ = first.size();
        paged_ = false;
        pages_.insert(0, std::move(first));   // a result read whole is one page, however long
        return true;
    }
    paged_ = true;
    if (counting == Counting::Later) {
        pending_ = true;
        count_ = first.size();
    }
    adoptFirst(std::move(first));
    return true;
}

void PagedRows::deriveStatements() const
{
    if (derived_ || !conn_)
        return;
    derived_ = true;
    reverse_ = ReversedStatement(text_, *conn_);
    late_ = LateRowStatement(text_, *conn_);
    if (late_ && !reverse_.isEmpty())
        lateReverse_ = LateRowStatement(reverse_, *conn_);
}

void PagedRows::adoptFirst(QVector<Row> first)
{
    const int per = gPageRows;
    for (qint64 p = 0; p * per < first.size() && p < gCachedPages; ++p) {
        QVector<Row> page(first.begin() + p * per, first.begin() + std::min<qint64>(first.size(), (p + 1) * per));
        pages_.insert(p, std::move(page));
        pageOrder_.append(p);
    }
}

bool PagedRows::SetCount(qint64 count)
{
    if (!pending_)
        return false;
    pending_ = false;
    count_ = std::max<qint64>(0, count);
    return true;
}

const QVector<PagedRows::Row>* PagedRows::CachedPage(qint64 page) const
{
    auto it = pages_.constFind(page);
    if (it == pages_.constEnd())
        return nullptr;
    // A page the first read filled only in part is read whole once more rows are known.
    const qint64 expected = paged_ ? std::min<qint64>(gPageRows, count_ - page * gPageRows) : it->size();
    if (it->size() < expected) {
        pages_.erase(it);
        pageOrder_.removeOne(page);
        return nullptr;
    }
    pageOrder_.removeOne(page);
    pageOrder_.append(page);
    return &it.value();
}

void PagedRows::KeepPage(qint64 page, QVector<Row> rows) const
{
    pages_.insert(page, std::move(rows));
    pageOrder_.removeOne(page);
    pageOrder_.append(page);
    while (pageOrder_.size() > gCachedPages)
        pages_.remove(pageOrder_.takeFirst());
}

QString PagedRows::WindowStatement(qint64 skip, qint64 want, qint64 live, bool* fromEnd) const
{
    deriveStatements();
    *fromEnd = !reverse_.isEmpty() && !pending_ && skip >= live / 2;
    QString text = *fromEnd ? reverse_ : text_;
    const qint64 start = *fromEnd ? std::max<qint64>(0, live - (skip + want)) : skip;
    if (conn_ && conn_->Kind() == DbKind::Fdb)
        return text + QStringLiteral(" ROWS %1 TO %2").arg(start + 1).arg(start + want);
    const QString limit = QStringLiteral(" LIMIT %1 OFFSET %2").arg(want).arg(start);
    // Far down a list the rows on the way are skipped by their row ids only.
    if (const std::optional<LateRows>& late = *fromEnd ? lateReverse_ : late_; late && start > 0)
        return late->head + limit + late->tail;
    return text + limit;
}

bool PagedRows::ReadWindow(qint64 skip, qint64 want, qint64 live, QVector<Row>* out) const
{
    out->clear();
    if (!conn_ || want <= 0)
        return true;
    bool fromEnd = false;
    const QString text = WindowStatement(skip, want, live, &fromEnd);
    QSqlQuery q(conn_->Database());
    q.setForwardOnly(true);
    if (!q.exec(text)) {
        readError_ = conn_->ErrorText(q.lastError());
        return false;
    }
    const int nf = record_.count();
    while (q.next()) {
        Row r(nf);
        for (int i = 0; i < nf; ++i)
            r[i] = ReadValue(q, i, padded_);
        out->append(std::move(r));
    }
    // A fetch that fails on the way ends the rows early: what was read is no whole window.
    if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError) {
        readError_ = conn_->ErrorText(q.lastError());
        out->clear();
        return false;
    }
    q.finish();
    if (fromEnd)
        std::reverse(out->begin(), out->end());
    return true;
}

int PagedRows::TrailingOrderAt(const QString& sql)
{
    int depth = 0;
    int orderAt = -1;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            if (--depth < 0)
                return -1;
        } else if (depth == 0 && (i == 0 || !sql[i - 1].isLetterOrNumber())
                   && sql.mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
            if (orderBy.match(QStringView(sql).mid(i)).hasMatch())
                orderAt = i;
        }
    }
    if (orderAt < 0 || !quote.isNull() || depth != 0)
        return -1;
    static const QRegularExpression limits(QStringLiteral("\\b(rows|limit|offset|fetch)\\b|[()'\"]"),
                                           QRegularExpression::CaseInsensitiveOption);
    return limits.match(QStringView(sql).mid(orderAt)).hasMatch() ? -1 : orderAt;
}

namespace {

// A word of a statement outside every quote and parenthesis: its place and its lower-case text.
struct TopWord {
    int at = 0;
    QString text;
    bool call = false;   // followed by "(": a function
};

// The words at the top level of a statement; false when a quote or parenthesis is left open.
bool topLevelWords(const QString& sql, QList<TopWord>* words, QList<int>* commas)
{
    int depth = 0;
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('#')) {
            quote = ch;
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            if (--depth < 0)
                return false;
        } else if (depth == 0 && ch == QLatin1Char(',')) {
            commas->append(i);
        } else if (depth == 0 && (ch.isLetter() || ch == QLatin1Char('_'))
                   && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_')
                                   || sql[i - 1] == QLatin1Char('.')))) {
            int end = i;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
                ++end;
            int next = end;
            while (next < sql.size() && sql[next].isSpace())
                ++next;
            words->append({i, sql.mid(i, end - i).toLower(), next < sql.size() && sql[next] == QLatin1Char('(')});
            i = end - 1;
        }
    }
    return quote.isNull() && depth == 0;
}

// Where the FROM of a statement that gives one row per row of its FROM and WHERE starts (no
// grouping, no aggregate in its select list, no row limit); -1 for any other statement.
int plainSelectFrom(const QList<TopWord>& words)
{
    if (words.isEmpty() || words.first().text != QLatin1String("select"))
        return -1;
    static const QSet<QString> grouping{
        QStringLiteral("distinct"), QStringLiteral("group"), QStringLiteral("having"), QStringLiteral("union"),
        QStringLiteral("intersect"), QStringLiteral("except"), QStringLiteral("limit"), QStringLiteral("offset"),
        QStringLiteral("rows"), QStringLiteral("fetch"), QStringLiteral("first"), QStringLiteral("skip"),
        QStringLiteral("top"), QStringLiteral("window")};
    static const QSet<QString> aggregates{
        QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("min"), QStringLiteral("max"),
        QStringLiteral("avg"), QStringLiteral("total"), QStringLiteral("list"), QStringLiteral("group_concat")};
    int from = -1;
    for (int i = 1; i < words.size(); ++i) {
        const TopWord& w = words[i];
        if (grouping.contains(w.text))
            return -1;
        if (from < 0 && w.call && aggregates.contains(w.text))
            return -1;   // an aggregate in the select list makes one row of many
        if (from < 0 && w.text == QLatin1String("from"))
            from = w.at;
    }
    return from;
}

}  // namespace

QString PagedRows::CountStatement(const QString& text, DbKind kind)
{
    // Counting needs no order: without it the engine need not walk an index or sort.
    const int at = TrailingOrderAt(text);
    const QString unordered = at < 0 ? text : text.left(at);

    QList<TopWord> words;
    QList<int> commas;
    const bool parsed = topLevelWords(unordered, &words, &commas);
    const int from = parsed ? plainSelectFrom(words) : -1;
    // One row per row of its FROM and WHERE: those alone are counted, so the select list (whose
    // expressions a derived table would have to name) is never read.
    if (from > 0)
        return QStringLiteral("SELECT COUNT(*) ") + unordered.mid(from);

    // Otherwise the statement itself is counted. The server kind needs a name for every column
    // of a derived table, so its columns are named in the table's column list.
    QString names;
    if (kind == DbKind::Fdb && parsed && !words.isEmpty() && words.first().text == QLatin1String("select")) {
        int selectEnd = unordered.size();
        for (const TopWord& w : words)
            if (w.text == QLatin1String("from")) {
                selectEnd = w.at;
                break;
            }
        int items = 1;
        for (int c : commas)
            if (c < selectEnd)
                ++items;
        const QString list = unordered.mid(words.first().at + 6, selectEnd - words.first().at - 6);
        static const QRegularExpression star(QStringLiteral("(^|[,.\\s])\\*\\s*(,|$)"));
        if (!star.match(list.trimmed()).hasMatch()) {
            QStringList columns;
            for (int i = 1; i <= items; ++i)
                columns << QStringLiteral("c") + QString::number(i);
            names = QStringLiteral(" (") + columns.join(QLatin1Char(',')) + QLatin1Char(')');
        }
    }
    return QStringLiteral("SELECT COUNT(*) FROM (") + unordered + QStringLiteral(") cnt") + names;
}

namespace {

// The trailing order of a statement when it is total: it names every key column of the first
// table, and the lists join other tables only on their keys, which keeps one row per row of the
// first table, so no two rows tie.
struct TotalOrder {
    int at = -1;                 // where "order by" starts
    QList<OrderItem> items;
    QString table;               // the first table, lower case
    QString alias;               // its alias, lower case; empty when it has none
};

std::optional<TotalOrder> totalOrder(const QString& text, DbConnection& connection)
{
    TotalOrder t;
    t.at = PagedRows::TrailingOrderAt(text);
    if (t.at < 0)
        return std::nullopt;
    static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\s+"), QRegularExpression::CaseInsensitiveOption);
    const QStringView order = QStringView(text).mid(t.at).trimmed();
    const auto o = orderBy.match(order);
    if (!o.hasMatch() || !parseOrderItems(order.mid(o.capturedLength()), &t.items))
        return std::nullopt;
    static const QRegularExpression from(
        QStringLiteral("\\bfrom\\s+(\\w+)(?:\\s+(?:as\\s+)?(\\w+))?"), QRegularExpression::CaseInsensitiveOption);
    const auto f = from.match(text.left(t.at));
    if (!f.hasMatch())
        return std::nullopt;
    static const QStringList notAlias{QStringLiteral("where"), QStringLiteral("left"), QStringLiteral("right"),
                                      QStringLiteral("inner"), QStringLiteral("join"), QStringLiteral("full"),
                                      QStringLiteral("cross"), QStringLiteral("natural"), QStringLiteral("order"),
                                      QStringLiteral("group"), QStringLiteral("on")};
    t.table = f.captured(1).toLower();
    t.alias = f.captured(2).toLower();
    if (notAlias.contains(t.alias))
        t.alias.clear();
    const QStringList keys = connection.KeyColumns(t.table);
    if (keys.isEmpty())
        return std::nullopt;
    QStringList named;
    for (const OrderItem& i : t.items)
        if (i.qualifier.isEmpty() || i.qualifier == t.table || i.qualifier == t.alias)
            named << i.column.toLower();
    for (const QString& k : keys)
        if (!named.contains(k))
            return std::nullopt;
    return t;
}

}  // namespace

// Orders that may tie are not mirrored: tied rows need not come back in the mirrored order.
QString PagedRows::ReversedStatement(const QString& text, DbConnection& connection)
{
    const std::optional<TotalOrder> total = totalOrder(text, connection);
    if (!total)
        return {};
    const int at = total->at;
    const QList<OrderItem>& items = total->items;
    QStringList mirrored;
    for (const OrderItem& i : items)
        mirrored << (i.qualifier.isEmpty() ? i.column : i.qualifier + QLatin1Char('.') + i.column)
                + (i.descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return text.left(at) + QStringLiteral("order by ") + mirrored.join(QStringLiteral(", "));
}

std::optional<PagedRows::LateRows> PagedRows::LateRowStatement(const QString& text, DbConnection& connection)
{
    if (connection.Kind() != DbKind::Mdb)
        return std::nullopt;
    const std::optional<TotalOrder> total = totalOrder(text, connection);
    if (!total)
        return std::nullopt;
    const QString head = text.left(total->at);
    const QString order = text.mid(total->at);
    QList<TopWord> words;
    QList<int> commas;
    if (!topLevelWords(head, &words, &commas))
        return std::nullopt;
    const int from = plainSelectFrom(words);
    if (from < 0)
        return std::nullopt;
    int where = -1;
    for (const TopWord& w : words)
        if (w.at > from && w.text == QLatin1String("where")) {
            where = w.at;
            break;
        }
    // The rows wanted are found by the first table's row ids alone: rows skipped on the way are
    // neither read whole nor joined to the other tables (an index in the list's order leads to
    // them). The same FROM and WHERE choose them, the same order ranks them.
    const QString rowId = (total->alias.isEmpty() ? total->table : total->alias) + QStringLiteral(".rowid");
    const QString pick = rowId + QStringLiteral(" IN (SELECT ") + rowId + QLatin1Char(' ') + head.mid(from) + order;
    LateRows late;
    if (where < 0) {
        late.head = head + QStringLiteral(" WHERE ") + pick;
        late.tail = QStringLiteral(") ") + order;
    } else {
        late.head = head.left(where) + QStringLiteral("WHERE ") + pick;
        late.tail = QStringLiteral(") AND (") + head.mid(where + 5) + QStringLiteral(") ") + order;
    }
    // A first table without row ids (a view) cannot be read so.
    QSqlQuery probe(connection.Database());
    if (!probe.prepare(late.head + QStringLiteral(" LIMIT 1 OFFSET 0") + late.tail))
        return std::nullopt;
    return late;
}
