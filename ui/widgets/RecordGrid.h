#pragma once
// RecordGrid: the read-only grid in which every list window shows its rows.
//
// A list creates one, gives it its rectangle and column table, and fills it:
//
//     grid_ = new RecordGrid(QStringLiteral("楼盘列表"), this);      // accessible name
//     grid_->setGeometry(8, 82, 780, 360);
//     grid_->SetUp({{"楼盘编号", 80}, {"楼盘名称", 120}, ...});     // data columns 1..n
//     connect(grid_, &RecordGrid::SelectionChanged, this,
//             [this](const QString& key, const QString& caption, const QString& detail) {...});
//     countLabel_->setText(grid_->Fill(query, RecordGridModel::OrderByKeyDesc("lp_id")));
//     ... edit/view/delete work on grid_->SelectedKey() (empty: nothing selected) ...
//
// Numbering is the grids' own: column 0 is a hidden fixed column and data column c shows
// field c - 1 of the query; data rows count from 1 (row 0 is the header). A column of width 0
// is hidden too (the key column of some lists).
//
// Fill modes (SetUp's `mode`):
//  - OnDemand (default): each painted cell is read from the list's record set when painted.
//  - VisibleRows: painted rows are read whole and coloured by SetRowColourRule.
//  - Direct: the list writes cells through Model() (SetRows, SetCellText, SetCellAlignment,
//    SetCellBold, SetCellColour, SetFrozenBottomRows for a totals row kept at the bottom).
//
// The standard look: rows 20 pixels high, silver cell lines, no border, no editing, no user
// resizing, one row selected at a time, 5 rows per wheel notch, odd/even stripes from
// CurrentGridColours(). A right click on the header offers every shown data column as a
// tickable item (untick to hide it); a right click on a row selects it and shows the menu the
// list builds with SetRowMenu. A column given a widest text is at least as wide as that text
// needs (a column of a lookup list: its widest text); when the columns then exceed the grid, it
// scrolls sideways instead of cutting them. A free text cut at its column's edge shows whole as
// the cell's tooltip.
//
// Rows the view paints from pages not read yet are read beside the window (PageReader) and show
// empty until they arrive; CellText and the selection read at once.
//
// A read that fails (the fill's statement, the count, a page of rows) is never shown as a shorter
// or empty list: Fill returns "查询失败：…" for a failed statement, ReadFailed reports every kind
// with the text for the status row, and the grid shows it in a message once per fill.
//
// To assistive technologies the grid is a table of the rows on screen and the shown columns
// (RecordGridAccessible.h), whatever the length of the list.
//
// The selection (SelectedKey, SelectionChanged) is the row the operator chose: a click, a key
// press or an assistive technology selecting it. It is the row highlighted in the view, never
// merely the view's current cell: getting the focus (back from a message box, say) does not
// choose a row, and every fill forgets the choice, so edit, view and delete ask again.
#include <QColor>
#include <QList>
#include <QTableView>
#include <functional>

#include "grid/RecordGridModel.h"
#include "grid/SearchSql.h"

class QMenu;

// QColor of a Windows colour number (red in the low byte).
QColor WindowsColour(quint32 colour);

class RecordGrid : public QTableView {
    Q_OBJECT
public:
    // Header, width (0 hides the column) and the widest text the column must show whole.
    using Column = ListColumn;
    using Mode = RecordGridModel::Mode;
    static constexpr int kRowHeight = 20;
    static constexpr int kWheelRows = 5;

    explicit RecordGrid(const QString& accessibleName, QWidget* parent = nullptr);

    // The column table (data columns 1..n) and the fill mode; once, when the list is made.
    void SetUp(const QList<Column>& columns, Mode mode = Mode::OnDemand);
    // VisibleRows mode: the colour of a row from its texts.
    void SetRowColourRule(RecordGridModel::RowColourRule rule) { model_->SetRowColourRule(std::move(rule)); }
    // The column whose text is the selection's caption (default 2).
    void SetCaptionColumn(int column) { model_->SetCaptionColumn(column); }
    // Whether the list may scroll sideways when its columns are wider than the grid (default on).
    void SetHorizontalScrolling(bool on);
    // Right-button menu of a row: the list adds its actions for data row `row`.
    void SetRowMenu(std::function<void(QMenu& menu, int row)> build) { rowMenu_ = std::move(build); }

    // Reopens the list's record set on query + orderClause and shows its first rows at once;
    // returns the count label text, or RecordGridModel::CountingLabel() while the count is being
    // taken beside the list (RecordCountKnown follows with the count and its label).
    // The first read of a long list is the rows this grid shows at once.
    QString Fill(const QString& query, const QString& orderClause);
    // Whether the count of the last fill is still being taken (RecordCount() is the rows so far).
    bool CountPending() const { return model_->CountPending(); }
    // Rereads the painted rows and repaints.
    void Refresh();

    QString SelectedKey() const { return model_->CurrentSelection().key; }
    const RecordGridModel::Selection& CurrentSelection() const { return model_->CurrentSelection(); }
    QString CurrentQuery() const { return model_->CurrentQuery(); }
    qint64 RecordCount() const { return model_->RecordCount(); }
    QString CellText(int row, int column) const { return model_->CellText(row, column); }
    // First and last data rows in view (0 when there are none).
    int TopRow() const;
    int BottomRow() const;

    // The record set the grid lists (owned by the model unless the list set its own there).
    Recordset& Records() { return model_->Records(); }
    RecordGridModel* Model() const { return model_; }

    // The width that shows every column without scrolling sideways: the shown columns, the
    // vertical scroll bar and the frame.
    int FullWidth() const;

    // The width a cell needs to show `text` whole in the grid's font.
    int CellWidthFor(const QString& text) const;
    // The tooltip of a cell (data row `row`, data column `column`): its whole text when the
    // column cuts it, else nothing.
    QString CellToolTip(int row, int column) const;
    // The texts data column `column` must show whole: its widest text and, for a column of a
    // lookup list, the list's texts.
    QStringList BoundedTexts(int column) const;

    // Whether data column `column` is shown (the header menu changes it).
    void SetColumnShown(int column, bool shown);
    bool IsColumnShown(int column) const { return !isColumnHidden(column); }

signals:
    // The operator chose a cell: the selection convention's three texts (all empty when the
    // choice was withdrawn, for instance by unselecting the row).
    void SelectionChanged(const QString& key, const QString& caption, const QString& detail);
    void RowDoubleClicked(int row);
    // The exact count of the last fill arrived; `label` is its count label.
    void RecordCountKnown(qint64 count, const QString& label);
    // A read of the last fill failed (its statement, its count or rows asked for later); `label`
    // is what the list's status row says ("查询失败：…"). The grid also shows it in a message.
    void ReadFailed(const QString& label);

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    void applyColumns();
    int columnWidthFor(int column) const;
    int firstShownColumn() const;
    void followChoice();
    void showRowMenu(const QPoint& pos);
    void showHeaderMenu(const QPoint& pos);
    void updateFrozenRows();
    void hideFooterRows();
    void keepFrozenMargin();
    void placeFooter();

    RecordGridModel* model_;
    QList<Column> columns_;
    QList<int> userHidden_;             // data columns hidden from the header menu
    std::function<void(QMenu&, int)> rowMenu_;
    QTableView* footer_ = nullptr;      // shows the frozen bottom rows
    int frozenShown_ = 0;
    int wheelRemainder_ = 0;
};
