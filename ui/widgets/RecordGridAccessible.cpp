/*
 * Shows a RecordGrid to assistive technologies as a table whose rows are only the model rows now
 * on screen and whose columns are the columns not hidden. GridTableAccessible works both out from
 * the view on every call (OnScreen, ShownColumns), so its row and column numbers are places on
 * screen, not model rows or model columns. Each cell is a GridCellAccessible named by such a
 * place; it finds its model index again whenever it is asked, so a cell made once follows whatever
 * row scrolls into its place. The table keeps the cells it registers by place and deletes them
 * when it is destroyed.
 */
#include "ui/widgets/RecordGridAccessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include "ui/widgets/RecordGrid.h"

namespace {

// The shown data columns of a grid, in order (column 0 never shows).
QList<int> ShownColumns(const RecordGrid* grid)
{
    QList<int> shown;
    // Before the grid has a model there are no columns, so the table reports none.
    const int count = grid->model() ? grid->model()->columnCount() : 0;
    for (int c = 0; c < count; ++c) {
        if (!grid->isColumnHidden(c))
            shown << c;
    }
    return shown;
}

// The model row shown first and the number of rows on screen.
struct RowsOnScreen
{
    int first = 0;
    int count = 0;
};

RowsOnScreen OnScreen(const RecordGrid* grid)
{
    // An empty model gives first 0 and count 0, which every caller treats as no rows and no cells.
    const int rows = grid->model() ? grid->model()->rowCount() : 0;
    if (rows == 0)
        return {};
    // rowAt answers -1 when no row lies at that height, so the top is kept at 0 or above.
    const int top = std::max(grid->rowAt(0), 0);
    // When the last row ends above the viewport's bottom, rowAt answers -1 and the last model row
    // is the bottom: 3 rows in a 360-pixel viewport give bottom 2 and count 3.
    int bottom = grid->rowAt(grid->viewport()->height() - 1);
    if (bottom < 0)
        bottom = rows - 1;
    return {top, bottom - top + 1};
}

class GridTableAccessible;

// A cell by its place on screen: the row `slot` rows below the top one, shown column `column`.
class GridCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface
{
public:
    GridCellAccessible(RecordGrid* grid, int slot, int column) : grid_(grid), slot_(slot), column_(column) {}

    // Found again on each call, so after a scroll the same cell names the row now in its place; it
    // is invalid once its slot or column is past what the screen shows, for instance after a
    // scroll to a shorter end or after a column is hidden.
    QModelIndex Index() const
    {
        if (!grid_)
            return {};
        const RowsOnScreen rows = OnScreen(grid_);
        const QList<int> shown = ShownColumns(grid_);
        if (slot_ >= rows.count || column_ >= shown.size())
            return {};
        return grid_->model()->index(rows.first + slot_, shown[column_]);
    }

