/*
 * Implements Recordset, a cursor over the rows of one statement that can also add, change and
 * delete rows of its single source table. Rows come from PagedRows by position: baseCount() rows
 * from the statement, followed by rows this record set added (added_), while slots_ marks
 * positions it deleted or changed so they keep their index. pos_ runs from -1 (before the first
 * row) to totalRows() (past the last), and every move first writes any pending edit through
 * Update. Edits go into a row buffer (edit_, touched_) and reach the database only in writeRow,
 * after which the local view is patched instead of reread. Most public calls end in ok() or
 * fail(), so lastError_ describes the latest call.
 */
#include "db/Recordset.h"

#include "db/BoundQuery.h"
#include "db/EngineText.h"
#include "core/TypedText.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

#include "db/DbConnection.h"

namespace {

const QString kNoCurrent = QStringLiteral("当前没有记录");
const QString kNotUpdatable = QStringLiteral("记录集不可更新");

// Bool counts as numeric, so a bool column takes numbers and numeric text, and coerce turns a bool
// value into 0 or 1.
bool isNumericType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isDateType(int id)
{
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

// Tries the date-and-time formats in order, then the date-only ones; the first that parses wins
// and a date alone becomes midnight, so "2024/3/5" gives 2024-03-05 00:00:00. Returns an invalid
// QDateTime when no format fits.
QDateTime parseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    static const char* formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                                    "yyyy-M-d H:m:s", "yyyy/M/d H:m:s", "yyyy-MM-dd HH:mm", "yyyy/M/d H:m"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    static const char* dateFormats[] = {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy年M月d日"};
    for (const char* f : dateFormats) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

// Compares a field value with a criteria value: <0, 0, >0.
int compareValues(const QVariant& a, const QVariant& b)
{
    // Nulls sort before everything else and two nulls are equal.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // The criteria value's type chooses the comparison: a date compares as a date, parsing the
    // field's text when the field is not itself a date.
    if (b.metaType().id() == QMetaType::QDateTime) {
        const QDateTime da = a.metaType().id() == QMetaType::QDateTime ? a.toDateTime()
                                                                        : parseDateTime(ValueText(a));
        return da < b.toDateTime() ? -1 : (da == b.toDateTime() ? 0 : 1);
    }
    // A number criteria compares numerically when the field's text reads as a number; otherwise it
    // falls back to a case-sensitive text comparison.
    if (b.metaType().id() == QMetaType::Double) {
        bool ok = false;
        const double x = ValueText(a).toDouble(&ok);
        const double y = b.toDouble();
        if (!ok)
            return ValueText(a).compare(ValueText(b));
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    // Anything else is compared as text, ignoring case.
    return ValueText(a).compare(b.toString(), Qt::CaseInsensitive);
}

// Builds an anchored, case-insensitive regular expression: % and * match any run, _ and ? match
// one character, and every other character is escaped. So "ab%" matches "ABC" but not "xabc"; dots
// may also match line breaks.
bool likeMatch(const QString& text, const QString& pattern)
{
    QString re;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QStringLiteral("^") + re + QStringLiteral("$"),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

struct Criteria {
    QString field;
    QString op;
    QVariant value;
};

// Reads a criteria such as "[name] like 'A%'" into field "name", op "like" and value "A%". Field
// and op are lowercased; brackets around the field are optional.
bool parseCriteria(const QString& text, Criteria* out)
{
    // The two-character operators are listed before "<" and ">" so that "a>=1" takes ">=" and not
    // ">".
    static const QRegularExpression re(
        QStringLiteral("^\\s*\\[?([A-Za-z_\\x{4e00}-\\x{9fff}][A-Za-z0-9_\\x{4e00}-\\x{9fff}]*)\\]?\\s*"
                       "(<>|>=|<=|=|>|<|\\blike\\b)\\s*(.*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    out->field = m.captured(1).toLower();
    out->op = m.captured(2).toLower();
    const QString v = m.captured(3);
    // A quoted value is text, with doubled quotes turned back into one: 'it''s' gives it's.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))) {
        out->value = v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    } else if (v.size() >= 2 && v.startsWith(QLatin1Char('#')) && v.endsWith(QLatin1Char('#'))) {
        const QDateTime dt = parseDateTime(v.mid(1, v.size() - 2));
        if (!dt.isValid())
            return false;
        out->value = dt;
    } else if (IsSqlNumber(v)) {
        out->value = v.toDouble();
    } else if (v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        out->value = QVariant();
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Marks, per column, whether its values arrive padded with trailing spaces; ReadValue uses the
// result to strip them.
QVector<bool> PaddedTextFields(const QSqlRecord& record)
{
    // Firebird's SQL_TEXT: a fixed-length CHAR, such as the result of iif('是','否').
    constexpr int kFixedText = 452;
    QVector<bool> padded(record.count(), false);
    for (int i = 0; i < record.count(); ++i)
        padded[i] = record.field(i).typeID() == kFixedText;
    return padded;
}

QVariant ReadValue(const QSqlQuery& q, int index, const QVector<bool>& padded)
{
    QVariant v = q.value(index);
    // Only string values of padded columns are trimmed, and only at the end: "是  " becomes "是"
    // while leading spaces stay.
    if (index < padded.size() && padded[index] && v.metaType().id() == QMetaType::QString) {
        QString t = v.toString();
        qsizetype n = t.size();
        while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
            --n;
        t.truncate(n);
        v = t;
    }
    return v;
}

// Renders a value as the text used for criteria, text columns and saving. Null and invalid values,
// and byte arrays, give empty text.
QString ValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QString::fromLatin1(kDateTimeFormat));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole doubles below 1e15 print without a fraction, so 3.0 gives "3"; other values keep
        // 15 significant digits, so 2.5 gives "2.5".
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QByteArray:
        return {};
    default:
        return value.toString();
    }
}

void Recordset::SetPagingForTesting(int pageRows, int snapshotLimit, int cachedPages)
{
    PagedRows::SetPaging(pageRows, snapshotLimit, cachedPages);
}

Recordset::Recordset() = default;

Recordset::~Recordset()
{
    Close();
}

// Sets the error text for a failure found by this code and returns false, so callers can write
// return fail(...).
bool Recordset::fail(const QString& text)
{
    lastError_ = text;
    lastFault_ = EngineFault::Other;
    return false;
}

// Clears the error state of the previous call; every successful public call ends here.
bool Recordset::ok()
{
    lastError_.clear();
    lastFault_ = EngineFault::None;
    return true;
}

// Keeps the engine's error kind and text; the connection words the text when there is one.
bool Recordset::failed(const QSqlError& error)
{
    lastFault_ = FaultOf(error);
    lastError_ = conn_ ? conn_->ErrorText(error) : EngineErrorText(error);
    return false;
}

// The WriteWait object lives only for the exec, so the limit on waiting applies to this write
// alone.
bool Recordset::execWrite(QSqlQuery& q)
{
    // A write may meet a row that another workstation holds: it waits only so long.
    const DbConnection::WriteWait wait(*conn_);
    return q.exec();
}

// When isSql is false, source is a table name and all of its rows are read.
bool Recordset::Open(const QString& source, DbConnection& connection, bool isSql)
{
    const QString sql = isSql ? source : QStringLiteral("SELECT * FROM ") + source;
    return openText(sql, connection, {}, Counting::Now);
}

bool Recordset::OpenSorted(DbConnection& connection, const QString& table, const QString& sort)
{
    if (table.trimmed().isEmpty() || sort.trimmed().isEmpty())
        return fail(QStringLiteral("表名或者排序条件为空"));
    return openText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + sort, connection, {},
                    Counting::Now);
}

bool Recordset::OpenFiltered(DbConnection& connection, const QString& table, const QString& filter)
{
    if (table.trimmed().isEmpty() || filter.trimmed().isEmpty())
        return fail(QStringLiteral("表名或者过滤条件为空"));
    return openText(QStringLiteral("SELECT * FROM ") + table, connection, filter, Counting::Now);
}

// Resets the cursor, rows and edit state; conn_, source_, filter_ and bound_ are left, as openText
// sets them again before use.
bool Recordset::Close()
{
    open_ = false;
    addOnly_ = false;
    record_ = QSqlRecord();
    names_.clear();
    table_.clear();
    keys_.clear();
    rows_.Clear();
    added_.clear();
    slots_.clear();
    pos_ = -1;
    editMode_ = EditNone;
    edit_.clear();
    touched_.clear();
    findCriteria_.clear();
    lastError_.clear();
    return true;
}

bool Recordset::Open(const QString& source, DbConnection& connection, Counting counting, int firstRows)
{
    return openText(source, connection, {}, counting, nullptr, firstRows);
}

bool Recordset::SetCount(qint64 count)
{
    return open_ && rows_.SetCount(count);
}

bool Recordset::OpenBound(const QString& sql, const QVariantList& values, DbConnection& connection)
{
    return openText(sql, connection, {}, Counting::Now, &values);
}

// Opens a table for inserting only: no rows are read, just the field record, so AddNew and Update
// work without fetching the table.
bool Recordset::OpenForAdding(const QString& table, DbConnection& connection)
{
    Close();
    conn_ = &connection;
    source_ = QStringLiteral("SELECT * FROM ") + table;
    if (!connection.IsOpen())
        return fail(connection.NotOpenText());
    QSqlError error;
    const std::optional<QSqlRecord> record = connection.SelectAllRecord(table, &error);
    if (!record)
        return failed(error);
    record_ = *record;
    // names_ must be filled before resolveTable, which checks the key columns against it.
    for (int i = 0; i < record_.count(); ++i)
        names_ << record_.fieldName(i).toLower();
    open_ = true;
    // addOnly_ also makes writeRow skip reading an inserted row back.
    addOnly_ = true;
    resolveTable();
    return ok();
}

// Close comes first so that a failed open leaves the record set closed; conn_ and source_ are set
// before the connection check so later calls and errors can use them.
bool Recordset::openText(const QString& sql, DbConnection& connection, const QString& filter, Counting counting,
                         const QVariantList* values, int firstRows)
{
    Close();
    conn_ = &connection;
    source_ = sql;
    filter_ = filter;
    // The bound values are copied so SetFilter can reopen the same statement with them.
    bound_ = values ? std::optional<QVariantList>(*values) : std::nullopt;
    if (!connection.IsOpen())
        return fail(connection.NotOpenText());

    QSqlError error;
    // Bound values read all rows at once; otherwise the counting mode and firstRows decide how
    // much is read now.
    if (!(values ? rows_.Open(connection, statementText(), *values, &error)
                 : rows_.Open(connection, statementText(), counting, &error, firstRows)))
        return failed(error);
    if (!rows_.IsSelect()) {
        // A statement without rows leaves the record set closed, as it did before.
        return ok();
    }
    record_ = rows_.Record();
    const int nf = record_.count();
    for (int i = 0; i < nf; ++i)
        names_ << record_.fieldName(i).toLower();
    open_ = true;
    resolveTable();
    // The cursor starts on the first row, or before the first when there are none.
    pos_ = totalRows() > 0 ? 0 : -1;
    return ok();
}

// The statement as the engine runs it, with the filter of OpenFiltered/SetFilter around it.
QString Recordset::statementText() const
{
    // Wrapping the statement as a derived table lets the filter name its result columns; blank
    // filter text leaves the statement as it is.
    QString text = conn_->Translate(source_);
    if (!filter_.trimmed().isEmpty())
        text = QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") flt WHERE ") + conn_->Translate(filter_);
    return text;
}

// Decides whether rows can be written back: only a select from one table, with no joins, comma
// lists, grouping, DISTINCT or aggregates, whose result includes every key column. "SELECT a,b
// FROM t WHERE x=1" gives table t; "SELECT * FROM t, u" gives none, because the comma after the
// table name matches joinRe.
bool Recordset::resolveTable()
{
    table_.clear();
    keys_.clear();
    static const QRegularExpression fromRe(
        QStringLiteral("^\\s*select\\s+(.*?)\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\b(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = fromRe.match(source_);
    if (!m.hasMatch())
        return false;
    const QString selectList = m.captured(1).toLower();
    const QString rest = m.captured(3).toLower();
    // The optional word before the comma or join allows an alias: "FROM t x JOIN u" is refused
    // too.
    static const QRegularExpression joinRe(
        QStringLiteral("^\\s*(\\w+\\s*)?(,|\\bjoin\\b|\\binner\\b|\\bleft\\b|\\bright\\b)"));
    if (joinRe.match(rest).hasMatch() || rest.contains(QLatin1String("group by"))
        || selectList.contains(QLatin1String("distinct")) || selectList.contains(QLatin1String("count("))
        || selectList.contains(QLatin1String("sum(")) || selectList.contains(QLatin1String("max("))
        || selectList.contains(QLatin1String("min(")))
        return false;
    const QString table = m.captured(2).toLower();
    // A table with no key columns still passes, but Update of an existing row and Delete then
    // refuse it.
    const QStringList keys = conn_->KeyColumns(table);
    for (const QString& k : keys)
        if (!names_.contains(k))
            return false;
    table_ = table;
    keys_ = keys;
    return true;
}

// slots_ is ordered by index, so the count stops at the first slot at or past index.
qint64 Recordset::deletedBefore(qint64 index) const
{
    qint64 n = 0;
    for (auto it = slots_.begin(); it != slots_.end() && it->first < index; ++it)
        if (it->second.deleted)
            ++n;
    return n;
}

// Builds one page of positions from the database rows still present. With 100 rows a page, page 1
// covers positions 100–199; if this record set deleted positions 50 and 120, one deletion lies
// before and one inside, so 99 rows are read from database row 99 on.
const QVector<Recordset::Row>* Recordset::fetchPage(qint64 page) const
{
    if (const QVector<Row>* cached = rows_.CachedPage(page))
        return cached;
    const int per = PagedRows::PageRows();
    const qint64 start = page * per;
    const qint64 end = std::min<qint64>(baseCount(), start + per);
    // Rows this record set deleted are gone from the database: shift the window over them.
    qint64 gone = 0;
    for (auto it = slots_.lower_bound(start); it != slots_.end() && it->first < end; ++it)
        if (it->second.deleted)
            ++gone;
    const qint64 dbStart = start - deletedBefore(start);
    const qint64 want = (end - start) - gone;
    const int nf = names_.size();
    QVector<Row> got;
    // Rows the statement gives now: those at open less those this record set deleted.
    if (want > 0 && !rows_.ReadWindow(dbStart, want, baseCount() - deletedBefore(baseCount()), &got))
        return nullptr;
    QVector<Row> rows;
    rows.reserve(int(end - start));
    int k = 0;
    // Deleted positions get an empty row so every later position in the page keeps its offset;
    // rowAt never returns them because callers skip deleted rows first.
    for (qint64 i = start; i < end; ++i) {
        auto it = slots_.find(i);
        if (it != slots_.end() && it->second.deleted)
            rows.append(Row(nf));
        else
            rows.append(k < got.size() ? got[k++] : Row(nf));
    }
    rows_.KeepPage(page, std::move(rows));
    return rows_.CachedPage(page);
}

// Offers a page to read elsewhere instead of in rowAt. Only while this record set has neither
// deleted, changed nor added rows, since only then do its positions match the statement's rows.
std::optional<Recordset::PageRead> Recordset::PageToRead(qint64 index) const
{
    if (!open_ || !rows_.Paged() || !slots_.empty() || !added_.isEmpty() || index < 0 || index >= baseCount())
        return std::nullopt;
    const int per = PagedRows::PageRows();
    const qint64 page = index / per;
    if (rows_.CachedPage(page))
        return std::nullopt;
    PageRead read;
    read.page = page;
    read.rows = std::min<qint64>(baseCount(), (page + 1) * per) - page * per;
    read.statement = rows_.WindowStatement(page * per, read.rows, baseCount(), &read.fromEnd);
    // The first pages, and the last ones of a list read from its end, cost the engine no
    // skipping: they are read at once, as the first screen is.
    const qint64 skipped = read.fromEnd ? baseCount() - (page * per + read.rows) : page * per;
    // With 100 rows a page, pages 0 and 1 (skipping fewer than 200 rows) are read on the spot;
    // page 2 onward is offered.
    if (skipped < 2 * qint64(per))
        return std::nullopt;
    return read;
}

// Takes a page read elsewhere. It is refused when the record set was reopened on another
// statement, has edits since, or the rows do not fit the request in count or width.
bool Recordset::AdoptPage(const PageRead& read, QVector<PagedRows::Row> rows, const QString& statement)
{
    if (!open_ || source_ != statement || !rows_.Paged() || !slots_.empty() || !added_.isEmpty()
        || qint64(rows.size()) != read.rows || (!rows.isEmpty() && rows.first().size() != names_.size()))
        return false;
    // A page read from the end arrives last row first and is turned round before it is kept.
    if (read.fromEnd)
        std::reverse(rows.begin(), rows.end());
    rows_.KeepPage(read.page, std::move(rows));
    return true;
}

// Resolves a position in this order: the changed copy of the row, then an added row, then the page
// that holds it. Unpaged results keep every row in page 0, so the offset is the index itself.
const Recordset::Row* Recordset::rowAt(qint64 index) const
{
    if (index < 0 || index >= totalRows())
        return nullptr;
    auto it = slots_.find(index);
    if (it != slots_.end() && it->second.changed)
        return &*it->second.changed;
    if (index >= baseCount())
        return &added_[int(index - baseCount())];
    const qint64 page = rows_.Paged() ? index / PagedRows::PageRows() : 0;
    const QVector<Row>* rows = fetchPage(page);
    if (!rows)
        return nullptr;
    const qint64 off = index - page * (rows_.Paged() ? PagedRows::PageRows() : 0);
    return off < rows->size() ? &(*rows)[int(off)] : nullptr;
}

bool Recordset::isDeleted(qint64 index) const
{
    auto it = slots_.find(index);
    return it != slots_.end() && it->second.deleted;
}

// Also true with no live rows, whatever pos_ is.
bool Recordset::EOF_() const
{
    return !open_ || RecordCount() == 0 || pos_ >= totalRows();
}

bool Recordset::BOF_() const
{
    return !open_ || RecordCount() == 0 || pos_ < 0;
}

// Counts live rows: every position, added ones included, less those this record set deleted.
qint64 Recordset::RecordCount() const
{
    if (!open_)
        return -1;
    qint64 deleted = 0;
    for (const auto& s : slots_)
        if (s.second.deleted)
            ++deleted;
    return totalRows() - deleted;
}

int Recordset::FieldCount() const
{
    return open_ ? names_.size() : 0;
}

// Writes any pending edit before the cursor leaves the row; a failed write keeps the cursor where
// it is.
bool Recordset::flushPending()
{
    if (editMode_ == EditNone)
        return true;
    return Update();
}

// Moves to index; when it names a deleted row, walks on in direction (+1/-1).
bool Recordset::moveTo(qint64 index, int direction)
{
    if (!open_)
        return fail(QStringLiteral("记录集未打开"));
    if (!flushPending())
        return false;
    const qint64 total = totalRows();
    // Deleted rows are stepped over in the given direction: with 5 rows and row 4 deleted, moving
    // forward to 4 lands on 5, past the end.
    while (index >= 0 && index < total && isDeleted(index))
        index += direction;
    pos_ = std::clamp<qint64>(index, -1, total);
    return ok();
}

bool Recordset::MoveFirst()
{
    // With no live rows, moving first ends past the end and moving last ends before the start.
    if (open_ && RecordCount() == 0)
        return moveTo(totalRows(), 1);
    return moveTo(0, 1);
}

bool Recordset::MoveLast()
{
    if (open_ && RecordCount() == 0)
        return moveTo(-1, -1);
    return moveTo(totalRows() - 1, -1);
}

bool Recordset::MoveNext()
{
    if (open_ && EOF_())
        return fail(QStringLiteral("已到记录集末尾"));
    return moveTo(pos_ + 1, 1);
}

bool Recordset::MovePrevious()
{
    if (open_ && BOF_())
        return fail(QStringLiteral("已到记录集开头"));
    return moveTo(pos_ - 1, -1);
}

// start 0 counts from the current row, 1 from the first, 2 from the last; n counts live rows only,
// and targets outside the live rows end before the start or past the end.
bool Recordset::Move(qint64 n, int start)
{
    if (start < 0 || start > 2)
        return fail(QStringLiteral("移动方式值不在0-2之间"));
    if (!open_)
        return fail(QStringLiteral("记录集未打开"));
    // Counting is over the rows still present (deleted rows are skipped).
    qint64 from;
    if (start == 1)
        from = 0;
    else if (start == 2)
        from = RecordCount() - 1;
    else
        from = pos_ - deletedBefore(pos_);
    const qint64 target = from + n;
    const qint64 live = RecordCount();
    if (target < 0)
        return moveTo(-1, -1);
    if (target >= live)
        return moveTo(totalRows(), 1);
    // Map the n-th live row back onto an absolute index.
    qint64 index = target;
    if (!slots_.empty()) {
        for (const auto& s : slots_) {
            if (s.first > index)
                break;
            if (s.second.deleted)
                ++index;
        }
    }
    return moveTo(index, 1);
}

int Recordset::fieldIndex(const QString& name)
{
    return names_.indexOf(name.trimmed().toLower());
}

bool Recordset::checkFieldAccess(int index)
{
    if (!open_ || names_.isEmpty())
        return fail(QStringLiteral("找不到记录"));
    if (index < 0 || index >= names_.size())
        return fail(QStringLiteral("找不到字段"));
    return true;
}

// Converts a value to the type the field holds before it is stored or bound. Null or empty input
// becomes null; *good turns false only for numeric or date text that cannot be read.
QVariant Recordset::coerce(int index, const QVariant& value, bool* good) const
{
    *good = true;
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int type = record_.field(index).metaType().id();
    const bool sqlite = conn_ && conn_->Kind() == DbKind::Mdb;
    const int vt = value.metaType().id();
    if (isNumericType(type)) {
        if (vt == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            if (!IsSqlNumber(t)) {
                *good = false;
                return {};
            }
            // Numeric text with a decimal point becomes a double, other numeric text a 64-bit
            // integer.
            if (t.contains(QLatin1Char('.')))
                return t.toDouble();
            return t.toLongLong();
        }
        if (vt == QMetaType::Bool)
            return int(value.toBool());
        return value;
    }
    if (isDateType(type) || vt == QMetaType::QDateTime || vt == QMetaType::QDate) {
        QDateTime dt;
        if (vt == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (vt == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (isDateType(type)) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            dt = parseDateTime(t);
            if (!dt.isValid()) {
                *good = false;
                return {};
            }
        } else {
            return ValueText(value);
        }
        // A date field keeps only the date; on the Mdb kind a date and time is stored as text in
        // kDateTimeFormat.
        if (type == QMetaType::QDate)
            return dt.date();
        if (sqlite)
            return dt.toString(QString::fromLatin1(kDateTimeFormat));
        return dt;
    }
    // A text field given a number or date stores its rendering: 3.0 becomes "3".
    if (type == QMetaType::QString && vt != QMetaType::QString && vt != QMetaType::QByteArray)
        return ValueText(value);
    return value;
}

bool Recordset::SetField(const QString& name, const QVariant& value)
{
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("字段名为空"));
    if (!open_ || names_.isEmpty())
        return fail(QStringLiteral("找不到记录"));
    const int index = fieldIndex(name);
    if (index < 0)
        return fail(QStringLiteral("找不到字段"));
    return SetField(index, value);
}

bool Recordset::SetField(int index, const QVariant& value)
{
    if (index < 0)
        return fail(QStringLiteral("记录序号小于零"));
    if (!checkFieldAccess(index))
        return false;
    // The first SetField on a row copies it into the edit buffer; touched_ records which columns
    // Update will write.
    if (editMode_ == EditNone) {
        const Row* row = (pos_ >= 0 && !isDeleted(pos_)) ? rowAt(pos_) : nullptr;
        if (!row)
            return fail(kNoCurrent);
        edit_ = *row;
        editMode_ = EditInProgress;
        touched_.clear();
    }
    bool good = true;
    // Bound texts get the same cleaning as quoted ones, so a stored text and a test on it agree.
    const QVariant v = coerce(index,
                              value.metaType().id() == QMetaType::QString ? QVariant(CleanTypedText(value.toString()))
                                                                           : value,
                              &good);
    if (!good)
        return fail(QStringLiteral("字段类型不匹配：") + names_[index]);
    edit_[index] = v;
    touched_.insert(index);
    return ok();
}

QVariant Recordset::GetField(const QString& name)
{
    if (name.trimmed().isEmpty()) {
        fail(QStringLiteral("字段名为空"));
        return {};
    }
    if (!open_ || names_.isEmpty()) {
        fail(QStringLiteral("找不到记录"));
        return {};
    }
    const int index = fieldIndex(name);
    if (index < 0) {
        fail(QStringLiteral("找不到字段"));
        return {};
    }
    return GetField(index);
}

QVariant Recordset::GetField(int index)
{
    if (index < 0) {
        fail(QStringLiteral("记录序号小于零"));
        return {};
    }
    if (!checkFieldAccess(index))
        return {};
    // During an edit the buffer is read, so a changed or new row shows its pending values.
    if (editMode_ != EditNone) {
        ok();
        return edit_[index];
    }
    const Row* row = (pos_ >= 0 && !isDeleted(pos_)) ? rowAt(pos_) : nullptr;
    if (!row) {
        fail(kNoCurrent);
        return {};
    }
    ok();
    return (*row)[index];
}

QString Recordset::FieldName(int index)
{
    if (index < 0) {
        fail(QStringLiteral("字段序号小于0"));
        return {};
    }
    if (!checkFieldAccess(index))
        return {};
    ok();
    return names_[index];
}

namespace {
// Maps a field's type to the integer code FieldType reports and Save writes into XML; types not
// listed share the last code.
int adoType(int metaType)
{
    switch (metaType) {
    case QMetaType::Short: case QMetaType::UShort: return 2;
    case QMetaType::Int: case QMetaType::UInt: return 3;
    case QMetaType::LongLong: case QMetaType::ULongLong: return 20;
    case QMetaType::Float: return 4;
    case QMetaType::Double: return 5;
    case QMetaType::Bool: return 11;
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: return 7;
    case QMetaType::QByteArray: return 205;
    default: return 202;
    }
}
}  // namespace

int Recordset::describedField(const QString& name)
{
    // The comma operator sets the error and still returns -1 for "no field".
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("字段序号和字段名都为空")), -1;
    if (!open_ || names_.isEmpty())
        return fail(QStringLiteral("找不到记录")), -1;
    const int i = fieldIndex(name);
    if (i < 0)
        return fail(QStringLiteral("找不到字段")), -1;
    return i;
}

bool Recordset::describedIndex(int index)
{
    if (index < 0)
        return fail(QStringLiteral("字段序号小于0"));
    if (!checkFieldAccess(index))
        return false;
    return ok();
}

int Recordset::FieldType(const QString& name)
{
    const int i = describedField(name);
    return i < 0 ? 0 : FieldType(i);
}

int Recordset::FieldType(int index)
{
    if (!describedIndex(index))
        return 0;
    return adoType(record_.field(index).metaType().id());
}

int Recordset::FieldDefinedSize(const QString& name)
{
    const int i = describedField(name);
    return i < 0 ? 0 : FieldDefinedSize(i);
}

int Recordset::FieldDefinedSize(int index)
{
    if (!describedIndex(index))
        return 0;
    return qMax(0, record_.field(index).length());
}

int Recordset::FieldAttributes(const QString& name)
{
    const int i = describedField(name);
    return i < 0 ? 0 : FieldAttributes(i);
}

int Recordset::FieldAttributes(int index)
{
    if (!describedIndex(index))
        return 0;
    int attrs = 0;
    if (!table_.isEmpty())
        attrs |= 0x4;   // updatable
    if (record_.field(index).requiredStatus() != QSqlField::Required)
        attrs |= 0x20 | 0x40;   // nullable
    if (keys_.contains(names_[index]))
        attrs |= 0x8000;   // key column
    return attrs;
}

bool Recordset::IsFieldEmpty(const QString& name)
{
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("字段序号和字段名都为空")), true;
    const QVariant v = GetField(name);
    // A failed lookup counts as empty, which is why lastError_ is tested after GetField.
    return !lastError_.isEmpty() || v.isNull() || !v.isValid();
}

bool Recordset::IsFieldEmpty(int index)
{
    if (index < 0)
        return fail(QStringLiteral("字段序号小于0")), true;
    const QVariant v = GetField(index);
    return !lastError_.isEmpty() || v.isNull() || !v.isValid();
}

// A pending edit is written first; the new row starts with every field null.
bool Recordset::AddNew()
{
    if (!open_)
        return fail(QStringLiteral("记录集未打开"));
    if (table_.isEmpty())
        return fail(kNotUpdatable);
    if (!flushPending())
        return false;
    edit_ = Row(names_.size());
    editMode_ = EditAdd;
    touched_.clear();
    return ok();
}

bool Recordset::CancelUpdate()
{
    editMode_ = EditNone;
    edit_.clear();
    touched_.clear();
    return ok();
}

// Writes the edit buffer: an INSERT for a new row, or an UPDATE by key for the current row. Only
// touched columns are sent, in column order.
bool Recordset::writeRow()
{
    QSqlDatabase db = conn_->Database();
    QList<int> cols(touched_.begin(), touched_.end());
    std::sort(cols.begin(), cols.end());

    if (editMode_ == EditAdd) {
        QStringList names, marks;
        for (int c : cols) {
            names << names_[c];
            marks << QStringLiteral("?");
        }
        // A new row with no columns set takes every default.
        QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table_, names.join(QLatin1Char(',')),
                                                                    marks.join(QLatin1Char(',')));
        bool keysGiven = true;
        for (const QString& k : keys_)
            if (!touched_.contains(names_.indexOf(k)))
                keysGiven = false;
        const bool fb = conn_->Kind() == DbKind::Fdb;
        // When a Fdb insert leaves a key to the database, RETURNING hands the generated key back
        // so the row can be read again.
        if (!keysGiven && fb && !keys_.isEmpty())
            sql += QStringLiteral(" RETURNING ") + keys_.join(QLatin1Char(','));
        // Inside a transaction the statement is kept for the next row of the same shape.
        QVariantList values;
        for (int c : cols)
            values << edit_[c];
        BoundQuery insert(*conn_, sql, values);
        QSqlQuery& q = insert.Query();
        if (!insert.Prepared() || !execWrite(q))
            return failed(q.lastError());
        // Read the stored row back so that defaults and generated keys are visible.
        QVariantList keyValues;
        QString where;
        // The stored row is found by the keys it was given, by the returned keys, or on other
        // kinds by the row id of the last insert.
        if (keysGiven && !keys_.isEmpty()) {
            for (const QString& k : keys_)
                keyValues << edit_[names_.indexOf(k)];
            where = keys_.join(QStringLiteral("=? AND ")) + QStringLiteral("=?");
        } else if (fb && !keys_.isEmpty()) {
            // The driver hands back the RETURNING values as the single current row.
            const bool positioned = q.next() || q.isValid() || q.record().count() > 0;
            if (positioned)
                for (int i = 0; i < keys_.size(); ++i)
                    if (q.value(i).isValid())
                        keyValues << q.value(i);
            if (keyValues.size() == keys_.size())
                where = keys_.join(QStringLiteral("=? AND ")) + QStringLiteral("=?");
        } else if (!fb) {
            const QVariant id = q.lastInsertId();
            if (id.isValid()) {
                keyValues << id;
                where = QStringLiteral("rowid=?");
            }
        }
        insert.Release();
        Row stored = edit_;
        // If the row cannot be read back, the buffer as typed is kept; record sets opened for
        // adding never read back.
        if (!where.isEmpty() && !addOnly_) {
            BoundQuery readBack(*conn_,
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names_.join(QLatin1Char(',')), table_, where),
                                keyValues);
            QSqlQuery& r = readBack.Query();
            if (readBack.Prepared()) {
                if (r.exec() && r.next())
                    for (int i = 0; i < names_.size(); ++i)
                        stored[i] = r.value(i);
            }
            r.finish();
        }
        added_.append(stored);
        // The cursor moves onto the new row, which is the last position.
        pos_ = totalRows() - 1;
    } else {
        const Row* current = rowAt(pos_);
        if (!current)
            return fail(kNoCurrent);
        // An edit that set no field writes nothing.
        if (cols.isEmpty()) {
            return true;
        }
        QStringList sets;
        for (int c : cols)
            sets << names_[c] + QStringLiteral("=?");
        QStringList conds;
        QVariantList condValues;
        const QStringList keyCols = keys_;
        for (const QString& k : keyCols) {
            const QVariant v = (*current)[names_.indexOf(k)];
            // A null key needs IS NULL, because "= ?" with a null never matches a row.
            if (v.isNull()) {
                conds << k + QStringLiteral(" IS NULL");
            } else {
                conds << k + QStringLiteral("=?");
                condValues << v;
            }
        }
        if (conds.isEmpty())
            return fail(kNotUpdatable);
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table_, sets.join(QLatin1Char(',')),
                                                                      conds.join(QStringLiteral(" AND ")))))
            return failed(q.lastError());
        for (int c : cols)
            q.addBindValue(edit_[c]);
        for (const QVariant& v : condValues)
            q.addBindValue(v);
        if (!execWrite(q))
            return failed(q.lastError());
        // No row updated means the key no longer exists, and the edit stays pending.
        if (q.numRowsAffected() < 1)
            return fail(QStringLiteral("找不到要更新的行，它可能已被删除"));
        // The changed row replaces an added row in place, or is kept in slots_ over the page's
        // copy.
        if (pos_ >= baseCount())
            added_[int(pos_ - baseCount())] = edit_;
        else
            slots_[pos_].changed = edit_;
    }
    return true;
}

