#pragma once
// The rows of one list window as a table model for a QTableView (see ui/RecordGrid.h for the
// widget every list creates).
//
// Numbering follows the grid convention of the list windows, so that their column tables and
// cell references port unchanged:
//  - column 0 is the fixed left column, which the view hides; data column c (from 1) shows
//    field c - 1 of the list's query; `Cols` = number of data columns + 1;
//  - grid row 0 is the header (drawn by the view's header); data row r (from 1) shows record
//    r - 1 of the record set and is model row r - 1. Every function below that takes a `row`
//    uses grid numbering (data rows from 1); only the QAbstractItemModel overrides use model
//    indexes.
//
// Three ways of filling:
//  - OnDemand: the model keeps no texts; each painted cell is one absolute move of the list's
//    record set and one field read, so memory and fill time do not grow with the row count.
//  - VisibleRows: a row is read whole when the view first paints it, and coloured by the
//    list's rule from its own texts. Only painted rows are read; they are forgotten on every
//    fill and Refresh, so a text always belongs to the record now at that position.
//  - Direct: the list writes the cells itself (statistics and loan grids), with alignment,
//    bold and background per cell; the last FrozenBottomRows() rows are totals rows that the
//    view keeps fixed at the bottom.
//
// Counting beside the first screen (OnDemand and VisibleRows): a fill reads the first rows and
// shows them at once; when there are more, the exact count is taken on a connection and thread
// of its own (RowCounter). Until it arrives the model lists the rows read so far and
// CountPending() is true; then the rows follow (rows inserted, so the scroll range grows) and
// recordCountKnown reports the count. Another fill, another record set or the model's end drops
// a count still running: no count ever lands on a newer list.
//
// Background colours are Windows colour numbers (red in the low byte) under ColourRole; the
// widget turns them into brushes. Rows not coloured otherwise get the stripes of
// CurrentGridColours().
#include <algorithm>
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "db/Recordset.h"

class DbConnection;
class PageReader;
class RowCounter;

class RecordGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Mode { OnDemand, VisibleRows, Direct };
    enum Role {
        ColourRole = Qt::UserRole + 1,   // background, Windows colour number (uint)
        BoldRole,                        // bool
    };
    // Colour of a whole row from its field texts (field 0 = column 1); nullopt keeps the stripes.
    using RowColourRule = std::function<std::optional<quint32>(const QStringList& rowTexts)>;

    // What the last selection gave the list: the key (column 1) that edit, view and delete work
    // on, the caption for the status label (the list's descriptive column) and the full text
    // of the clicked cell for the detail label. An empty key means nothing is selected.
    struct Selection {
        int row = 0;
        int column = 0;
        QString key;
        QString caption;
        QString detail;
        bool IsEmpty() const { return row < 1; }
    };

    explicit RecordGridModel(QObject* parent = nullptr);
    ~RecordGridModel() override;

    // ---- Set-up
    // Header texts of data columns 1..n.
    void SetColumns(const QStringList& headers);
    int Cols() const { return int(headers_.size()) + 1; }
    void SetMode(Mode mode);
    Mode GetMode() const { return mode_; }
    // The list's record set (not owned); nullptr returns to the model's own one.
    void SetRecordset(Recordset* records);
    Recordset& Records() { return *records_; }
    // The connection fills open on; the shared connection unless set.
    void SetConnection(DbConnection* connection) { connection_ = connection; }
    void SetRowColourRule(RowColourRule rule);
    // Column whose text becomes the selection's caption (2, the name, in most lists).
    void SetCaptionColumn(int column) { captionColumn_ = column; }
    // Whether the rows the view paints are read beside the window (the grid widget's choice):
    // a page not read yet is asked of a PageReader and its cells are empty until it arrives, so
    // dragging the scroll bar anywhere into a long list never waits for the engine. CellText,
    // RowTexts and Select always read at once.
    void SetReadsBeside(bool on);

    // ---- Filling from the record set (OnDemand and VisibleRows)
    // Closes the record set, reopens it on query + orderClause, lists its first rows and clears
    // the selection. Returns the count label, or CountingLabel() while the count is being taken
    // (recordCountKnown follows). orderClause is appended as given, for example
    // OrderByKeyDesc("fy_id") or " order by log_data DESC".
    QString Fill(const QString& query, const QString& orderClause);
    // How many rows the view shows at once (0 when it does not know): a long list reads that
    // many rows before its count is known, the rest of its first page beside the window.
    void SetScreenRows(int rows) { screenRows_ = std::max(0, rows); }
    // Lists nothing until the next fill (a window whose chosen record changed).
    void Clear();
    // The query of the last fill, without the ordering clause.
    QString CurrentQuery() const { return query_; }
    // Records listed by the last fill (0 after a failed open); while CountPending(), the rows
    // read so far.
    qint64 RecordCount() const { return count_; }
    // Whether the exact count of the last fill is still being taken.
    bool CountPending() const { return ticket_ != 0; }
    // "未查询到记录" below 1 record, else "共 " + count + " 条记录".
    static QString CountLabel(qint64 count);
    // What the count label says while the count is being taken.
    static QString CountingLabel();
    // What a list says when its statement failed: "查询失败：" + why.
    static QString FailedLabel(const QString& reason);
    // What a list says when its rows are listed but their count could not be taken.
    static QString CountFailedLabel(qint64 listed, const QString& reason);
    // Why the last fill could not list everything (its statement, its count or a page of its
    // rows failed), as FailedLabel / CountFailedLabel give it; empty while nothing failed.
    QString Failure() const { return failure_; }
    // " order by " + key + " DESC": newest record first.
    static QString OrderByKeyDesc(const QString& keyColumn);
    // Forgets every row read and asks the view to paint again.
    void Refresh();

    // ---- Cells (grid numbering)
    int Rows() const { return int(rowCount()) + 1; }   // including the header row
    QString CellText(int row, int column) const;
    // Texts of fields 0..n-1 of data row `row` (what columns 1..n show).
    QStringList RowTexts(int row) const;
    // Background of a cell as a Windows colour number.
    quint32 CellColour(int row, int column) const;
    bool CellBold(int row, int column) const;
    Qt::Alignment CellAlignment(int row, int column) const;

    // ---- Direct mode
    // Rows including the header row: 1 empties the grid; growing adds empty rows at the end;
    // shrinking clears the selection.
    void SetRows(int rows);
    void SetCellText(int row, int column, const QString& text);
    void SetCellAlignment(int row, int column, Qt::Alignment alignment);
    void SetCellBold(int row, int column, bool bold);
    void SetCellColour(int row, int column, quint32 colour);
    // Background of the block of cells (row1, column1) .. (row2, column2).
    void SetRangeColour(int row1, int column1, int row2, int column2, quint32 colour);
    // The last n rows are totals rows kept at the bottom of the view.
    void SetFrozenBottomRows(int n);
    int FrozenBottomRows() const { return frozenBottomRows_; }
    // True for a row that belongs to the frozen block at the bottom.
    bool IsFrozenRow(int row) const;

    // ---- Selection
    // Applies the selection convention to cell (row, column) and returns the result; a row
    // outside the data rows clears the selection.
    const Selection& Select(int row, int column);
    const Selection& CurrentSelection() const { return selection_; }
    void ClearSelection() { selection_ = Selection{}; }

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void frozenBottomRowsChanged(int n);
    // The exact count of the last fill arrived (the rows are listed already).
    void recordCountKnown(qint64 count);
    // A read of the last fill failed: its statement (then it lists nothing), its count (the
    // rows read stay listed) or rows asked for later. `text` is what the list says (Failure()).
    // Reported once per fill; a failure met while painting is reported after the paint.
    void readFailed(const QString& text);

