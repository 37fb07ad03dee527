#pragma once
// A query result with a static cursor through which rows are read, changed, added and deleted.
//
// Small results are read whole when opened. A large result keeps only the pages of rows that
// were visited (see PagedRows), so a list over a million rows opens at once and memory stays
// flat; the interface is the same in both cases. A list may open it with its count left for
// later (Counting::Later): RecordCount() is then the rows read so far until SetCount.
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <map>
#include <optional>

#include "db/EngineText.h"
#include "db/PagedRows.h"

class DbConnection;
class QSqlError;

// Text form of a field value: empty for NULL, date-times as yyyy-MM-dd HH:mm:ss,
// numbers without formatting.
QString ValueText(const QVariant& value);

class QSqlQuery;
// Which fields of a result are fixed-length texts that the server kind pads with blanks (text
// literals such as iif(x,'是','否') come back so); ReadValue drops that padding, so both kinds
// read the same text.
QVector<bool> PaddedTextFields(const QSqlRecord& record);
QVariant ReadValue(const QSqlQuery& query, int index, const QVector<bool>& padded);

class Recordset {
public:
    enum EditModeValue { EditNone = 0, EditInProgress = 1, EditAdd = 2 };
    using Counting = PagedRows::Counting;

    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opening and closing.
    bool Open(const QString& source, DbConnection& connection, bool isSql = true);
    // Opens a full SQL statement; with Counting::Later a long result is not counted here, and
    // no more than `firstRows` of its rows are read (PagedRows::Open).
    bool Open(const QString& source, DbConnection& connection, Counting counting, int firstRows = 0);
    // Opens a statement with `values` bound to its "?" in order, prepared once per transaction
    // (a lookup run for every row of an import); its rows are read at once.
    bool OpenBound(const QString& sql, const QVariantList& values, DbConnection& connection);
    // Opens `table` only to add rows to it (AddNew, SetField, Update): nothing is read, neither
    // before nor after the inserts, so an added row's defaults are not visible through it.
    bool OpenForAdding(const QString& table, DbConnection& connection);
    // Whether the exact count of a result opened with Counting::Later is still to come.
    bool CountPending() const { return open_ && rows_.CountPending(); }
    // The count taken elsewhere (on another connection) for a pending result; false when none
    // was pending.
    bool SetCount(qint64 count);
    bool OpenSorted(DbConnection& connection, const QString& table, const QString& sort);
    bool OpenFiltered(DbConnection& connection, const QString& table, const QString& filter);
    bool Close();
    bool IsOpen() const { return open_; }
    QString LastError() const { return lastError_; }
    // Why rows of a long result that were asked for could not be read (the page's statement
    // failed); empty while every page asked for was read. Moves to such rows fail.
    QString ReadError() const { return open_ ? rows_.LastReadError() : QString(); }
    // What kind of failure the last engine error was (None after a success or a fixed text).
    EngineFault LastFault() const { return lastFault_; }
    QString Source() const { return source_; }

    // Rows.
    bool AddNew();
    bool Update();
    bool CancelUpdate();
    bool Delete(int option = 1);
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    // start: 0 from the current row, 1 from the first row (default), 2 from the last row.
    bool Move(qint64 n, int start = 1);
    bool EOF_() const;
    bool BOF_() const;
    bool IsEOF() const { return EOF_(); }
    bool IsBOF() const { return BOF_(); }
    qint64 RecordCount() const;
    int FieldCount() const;
    int EditMode() const { return editMode_; }
    qint64 AbsolutePosition() const { return pos_; }   // 0-based; -1 before first

    // Fields.
    bool SetField(const QString& name, const QVariant& value);
    bool SetField(int index, const QVariant& value);
    QVariant GetField(const QString& name);
    QVariant GetField(int index);
    QString GetText(const QString& name) { return ValueText(GetField(name)); }
    QString GetText(int index) { return ValueText(GetField(index)); }
    QString FieldName(int index);
    int FieldType(const QString& name);
    int FieldType(int index);
    int FieldDefinedSize(const QString& name);
    int FieldDefinedSize(int index);
    int FieldAttributes(const QString& name);
    int FieldAttributes(int index);
    bool IsFieldEmpty(const QString& name);
    bool IsFieldEmpty(int index);