bool Recordset::Update()
{
    if (!open_)
        return fail(QStringLiteral("记录集未打开"));
    if (editMode_ == EditNone)
        return ok();
    if (table_.isEmpty())
        return fail(kNotUpdatable);
    if (!writeRow())
        return false;
    editMode_ = EditNone;
    edit_.clear();
    touched_.clear();
    return ok();
}

bool Recordset::Delete(int option)
{
    if (option < 0 || option > 4)
        return fail(QStringLiteral("删除选项值不在1-4之间"));
    if (!open_)
        return fail(QStringLiteral("记录集未打开"));
    if (table_.isEmpty() || keys_.isEmpty())
        return fail(kNotUpdatable);
    // Deleting a row being added just drops it; any other pending edit is discarded, not written.
    if (editMode_ == EditAdd) {
        CancelUpdate();
        return ok();
    }
    CancelUpdate();
    QList<qint64> targets;
    // Option 0 or 1 deletes the current row; 2 to 4 delete every live row, added ones included.
    if (option <= 1) {
        if (pos_ < 0 || pos_ >= totalRows() || isDeleted(pos_))
            return fail(kNoCurrent);
        targets << pos_;
    } else {
        for (qint64 i = 0; i < totalRows(); ++i)
            if (!isDeleted(i))
                targets << i;
    }
    QSqlDatabase db = conn_->Database();
    for (qint64 index : targets) {
        const Row* row = rowAt(index);
        if (!row)
            return fail(kNoCurrent);
        QStringList conds;
        QVariantList values;
        for (const QString& k : keys_) {
            const QVariant v = (*row)[names_.indexOf(k)];
            if (v.isNull()) {
                conds << k + QStringLiteral(" IS NULL");
            } else {
                conds << k + QStringLiteral("=?");
                values << v;
            }
        }
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, conds.join(QStringLiteral(" AND ")))))
            return failed(q.lastError());
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!execWrite(q))
            return failed(q.lastError());
        if (q.numRowsAffected() < 1)
            return fail(QStringLiteral("找不到要删除的行，它可能已被删除"));
        // The position stays occupied but marked, so no index shifts; fetchPage skips such rows
        // when reading.
        slots_[index].deleted = true;
        slots_[index].changed.reset();
    }
    return ok();
}

