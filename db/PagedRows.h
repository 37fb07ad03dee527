#pragma once
// The rows of one SELECT, read a page at a time.
//
// Opening runs the statement and reads its first rows. A small result is read whole there. A
// large one keeps only the pages of rows that were asked for (a few dozen pages at most), each
// read by its own statement with a row window; pages past the middle are read from the other end
// when the statement's order can be mirrored, so the last rows cost as little as the first.
//
// The number of rows is either counted when the result is opened (CountNow) or left to the
// caller (CountLater), which counts it elsewhere (see RowCounter) and hands it over with
// SetCount; until then only the rows of the first read are known.
//
// The positions here are the statement's own rows; Recordset maps its cursor (with the rows it
// deleted or added itself) onto them.
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "db/SqlDialect.h"

class DbConnection;
class QSqlError;

class PagedRows {
public:
    using Row = QVector<QVariant>;
    enum class Counting { Now, Later };

    // Rows per page, the size up to which a result is read whole when opened, and the pages kept.
    static void SetPaging(int pageRows, int snapshotLimit, int cachedPages);
    static int PageRows();

    PagedRows() = default;
    PagedRows(const PagedRows&) = delete;
    PagedRows& operator=(const PagedRows&) = delete;

    void Clear();
    // Runs `text` (as the engine takes it) on the connection and reads its first rows. False with
    // the engine's error in *error when the statement fails; a statement without rows gives true
    // with IsSelect() false. With Counting::Later a long result is read no further than
    // `firstRows` rows (a screen of the list that shows it; 0 for 40) until its count is known.
    bool Open(DbConnection& connection, const QString& text, Counting counting, QSqlError* error,
              int firstRows = 0);
    // The same for a statement with `values` bound to its "?" (prepared once per transaction).
    // Its rows are all read at once: a bound statement is a lookup, not a list to page through.
    bool Open(DbConnection& connection, const QString& text, const QVariantList& values, QSqlError* error);
    bool IsSelect() const { return select_; }
    const QSqlRecord& Record() const { return record_; }
    const QVector<bool>& Padded() const { return padded_; }

    // Rows of the statement when it was opened: exact once counted; while a count is pending,
    // the rows read so far.
    qint64 Count() const { return count_; }
    bool CountPending() const { return pending_; }
    // The exact count taken elsewhere arrives. False (and nothing changes) when none was pending.
    bool SetCount(qint64 count);
    // Whether rows beyond the first read are read by pages.
    bool Paged() const { return paged_; }

    // The cached page `page` (rows page * PageRows() ..), nullptr when it must be read.
    const QVector<Row>* CachedPage(qint64 page) const;
    void KeepPage(qint64 page, QVector<Row> rows) const;
    // Reads `want` rows of the statement as it is now from row `skip` on, in the statement's
    // order; `live` is the number of rows the statement gives now (for reading from the end).
    // False when the statement fails; LastReadError() then says why.
    bool ReadWindow(qint64 skip, qint64 want, qint64 live, QVector<Row>* out) const;
    // The statement ReadWindow runs for these rows, as the engine takes it; *fromEnd when it
    // reads them in the opposite order (they are to be turned round).
    QString WindowStatement(qint64 skip, qint64 want, qint64 live, bool* fromEnd) const;
    // Why the last window that could not be read failed (the connection's text); empty when
    // every window since opening was read.
    QString LastReadError() const { return readError_; }

    // The statement that counts the rows of `text` (its trailing order left out): "SELECT
    // COUNT(*) FROM ..." over its own FROM and WHERE when each of those rows is one row of the
    // result, else over the statement as a derived table whose columns get names on the server
    // kind (which refuses unnamed expression columns there).
    static QString CountStatement(const QString& text, DbKind kind);
    // Where the ORDER BY at the end of a statement starts; -1 when there is none, or when
    // something that depends on the order follows it (a row limit).
    static int TrailingOrderAt(const QString& text);
    // The statement in the opposite order when its order is total (it names every key column of
    // its first table, so no two rows tie), else empty.
    static QString ReversedStatement(const QString& text, DbConnection& connection);
    // On the desktop kind, `text` with its rows chosen by the row ids of its first table: the
    // statement reading `want` rows from row `skip` on is head + " LIMIT want OFFSET skip" + tail,
    // and the rows skipped on the way are never read whole nor joined. Only for a plain select
    // whose order is total; nullopt otherwise.
    struct LateRows {
        QString head;
        QString tail;
    };
    static std::optional<LateRows> LateRowStatement(const QString& text, DbConnection& connection);

private:
    bool open(DbConnection& connection, const QString& text, const QVariantList* values, Counting counting,
              QSqlError* error, int firstRows = 0);
    void adoptFirst(QVector<Row> first);
    // Works out the statements for reading far from the start (below), once, when the first
    // window is read: opening a list and showing its first rows needs none of them.
    void deriveStatements() const;

    DbConnection* conn_ = nullptr;
    QString text_;
    mutable bool derived_ = false;
    mutable QString reverse_;
    mutable std::optional<LateRows> late_;          // the two above with rows chosen by row id
    mutable std::optional<LateRows> lateReverse_;
    bool select_ = false;
    QSqlRecord record_;
    QVector<bool> padded_;
    qint64 count_ = 0;
    bool pending_ = false;
    bool paged_ = false;
    mutable QHash<qint64, QVector<Row>> pages_;
    mutable QList<qint64> pageOrder_;   // least recently used first
    mutable QString readError_;
};