    // Reading rows beside the window (see grid/RecordGridModel): the page that row `index` lies
    // on, when it must still be read from the database, with the statement that reads it as the
    // engine takes it. nullopt when the row is at hand, when the engine reaches its page without
    // skipping rows (the first pages, and the last ones of a list read from its end), or when
    // this record set deleted or added rows itself (its pages are then mapped and read here, on
    // Move and GetField).
    struct PageRead {
        qint64 page = 0;
        QString statement;
        bool fromEnd = false;   // the rows come in the opposite order
        qint64 rows = 0;        // rows the page holds
    };
    std::optional<PageRead> PageToRead(qint64 index) const;
    // Takes the rows read for `read` into the page cache; false (and nothing kept) when they do
    // not fit it (another statement, rows changed here, a short read).
    bool AdoptPage(const PageRead& read, QVector<PagedRows::Row> rows, const QString& statement);

    // Searching, paging and saving.
    bool Find(const QString& criteria, bool backward = false);
    bool FindNext();
    bool SetFilter(const QString& filter);
    int PageSize() const { return pageSize_; }
    bool SetPageSize(int count);
    qint64 PageCount() const;
    qint64 AbsolutePage() const;
    bool SetAbsolutePage(qint64 page);
    bool Save(const QString& fileName, int format);

    // Rows of a large result are fetched in pages of this size; results up to
    // SnapshotLimit rows are read whole when opened.
    static void SetPagingForTesting(int pageRows, int snapshotLimit, int cachedPages);

private:
    using Row = QVector<QVariant>;
    struct Slot {            // one position of the cursor
        bool deleted = false;
        std::optional<Row> changed;   // row as written by this record set
    };

    bool fail(const QString& text);
    bool failed(const QSqlError& error);
    bool execWrite(QSqlQuery& query);
    bool ok();
    bool openText(const QString& sql, DbConnection& connection, const QString& filter, Counting counting,
                  const QVariantList* values = nullptr, int firstRows = 0);
    std::optional<QVariantList> bound_;   // the values of a statement opened with OpenBound
    QString statementText() const;
    const QVector<Row>* fetchPage(qint64 page) const;
    const Row* rowAt(qint64 index) const;
    qint64 baseCount() const { return rows_.Count(); }
    qint64 totalRows() const { return baseCount() + qint64(added_.size()); }
    bool isDeleted(qint64 index) const;
    bool moveTo(qint64 index, int direction);
    bool flushPending();
    int fieldIndex(const QString& name);
    // Index of a named field for the field-description calls; -1 with the fixed error text.
    int describedField(const QString& name);
    bool describedIndex(int index);
    bool checkFieldAccess(int index);
    bool resolveTable();
    QVariant coerce(int index, const QVariant& value, bool* good) const;
    bool writeRow();
    bool matchCriteria(const Row& row) const;

    DbConnection* conn_ = nullptr;
    bool open_ = false;
    QString source_;          // statement as given
    QString filter_;
    QString lastError_;
    EngineFault lastFault_ = EngineFault::None;
    bool addOnly_ = false;    // opened with OpenForAdding
    QSqlRecord record_;       // field descriptions
    QStringList names_;       // lower-case field names
    QString table_;           // single source table, empty when not writable
    QStringList keys_;

    // Rows: base rows from the query (fetched whole or in pages), then rows added here.
    PagedRows rows_;
    QList<Row> added_;
    std::map<qint64, Slot> slots_;
    qint64 deletedBefore(qint64 index) const;

    qint64 pos_ = -1;         // -1 = BOF, totalRows() = EOF
    bool bof_ = true;
    bool eof_ = true;
    int editMode_ = EditNone;
    Row edit_;                // row being edited or added
    QSet<int> touched_;       // fields set since AddNew / first SetField

    QString findCriteria_;
    bool findBackward_ = false;
    int pageSize_ = 10;
};