// The stored criteria is parsed again for every row tested.
bool Recordset::matchCriteria(const Row& row) const
{
    Criteria c;
    if (!parseCriteria(findCriteria_, &c))
        return false;
    const int i = names_.indexOf(c.field);
    if (i < 0)
        return false;
    const QVariant& v = row[i];
    if (c.op == QLatin1String("like"))
        return likeMatch(ValueText(v), c.value.toString());
    // A null criteria answers "=" with IS NULL and "<>" with IS NOT NULL; every other operator is
    // false.
    if (!c.value.isValid())
        return c.op == QLatin1String("=") ? v.isNull() : (c.op == QLatin1String("<>") && !v.isNull());
    // A null field fails every other comparison.
    if (v.isNull())
        return false;
    const int cmp = compareValues(v, c.value);
    if (c.op == QLatin1String("=")) return cmp == 0;
    if (c.op == QLatin1String("<>")) return cmp != 0;
    if (c.op == QLatin1String(">")) return cmp > 0;
    if (c.op == QLatin1String("<")) return cmp < 0;
    if (c.op == QLatin1String(">=")) return cmp >= 0;
    return cmp <= 0;
}

// Searches from the current row inclusive, forward or backward, skipping deleted rows. Without a
// match the cursor ends past the end (forward) or before the start (backward); the call still
// succeeds.
bool Recordset::Find(const QString& criteria, bool backward)
{
    if (!open_)
        return fail(QStringLiteral("记录集未打开"));
    Criteria c;
    if (!parseCriteria(criteria, &c) || !names_.contains(c.field))
        return fail(QStringLiteral("查找条件无效：") + criteria);
    if (!flushPending())
        return false;
    findCriteria_.clear();
    const QString saved = criteria;
    findCriteria_ = saved;
    const qint64 total = totalRows();
    qint64 i = backward ? std::min(pos_, total - 1) : std::max<qint64>(pos_, 0);
    bool found = false;
    while (i >= 0 && i < total) {
        if (!isDeleted(i)) {
            const Row* row = rowAt(i);
            if (row && matchCriteria(*row)) {
                found = true;
                break;
            }
        }
        i += backward ? -1 : 1;
    }
    pos_ = found ? i : (backward ? -1 : total);
    findBackward_ = backward;
    return ok();
}

