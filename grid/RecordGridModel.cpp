/*
 * Table model behind the record grids, in three modes. In Direct, the caller sets the cells
 * itself. OnDemand and VisibleRows read a Recordset (the model's own, or one given to it) that
 * Fill opens; VisibleRows also caches whole rows. Model row i is data row i + 1, and column 0 is a
 * hidden fixed column, so column c shows field c - 1. Fill opens the list with its count deferred:
 * a RowCounter counts it beside the window, and setCount later grows or shrinks the rows. When
 * reads beside are on, a PageReader fetches the pages being painted. ticket_ and listId_ make late
 * answers from an earlier fill be ignored.
 */
#include "grid/RecordGridModel.h"

#include <QTimer>

#include <algorithm>
#include <limits>

#include "db/AppDatabase.h"
#include "db/ListCount.h"
#include "db/PageReader.h"
#include "db/RowCounter.h"
#include "grid/GridColours.h"

namespace {

// Rows kept for VisibleRows mode: a few screens; more than that is thrown away at once
// (the view asks again for what it paints).
constexpr int kReadRowLimit = 512;

// Used for every cell outside Direct mode, and for Direct cells whose alignment was never set.
const Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

// records_ starts at the model's own record set; SetRecordset can point it elsewhere.
RecordGridModel::RecordGridModel(QObject* parent)
    : QAbstractTableModel(parent), own_(std::make_unique<Recordset>()), records_(own_.get())
{
}

RecordGridModel::~RecordGridModel()
{
    dropCount();
    dropPages();
}

// Turning reads beside off forgets every awaited page.
void RecordGridModel::SetReadsBeside(bool on)
{
    beside_ = on;
    if (!on)
        dropPages();
}

// Raising listId_ makes any answer to earlier requests fail the list check in pageArrived and in
// the Superseded handler.
void RecordGridModel::dropPages()
{
    ++listId_;
    awaited_.clear();
    toRequest_.clear();
    if (pageReader_)
        pageReader_->Drop();
}

// True while a row's page is being read beside the window; data() then shows the row empty.
// PageToRead is given the zero-based row, and when it returns no page there is nothing to wait
// for.
bool RecordGridModel::awaitingPage(int row) const
{
    if (!beside_ || mode_ == Mode::Direct || !recordsCurrent())
        return false;
    const std::optional<Recordset::PageRead> read = records_->PageToRead(row - 1);
    if (!read)
        return false;
    if (awaited_.contains(read->page))
        return true;
    // Called from const data(), so the reader is created lazily through a const_cast.
    auto* self = const_cast<RecordGridModel*>(this);
    if (!pageReader_) {
        self->pageReader_ = new PageReader(self);
        connect(pageReader_, &PageReader::Read, self,
                [self](quint64 list, qint64 page, const QVector<PagedRows::Row>& rows, const QString& error) {
                    self->pageArrived(list, page, rows, error);
                });
        // A page given up for newer requests is asked for again when the view still paints it.
        connect(pageReader_, &PageReader::Superseded, self, [self](quint64 list, qint64 page) {
            if (list != self->listId_ || !self->awaited_.remove(page))
                return;
            const qint64 per = PagedRows::PageRows();
            const int first = int(std::min<qint64>(page * per, self->count_));
            // If a page held 100 rows, page 2 of a 250-row list would cover model rows 200 to 249,
            // and the last page is cut at count_.
            const int last = int(std::min<qint64>((page + 1) * per, self->count_)) - 1;
            if (last >= first)
                emit self->dataChanged(self->index(first, 0), self->index(last, self->columnCount() - 1));
        });
    }
    awaited_.insert(read->page, *read);
    // Only the first page asked for in an event-loop turn schedules requestPages, so all the pages
    // one paint needs go out in a single Request.
    if (toRequest_.isEmpty())
        QTimer::singleShot(0, self, [self] { self->requestPages(); });
    toRequest_.append(*read);
    return true;
}

// The reader reads the page asked for last first. A paint asks for its pages from the top
// down, so they are asked for from the bottom up: the rows at the top of the screen, where the
// eye is, come first (far down a list each page costs the engine a long skip of its own).
void RecordGridModel::requestPages()
{
    QList<Recordset::PageRead> pages;
    // The swap empties toRequest_, so the next paint schedules a new request.
    pages.swap(toRequest_);
    std::sort(pages.begin(), pages.end(), [](const Recordset::PageRead& a, const Recordset::PageRead& b) {
        return a.page > b.page;
    });
    QList<std::pair<qint64, QString>> asked;
    // Pages dropped from awaited_ in the meantime, for example by dropPages, are no longer asked
    // for.
    for (const Recordset::PageRead& read : pages)
        if (awaited_.contains(read.page))
            asked.append({read.page, read.statement});
    const DbConnection& connection = connection_ ? *connection_ : SharedDb().connection;
    pageReader_->Request(connection, listId_, asked);
}

void RecordGridModel::pageArrived(quint64 list, qint64 page, const QVector<PagedRows::Row>& rows, const QString& error)
{
    if (list != listId_)
        return;   // a page of an earlier list
    const auto it = awaited_.constFind(page);
    if (it == awaited_.constEnd())
        return;
    // The read is copied before the entry is erased, because AdoptPage needs it.
    const Recordset::PageRead read = *it;
    awaited_.erase(it);
    if (!error.isEmpty()) {
        fail(FailedLabel(QStringLiteral("部分记录未能读取。") + error));
        return;
    }
    // Rows that no longer fit (the list changed its rows meanwhile) are read again when painted.
    records_->AdoptPage(read, rows, statement_);
    const qint64 per = PagedRows::PageRows();
    const int first = int(std::min<qint64>(page * per, count_));
    const int last = int(std::min<qint64>((page + 1) * per, count_)) - 1;
    if (last < first)
        return;
    // readRows_ is keyed by data row, one above the model row, and the empty rows cached while
    // waiting must go.
    for (int r = first + 1; r <= last + 1; ++r)
        readRows_.remove(r);
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void RecordGridModel::SetColumns(const QStringList& headers)
{
    beginResetModel();
    headers_ = headers;
    // Direct rows keep their cells up to the new column count; cells beyond it are dropped.
    for (auto& r : cells_)
        r.resize(Cols());
    readRows_.clear();
    endResetModel();
}

// A mode change resets everything: Direct cells, count, pages and selection.
void RecordGridModel::SetMode(Mode mode)
{
    if (mode == mode_)
        return;
    beginResetModel();
    mode_ = mode;
    dropCount();
    dropPages();
    readRows_.clear();
    cells_.clear();
    count_ = 0;
    selection_ = Selection{};
    endResetModel();
}

void RecordGridModel::SetRecordset(Recordset* records)
{
    beginResetModel();
    dropCount();
    dropPages();
    // A null argument brings back the model's own record set.
    records_ = records ? records : own_.get();
    statement_.clear();
    failure_.clear();
    count_ = 0;
    readRows_.clear();
    selection_ = Selection{};
    endResetModel();
}

void RecordGridModel::SetRowColourRule(RowColourRule rule)
{
    rule_ = std::move(rule);
    // The rule's colours are taken as rows are read again, which Refresh's cache clearing brings
    // about.
    Refresh();
}

QString RecordGridModel::CountLabel(qint64 count)
{
    // Zero, or a negative count, reads as "nothing found".
    if (count < 1)
        return QStringLiteral("未查询到记录");
    return QStringLiteral("共 ") + QString::number(count) + QStringLiteral(" 条记录");
}

QString RecordGridModel::CountingLabel()
{
    return QStringLiteral("正在统计记录数…");
}

QString RecordGridModel::FailedLabel(const QString& reason)
{
    return ReadFailedText(reason);
}

QString RecordGridModel::CountFailedLabel(qint64 listed, const QString& reason)
{
    return FailedLabel(QStringLiteral("未能统计记录数，已列出前 ") + QString::number(listed) + QStringLiteral(" 条。")
                       + reason);
}

QString RecordGridModel::OrderByKeyDesc(const QString& keyColumn)
{
    return QStringLiteral(" order by ") + keyColumn + QStringLiteral(" DESC");
}

// Returns the text for the list's status label: the failure, the counting text, or the count.
QString RecordGridModel::Fill(const QString& query, const QString& orderClause)
{
    beginResetModel();
    dropCount();
    dropPages();
    readRows_.clear();
    count_ = 0;
    selection_ = Selection{};
    failure_.clear();
    query_ = query;
    if (records_->IsOpen())
        records_->Close();
    // recordsCurrent compares the record set's source with this statement, so any other reopening
    // of the set hides its rows.
    statement_ = query + orderClause;
    DbConnection& connection = connection_ ? *connection_ : SharedDb().connection;
    // A failed open lists nothing and says why, never that nothing was found.
    const bool opened = records_->Open(statement_, connection, Recordset::Counting::Later, screenRows_);
    if (opened) {
        // Clamped because Qt's rows are int: a count of 3000000000 would show 2147483647 rows.
        count_ = std::clamp<qint64>(records_->RecordCount(), 0, std::numeric_limits<int>::max());
        // RecordCount is then only what has been read so far, and the full count comes later from
        // the counter.
        if (records_->CountPending()) {
            if (!counter_) {
                counter_ = new RowCounter(this);
                connect(counter_, &RowCounter::Counted, this,
                        [this](quint64 ticket, qint64 count, const QString& error) { countArrived(ticket, count, error); });
            }
            ticket_ = counter_->Start(connection, ListCountStatement(statement_, connection));
        }
    }
    endResetModel();
    // Emitted after endResetModel, so the view has been reset before it hears of the failure.
    if (!opened) {
        fail(FailedLabel(records_->LastError()));
        return failure_;
    }
    return ticket_ ? CountingLabel() : CountLabel(count_);
}

// const because paint paths call it; only the first failure since the last Fill, SetRecordset or
// Clear is emitted.
void RecordGridModel::fail(const QString& text) const
{
    if (!failure_.isEmpty())
        return;   // the first failure of a fill is the one reported
    failure_ = text;
    emit const_cast<RecordGridModel*>(this)->readFailed(text);
}

// Rows that could not be read show empty: the list says so once, after the paint that met them.
void RecordGridModel::noteReadError() const
{
    if (!failure_.isEmpty())
        return;
    const QString error = records_->ReadError();
    if (error.isEmpty())
        return;
    const QString text = FailedLabel(QStringLiteral("部分记录未能读取。") + error);
    failure_ = text;
    const QString statement = statement_;
    auto* self = const_cast<RecordGridModel*>(this);
    QMetaObject::invokeMethod(
        self,
        [self, statement, text] {
            if (self->statement_ == statement && self->failure_ == text)
                emit self->readFailed(text);
        },
        Qt::QueuedConnection);
}

void RecordGridModel::dropCount()
{
    if (counter_)
        counter_->Drop();
    ticket_ = 0;
}

void RecordGridModel::countArrived(quint64 ticket, qint64 count, const QString& error)
{
    // The ticket is nonzero only while a count of the current fill is awaited.
    if (ticket != ticket_)
        return;   // a count of an earlier list
    ticket_ = 0;
    if (!recordsCurrent() || !records_->CountPending())
        return;
    // The fallback count runs on this connection and blocks until it has an answer.
    if (count < 0) {
        // The count could not be taken beside the list (its connection failed): take it here.
        DbConnection& connection = connection_ ? *connection_ : SharedDb().connection;
        Recordset counted;
        QString why = error;
        if (counted.Open(ListCountStatement(statement_, connection), connection, true) && !counted.IsEOF())
            count = counted.GetField(0).toLongLong();
        else if (!counted.LastError().isEmpty())
            why = counted.LastError();
        if (count < 0) {
            // Still unknown: the rows read stay listed and scrollable, and the list says that
            // they may not be all.
            fail(CountFailedLabel(count_, why));
            return;
        }
    }
    setCount(count);
}

// With 200 rows read and a count of 1234, rows 200 to 1233 are inserted. A smaller count removes
// the rows past it. Either way the cache is cleared and every row is repainted.
void RecordGridModel::setCount(qint64 count)
{
    records_->SetCount(count);
    const qint64 now = std::clamp<qint64>(records_->RecordCount(), 0, std::numeric_limits<int>::max());
    if (now > count_) {
        beginInsertRows(QModelIndex(), int(count_), int(now - 1));
        count_ = now;
        endInsertRows();
    } else if (now < count_) {
        // Rows went away since the first read: a chosen row may be among them.
        selection_ = Selection{};
        beginRemoveRows(QModelIndex(), int(now), int(count_ - 1));
        count_ = now;
        endRemoveRows();
    }
    readRows_.clear();
    if (count_ > 0)
        emit dataChanged(index(0, 0), index(int(count_) - 1, columnCount() - 1));
    emit recordCountKnown(count_);
}

void RecordGridModel::Clear()
{
    beginResetModel();
    dropCount();
    dropPages();
    readRows_.clear();
    count_ = 0;
    selection_ = Selection{};
    failure_.clear();
    query_.clear();
    statement_.clear();
    if (records_->IsOpen())
        records_->Close();
    endResetModel();
}

void RecordGridModel::Refresh()
{
    readRows_.clear();
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

// The record set may have been reopened by the list for something else (an export reuses it):
// then its rows are not the listed ones and nothing is shown until the next fill.
bool RecordGridModel::recordsCurrent() const
{
    // The rows belong to this list only while the set is open on exactly the filled statement.
    return records_->IsOpen() && records_->Source() == statement_;
}

QString RecordGridModel::readField(int row, int field) const
{
    if (!recordsCurrent() || field >= records_->FieldCount())
        return {};
    // row is a data row from 1; the record set counts from 0.
    if (!records_->Move(row - 1) || records_->IsEOF())
        return {};
    const QString text = records_->GetText(field);
    noteReadError();
    return text;
}

// A row that cannot be read is cached empty, so it is not read again until the cache is cleared.
const RecordGridModel::ReadRow* RecordGridModel::readRow(int row) const
{
    auto it = readRows_.constFind(row);
    if (it != readRows_.constEnd())
        return &it.value();
    if (!recordsCurrent())
        return nullptr;
    ReadRow r;
    if (records_->Move(row - 1) && !records_->IsEOF()) {
        const int n = records_->FieldCount();
        r.texts.reserve(n);
        for (int f = 0; f < n; ++f)
            r.texts.append(records_->GetText(f));
        if (rule_)
            r.colour = rule_(r.texts);
        noteReadError();
    }
    // The whole cache goes once it holds kReadRowLimit rows, rather than evicting rows one at a
    // time.
    if (readRows_.size() >= kReadRowLimit)
        readRows_.clear();
    // Callers use the pointer at once, since a later readRow may clear the cache or move its
    // entries.
    return &readRows_.insert(row, std::move(r)).value();
}

RecordGridModel::Cell* RecordGridModel::directCell(int row, int column)
{
    if (mode_ != Mode::Direct || !isDataRow(row) || column < 0 || column >= Cols())
        return nullptr;
    // Row 1 is cells_[0]; the result is null outside Direct mode or outside the grid.
    return &cells_[row - 1][column];
}

const RecordGridModel::Cell* RecordGridModel::directCell(int row, int column) const
{
    return const_cast<RecordGridModel*>(this)->directCell(row, column);
}

QString RecordGridModel::CellText(int row, int column) const
{
    if (!isDataRow(row) || column < 0 || column >= Cols())
        return {};
    switch (mode_) {
    case Mode::Direct:
        return cells_[row - 1][column].text;
    case Mode::VisibleRows: {
        if (column < 1)
            return {};
        const ReadRow* r = readRow(row);
        // Column c shows field c - 1; a row with fewer texts shows blanks.
        return r && column - 1 < r->texts.size() ? r->texts[column - 1] : QString();
    }
    case Mode::OnDemand:
        break;
    }
    // Column 0 is the hidden fixed column: never asked of the record set.
    return column < 1 ? QString() : readField(row, column - 1);
}

// Returns the texts of the fields only, without the hidden column 0.
QStringList RecordGridModel::RowTexts(int row) const
{
    if (!isDataRow(row))
        return {};
    if (mode_ == Mode::VisibleRows) {
        const ReadRow* r = readRow(row);
        return r ? r->texts : QStringList();
    }
    QStringList texts;
    if (mode_ == Mode::Direct) {
        for (int c = 1; c < Cols(); ++c)
            texts.append(cells_[row - 1][c].text);
        return texts;
    }
    if (!recordsCurrent())
        return texts;
    const int n = records_->FieldCount();
    for (int f = 0; f < n; ++f)
        texts.append(readField(row, f));
    return texts;
}

// A Direct cell's own colour comes first, then a VisibleRows row's rule colour, then the stripe of
// the data row.
quint32 RecordGridModel::CellColour(int row, int column) const
{
    if (const Cell* c = directCell(row, column); c && c->colour)
        return *c->colour;
    if (mode_ == Mode::VisibleRows && isDataRow(row) && column >= 1) {
        const ReadRow* r = readRow(row);
        if (r && r->colour)
            return *r->colour;
    }
    return CurrentGridColours().RowColour(row);
}

bool RecordGridModel::CellBold(int row, int column) const
{
    const Cell* c = directCell(row, column);
    return c && c->bold;
}

Qt::Alignment RecordGridModel::CellAlignment(int row, int column) const
{
    const Cell* c = directCell(row, column);
    return c && c->alignment ? c->alignment : kDefaultAlignment;
}

void RecordGridModel::cellChanged(int row, int column)
{
    // Data row row is model row row - 1.
    const QModelIndex i = index(row - 1, column);
    emit dataChanged(i, i);
}

void RecordGridModel::SetRows(int rows)
{
    if (mode_ != Mode::Direct)
        return;
    // rows counts the header row too, so SetRows(5) keeps 4 data rows, and 0 or 1 keeps none.
    const int want = std::max(0, rows - 1);
    const int have = int(cells_.size());
    if (want > have) {
        beginInsertRows(QModelIndex(), have, want - 1);
        cells_.resize(want);
        for (int r = have; r < want; ++r)
            cells_[r].resize(Cols());
        endInsertRows();
    } else if (want < have) {
        // A chosen row may be among those going: nothing stays chosen.
        selection_ = Selection{};
        beginRemoveRows(QModelIndex(), want, have - 1);
        cells_.resize(want);
        endRemoveRows();
    }
}

void RecordGridModel::SetCellText(int row, int column, const QString& text)
{
    if (Cell* c = directCell(row, column)) {
        c->text = text;
        cellChanged(row, column);
    }
}

void RecordGridModel::SetCellAlignment(int row, int column, Qt::Alignment alignment)
{
    if (Cell* c = directCell(row, column)) {
        c->alignment = alignment;
        cellChanged(row, column);
    }
}

void RecordGridModel::SetCellBold(int row, int column, bool bold)
{
    if (Cell* c = directCell(row, column)) {
        c->bold = bold;
        cellChanged(row, column);
    }
}

void RecordGridModel::SetCellColour(int row, int column, quint32 colour)
{
    if (Cell* c = directCell(row, column)) {
        c->colour = colour;
        cellChanged(row, column);
    }
}

void RecordGridModel::SetRangeColour(int row1, int column1, int row2, int column2, quint32 colour)
{
    // The corners may be given in any order; cells outside the grid are skipped by directCell.
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r)
        for (int c = std::min(column1, column2); c <= std::max(column1, column2); ++c)
            SetCellColour(r, c, colour);
}

void RecordGridModel::SetFrozenBottomRows(int n)
{
    n = std::max(0, n);
    if (n == frozenBottomRows_)
        return;
    frozenBottomRows_ = n;
    emit frozenBottomRowsChanged(n);
}

bool RecordGridModel::IsFrozenRow(int row) const
{
    // With 10 rows and n = 2, rows 9 and 10 are frozen.
    return isDataRow(row) && row > rowCount() - frozenBottomRows_;
}

const RecordGridModel::Selection& RecordGridModel::Select(int row, int column)
{
    selection_ = Selection{};
    if (!isDataRow(row) || column < 0 || column >= Cols())
        return selection_;
    selection_.row = row;
    selection_.column = column;
    // The key is the first field's text, shown in column 1.
    selection_.key = CellText(row, 1);
    selection_.caption = CellText(row, captionColumn_);
    selection_.detail = CellText(row, column);
    return selection_;
}

int RecordGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Outside Direct, count_ is the row count; it grows or shrinks only through setCount.
    return mode_ == Mode::Direct ? int(cells_.size()) : int(count_);
}

int RecordGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Cols();
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Model row 0 is data row 1.
    const int row = index.row() + 1;
    const int column = index.column();
    // A row whose page is being read beside the window shows empty cells in the stripes until
    // the page arrives.
    if ((role == Qt::DisplayRole || role == ColourRole) && column >= 1 && awaitingPage(row))
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant(uint(CurrentGridColours().RowColour(row)));
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::TextAlignmentRole:
        return int(CellAlignment(row, column));
    case ColourRole:
        return uint(CellColour(row, column));
    case BoldRole:
        return CellBold(row, column);
    default:
        return {};
    }
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Section 0, the hidden column, and sections without a header show empty; section s shows
    // headers_[s - 1].
    if (section < 1 || section > headers_.size())
        return QString();
    return headers_[section - 1];
}

Qt::ItemFlags RecordGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