private:
    struct Cell {
        QString text;
        Qt::Alignment alignment;       // 0: default
        bool bold = false;
        std::optional<quint32> colour;
    };
    struct ReadRow {
        QStringList texts;
        std::optional<quint32> colour;
    };

    bool recordsCurrent() const;
    void countArrived(quint64 ticket, qint64 count, const QString& error);
    // VisibleRows/OnDemand painting: whether `row` waits for its page (asked for now if not yet).
    bool awaitingPage(int row) const;
    void pageArrived(quint64 list, qint64 page, const QVector<PagedRows::Row>& rows, const QString& error);
    void dropPages();
    void requestPages();
    void fail(const QString& text) const;
    void noteReadError() const;
    void setCount(qint64 count);
    void dropCount();
    QString readField(int row, int field) const;
    const ReadRow* readRow(int row) const;
    Cell* directCell(int row, int column);
    const Cell* directCell(int row, int column) const;
    void cellChanged(int row, int column);
    bool isDataRow(int row) const { return row >= 1 && row <= rowCount(); }

    Mode mode_ = Mode::OnDemand;
    QStringList headers_;
    std::unique_ptr<Recordset> own_;
    Recordset* records_ = nullptr;
    DbConnection* connection_ = nullptr;
    int screenRows_ = 0;
    QString query_;
    QString statement_;        // what the record set was opened on by the last fill
    qint64 count_ = 0;
    RowCounter* counter_ = nullptr;   // made on the first count
    quint64 ticket_ = 0;              // the count awaited; 0 when none
    mutable QString failure_;         // why the last fill could not list everything
    bool beside_ = false;
    PageReader* pageReader_ = nullptr;   // made on the first page read beside the window
    quint64 listId_ = 0;                 // this fill, as page reads know it
    mutable QHash<qint64, Recordset::PageRead> awaited_;   // pages being read beside the window
    // Pages one paint asked for, handed to the reader when the paint is over (see requestPages).
    mutable QList<Recordset::PageRead> toRequest_;
    RowColourRule rule_;
    int captionColumn_ = 2;
    mutable QHash<int, ReadRow> readRows_;   // VisibleRows: rows painted since the last fill
    QVector<QVector<Cell>> cells_;           // Direct: data rows 1.. as indexes 0..
    int frozenBottomRows_ = 0;
    Selection selection_;
};