// Steps one row first so the current match is not found again; from either boundary the search
// simply finds nothing.
bool Recordset::FindNext()
{
    if (findCriteria_.isEmpty())
        return fail(QStringLiteral("没有查找条件"));
    const QString criteria = findCriteria_;
    const bool backward = findBackward_;
    if (backward ? BOF_() : EOF_())
        return Find(criteria, backward);
    if (!(backward ? MovePrevious() : MoveNext()))
        return false;
    return Find(criteria, backward);
}

// Reopens the same statement and bound values with the new filter; blank text removes the filter.
// The table and keys found before are kept.
bool Recordset::SetFilter(const QString& filter)
{
    if (!open_ || !conn_)
        return fail(QStringLiteral("记录集未打开"));
    const QString source = source_;
    const QString table = table_;
    const QStringList keys = keys_;
    const std::optional<QVariantList> bound = bound_;
    DbConnection& conn = *conn_;
    if (!openText(source, conn, filter, Counting::Now, bound ? &*bound : nullptr))
        return false;
    table_ = table;
    keys_ = keys;
    return true;
}

// This page size is the caller's paging of live rows and is separate from the page size PagedRows
// reads with.
bool Recordset::SetPageSize(int count)
{
    if (count < 0)
        return fail(QStringLiteral("每页的记录数小于0"));
    pageSize_ = count;
    return ok();
}