    // QAccessibleInterface
    bool isValid() const override { return Index().isValid(); }
    // The cell has no QObject of its own; it exists only through the table's registry.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    // The table interface of the grid, which is the same table that cellAt makes cells for.
    QAccessibleInterface* parent() const override { return grid_ ? QAccessible::queryAccessibleInterface(grid_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The name is the cell's shown text and the description is the model's tooltip text; any other
    // kind of text is empty.
    QString text(QAccessible::Text t) const override
    {
        const QModelIndex index = Index();
        if (!index.isValid())
            return {};
        if (t == QAccessible::Name)
            return index.data(Qt::DisplayRole).toString();
        if (t == QAccessible::Description)
            return index.data(Qt::ToolTipRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const QModelIndex index = Index();
        if (!index.isValid())
            return {};
        // visualRect is in viewport coordinates, so its corner is mapped from the viewport to the
        // screen, where assistive technologies expect the rectangle.
        const QRect r = grid_->visualRect(index);
        return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QModelIndex index = Index();
        if (!index.isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = grid_->selectionModel()->isSelected(index);
        // Focused only while the grid itself has the focus and this cell is its current index.
        s.focused = grid_->currentIndex() == index && grid_->hasFocus();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Places on screen, the same numbers cellAt and indexOfChild use, not the model's row and
    // column.
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return slot_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: choosing the cell chooses its row, as a click does.
    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    // Both actions select the whole row and clear every other selection through the selection
    // model, as a click does, so the grid takes it as the operator's choice.
    void doAction(const QString& name) override
    {
        const QModelIndex index = Index();
        if (!index.isValid())
            return;
        if (name == toggleAction() || name == setFocusAction())
            grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Becomes null if the grid is destroyed while the cell is still registered; Index checks it
    // first, and rect and state use the grid only after a valid index.
    QPointer<RecordGrid> grid_;
    int slot_;
    int column_;
};

class GridTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridTableAccessible(RecordGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    // The cells are registered with QAccessible rather than owned by a widget, so the table
    // deletes each one it made.
    ~GridTableAccessible() override
    {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    RecordGrid* grid() const { return static_cast<RecordGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The children are the cells on screen, row by row.
    int childCount() const override { return rowCount() * columnCount(); }
    // Children run row by row: with 4 shown columns, child 9 is row 2 (9 / 4) and column 1 (9 %
    // 4).
    QAccessibleInterface* child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        return cellAt(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || child->role() != QAccessible::Cell)
            return -1;
        // tableCellInterface is not const, hence the cast; a cell whose table is another grid's is
        // not a child here.
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!cell || cell->table() != this)
            return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        RecordGrid* g = grid();
        // The point comes in screen coordinates and is mapped into the viewport before the index
        // is looked up; the cell's row is its distance from the first row on screen.
        const QPoint at = g->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = g->indexAt(at);
        if (!index.isValid())
            return nullptr;
        const int slot = index.row() - OnScreen(g).first;
        const int column = ShownColumns(g).indexOf(index.column());
        return column < 0 ? nullptr : cellAt(slot, column);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override
    {
        // The header text of the model column that the shown column stands for; an index outside
        // the shown columns gives an empty text.
        const QList<int> shown = ShownColumns(grid());
        return column >= 0 && column < shown.size()
                   ? grid()->model()->headerData(shown[column], Qt::Horizontal).toString()
                   : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return int(ShownColumns(grid()).size()); }
    int rowCount() const override { return OnScreen(grid()).count; }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        // Each selected row on screen gives every one of its shown cells.
        for (int row : selectedRows())
            for (int c = 0; c < columnCount(); ++c)
                cells << cellAt(row, c);
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        const RowsOnScreen on = OnScreen(grid());
        // A selected row scrolled off screen is left out, since the table has no place for it; the
        // selected-row count is then 0 although the grid still holds a selection.
        for (const QModelIndex& index : grid()->selectionModel()->selectedRows()) {
            if (index.row() >= on.first && index.row() < on.first + on.count)
                rows << index.row() - on.first;
        }
        return rows;
    }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        // Row in the high 32 bits, column in the low: row 2, column 3 gives (2 << 32) | 3.
        const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
        // A place asked for again gets the cell already registered for it, so no more cells exist
        // than places the screen has had.
        if (const auto it = cells_.constFind(key); it != cells_.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto* cell = new GridCellAccessible(grid(), row, column);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override
    {
        const RowsOnScreen on = OnScreen(grid());
        const QList<int> shown = ShownColumns(grid());
        if (row < 0 || row >= on.count || shown.isEmpty())
            return false;
        // Any shown column serves, since the Rows flag selects the whole row; the first one is
        // used.
        const QModelIndex index = grid()->model()->index(on.first + row, shown.first());
        grid()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override
    {
        if (!isRowSelected(row))
            return false;
        // With one row selected at a time, clearing the whole selection unselects just that row.
        grid()->selectionModel()->clearSelection();
        return true;
    }
    bool unselectColumn(int) override { return false; }
    // The cells are places on screen that follow the rows, so a change of the list leaves
    // nothing to drop.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Cells made so far, by place (at most the cells on screen at the grid's tallest).
    mutable QHash<quint64, QAccessible::Id> cells_;
};

} // namespace

QAccessibleInterface* RecordGridAccessibleFactory(const QString& className, QObject* object)
{
    // Only widgets whose class name is RecordGrid get the table; any other object is left to other
    // factories.
    if (className == QLatin1String("RecordGrid") && object && object->isWidgetType())
        return new GridTableAccessible(static_cast<RecordGrid*>(object));
    return nullptr;
}