qint64 Recordset::PageCount() const
{
    if (!open_)
        return -1;
    if (pageSize_ <= 0)
        return 0;
    // Rounds up: 25 live rows at 10 a page give 3 pages.
    return (RecordCount() + pageSize_ - 1) / pageSize_;
}

qint64 Recordset::AbsolutePage() const
{
    // -1 means no paging or no rows, -2 before the start, -3 past the end.
    if (!open_ || RecordCount() == 0 || pageSize_ <= 0)
        return -1;
    if (BOF_())
        return -2;
    if (EOF_())
        return -3;
    // Counts by live rows: a cursor on live row 12 with 10 rows a page is on page 2.
    return (pos_ - deletedBefore(pos_)) / pageSize_ + 1;
}

bool Recordset::SetAbsolutePage(qint64 page)
{
    if (!open_)
        return fail(QStringLiteral("记录集未打开"));
    if (pageSize_ <= 0 || page < 1 || page > PageCount())
        return fail(QStringLiteral("页号超出范围"));
    return Move((page - 1) * pageSize_, 1);
}

bool Recordset::Save(const QString& fileName, int format)
{
    if (!open_)
        return fail(QStringLiteral("记录集未打开"));
    if (format != 0 && format != 1)
        return fail(QStringLiteral("保存格式值不在0-1之间"));
    // QSaveFile replaces the file only on commit, so a failed save leaves any earlier file
    // untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const qint64 total = totalRows();
    if (format == 1) {
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("recordset"));
        xml.writeStartElement(QStringLiteral("fields"));
        for (int i = 0; i < names_.size(); ++i) {
            xml.writeStartElement(QStringLiteral("field"));
            xml.writeAttribute(QStringLiteral("name"), names_[i]);
            xml.writeAttribute(QStringLiteral("type"), QString::number(adoType(record_.field(i).metaType().id())));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("rows"));
        for (qint64 r = 0; r < total; ++r) {
            if (isDeleted(r))
                continue;
            const Row* row = rowAt(r);
            if (!row)
                return fail(QStringLiteral("读取记录失败"));
            xml.writeStartElement(QStringLiteral("row"));
            // Null fields are left out of a row, so a missing attribute means null.
            for (int i = 0; i < names_.size(); ++i)
                if (!(*row)[i].isNull())
                    xml.writeAttribute(names_[i], ValueText((*row)[i]));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
    } else {
        QDataStream out(&file);
        // The stream version is fixed so the file reads back the same under other library
        // versions.
        out.setVersion(QDataStream::Qt_6_4);
        // The header holds the field names and the number of live rows, which matches the rows
        // written after it, since deleted rows are skipped.
        out << quint32(0x514d3538) << names_ << qint64(RecordCount());
        for (qint64 r = 0; r < total; ++r) {
            if (isDeleted(r))
                continue;
            const Row* row = rowAt(r);
            if (!row)
                return fail(QStringLiteral("读取记录失败"));
            out << *row;
        }
    }
    if (!file.commit())
        return fail(file.errorString());
    return ok();
}
