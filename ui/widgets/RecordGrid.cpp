#include "ui/widgets/RecordGrid.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include "admin/LookupLists.h"

#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGridAccessible.h"

#include <QAccessible>

QColor WindowsColour(quint32 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

namespace {

constexpr quint32 kGridLineColour = 12632256;   // silver
constexpr quint32 kBackgroundColour = 16777215; // white, below the last row

// Paints the background and boldness the model gives as colour numbers and flags.
class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(RecordGridModel::ColourRole);
        if (colour.isValid())
            option->backgroundBrush = WindowsColour(colour.toUInt());
        if (index.data(RecordGridModel::BoldRole).toBool())
            option->font.setBold(true);
    }
};

void applyLook(QTableView* view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->setShowGrid(true);
    view->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }")
                            .arg(WindowsColour(kGridLineColour).name()));
    QPalette p = view->palette();
    p.setColor(QPalette::Base, WindowsColour(kBackgroundColour));
    view->setPalette(p);

    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RecordGrid::kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* cols = view->horizontalHeader();
    cols->setSectionResizeMode(QHeaderView::Fixed);
    cols->setSectionsMovable(false);
    cols->setSectionsClickable(false);
    cols->setHighlightSections(false);
    cols->setStretchLastSection(false);
    cols->setMinimumSectionSize(0);
}

}  // namespace

RecordGrid::RecordGrid(const QString& accessibleName, QWidget* parent)
    : QTableView(parent), model_(new RecordGridModel(this))
{
    static const bool accessibleRowsOnScreen = [] {
        QAccessible::installFactory(RecordGridAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleRowsOnScreen);
    setAccessibleName(accessibleName);
    // What the view paints of a long list is read beside the window: dragging the scroll bar
    // anywhere never waits for the engine.
    model_->SetReadsBeside(true);
    setModel(model_);
    setItemDelegate(new GridCellDelegate(this));
    applyLook(this);
    SetHorizontalScrolling(true);

    // A click or a key press selects the row and moves the current cell together; an assistive
    // technology selects the row alone. Both end here. The current cell alone (which Qt sets
    // when the grid gets the focus) chooses nothing.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &RecordGrid::followChoice);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &RecordGrid::followChoice);
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit RowDoubleClicked(index.row() + 1); });

    // Assistive technologies see the rows on screen: scrolling changes what those cells say.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (QAccessible::isActive()) {
            QAccessibleEvent changed(this, QAccessible::VisibleDataChanged);
            QAccessible::updateAccessibility(&changed);
        }
    });

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &RecordGrid::showRowMenu);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &RecordGrid::showHeaderMenu);

    // Column sizes and hidden columns survive a fill, but a reset of the column table does not.
    // A fill shows its list from the first row, wherever the previous list was scrolled to.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        updateFrozenRows();
        verticalScrollBar()->setValue(0);
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &RecordGrid::updateFrozenRows);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &RecordGrid::updateFrozenRows);
    connect(model_, &RecordGridModel::frozenBottomRowsChanged, this, &RecordGrid::updateFrozenRows);
    connect(model_, &RecordGridModel::recordCountKnown, this,
            [this](qint64 count) { emit RecordCountKnown(count, RecordGridModel::CountLabel(count)); });
    // A read that failed is told to the operator who asked for the list, once per fill, after
    // whatever is being done now (a fill in a constructor, a paint) is over.
    connect(model_, &RecordGridModel::readFailed, this, [this](const QString& text) {
        emit ReadFailed(text);
        const QString statement = model_->CurrentQuery();
        QMetaObject::invokeMethod(
            this,
            [this, text, statement] {
                if (model_->Failure() == text && model_->CurrentQuery() == statement)
                    Messages::Show(window(), Messages::HintTitle(), text, MessageIcon::Warning);
            },
            Qt::QueuedConnection);
    });
}

void RecordGrid::SetUp(const QList<Column>& columns, Mode mode)
{
    columns_ = columns;
    userHidden_.clear();
    model_->SetMode(mode);
    QStringList headers;
    for (const Column& c : columns)
        headers << c.header;
    model_->SetColumns(headers);   // resets the model, which applies the columns
    Refresh();
}

int RecordGrid::CellWidthFor(const QString& text) const
{
    // The size the style gives a cell showing that text (as the item delegate asks it), and the
    // cell line the view draws inside the column.
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.text = text;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() + 1;
}

QStringList RecordGrid::BoundedTexts(int column) const
{
    if (column < 1 || column > columns_.size())
        return {};
    const Column& c = columns_[column - 1];
    QStringList texts;
    if (!c.widest.isEmpty())
        texts << c.widest;
    if (!c.lookup.isEmpty())
        texts << LookupList(c.lookup);
    return texts;
}

// The width a column gets: its own, or more when a text it must show whole needs more in the
// grid's font.
int RecordGrid::columnWidthFor(int column) const
{
    const Column& c = columns_[column - 1];
    if (c.width <= 0)
        return c.width;
    int width = c.width;
    for (const QString& text : BoundedTexts(column))
        width = std::max(width, CellWidthFor(text));
    return width;
}

QString RecordGrid::CellToolTip(int row, int column) const
{
    const QModelIndex index = model_->index(row - 1, column);
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    return !text.isEmpty() && CellWidthFor(text) > columnWidth(column) ? text : QString();
}

bool RecordGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A text cut at its column's edge shows whole under the pointer.
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        const QModelIndex index = indexAt(at);
        const QString text = index.isValid() ? CellToolTip(index.row() + 1, index.column()) : QString();
        if (!text.isEmpty())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        event->accept();   // answered here: not passed on to the window, which has no tooltip
        return true;
    }
    return QTableView::viewportEvent(event);
}

void RecordGrid::applyColumns()
{
    setColumnWidth(0, 0);
    setColumnHidden(0, true);   // the fixed column never shows, also when scrolled left
    for (int i = 0; i < columns_.size(); ++i) {
        const int c = i + 1;
        const int w = columnWidthFor(c);
        if (w > 0)
            setColumnWidth(c, w);
        setColumnHidden(c, w <= 0 || userHidden_.contains(c));
        if (footer_) {
            footer_->setColumnWidth(c, std::max(w, 0));
            footer_->setColumnHidden(c, isColumnHidden(c));
        }
    }
    if (footer_)
        footer_->setColumnHidden(0, true);
}

void RecordGrid::SetHorizontalScrolling(bool on)
{
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

QString RecordGrid::Fill(const QString& query, const QString& orderClause)
{
    // A grid not shown yet has no height of its own: the model then reads its default.
    int rows = 0;
    const int rowHeight = verticalHeader()->defaultSectionSize();
    if (isVisible() && rowHeight > 0)
        rows = (viewport()->height() + rowHeight - 1) / rowHeight;
    model_->SetScreenRows(rows);
    return model_->Fill(query, orderClause);
}

void RecordGrid::Refresh()
{
    model_->Refresh();
    viewport()->update();
    if (footer_)
        footer_->viewport()->update();
}

int RecordGrid::TopRow() const
{
    if (model_->rowCount() == 0)
        return 0;
    const int r = rowAt(0);
    return r < 0 ? 0 : r + 1;
}

int RecordGrid::BottomRow() const
{
    const int rows = model_->rowCount();
    if (rows == 0)
        return 0;
    const int r = rowAt(viewport()->height() - 1);
    return r < 0 ? rows : r + 1;
}

int RecordGrid::FullWidth() const
{
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 1; c < model_->Cols(); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

void RecordGrid::SetColumnShown(int column, bool shown)
{
    if (column < 1 || column >= model_->Cols())
        return;
    userHidden_.removeAll(column);
    if (!shown)
        userHidden_.append(column);
    applyColumns();
}

int RecordGrid::firstShownColumn() const
{
    for (int c = 1; c < model_->Cols(); ++c)
        if (!isColumnHidden(c))
            return c;
    return 1;
}

// The chosen row is the highlighted one; its cell is the current cell when that lies in the row
// (a click or a key press), else the row's first shown cell (an assistive technology selecting
// the whole row), which then becomes current so that the keys go on from there.
void RecordGrid::followChoice()
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) {
        if (!model_->CurrentSelection().IsEmpty()) {
            model_->ClearSelection();
            emit SelectionChanged(QString(), QString(), QString());
        }
        return;
    }
    const int row = selection.first().top();
    const QModelIndex current = currentIndex();
    const int column = current.isValid() && current.row() == row ? current.column() : firstShownColumn();
    const RecordGridModel::Selection& chosen = model_->CurrentSelection();
    if (chosen.row != row + 1 || chosen.column != column) {
        const RecordGridModel::Selection& s = model_->Select(row + 1, column);
        emit SelectionChanged(s.key, s.caption, s.detail);
    }
    if (current.row() != row)
        selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::NoUpdate);
}

void RecordGrid::focusInEvent(QFocusEvent* event)
{
    const bool hadCurrent = currentIndex().isValid();
    QTableView::focusInEvent(event);
    // Qt makes the first cell current when the view gets the focus without one. The operator
    // has not chosen it, and a cursor there would look like a choice: take it away again. The
    // first arrow key still starts at the top row.
    if (!hadCurrent && currentIndex().isValid() && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
}

void RecordGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyColumns();
}

// Rows go away only in the direct mode (a fill resets the whole model). Qt would move the
// highlight to a neighbouring row, which the operator never chose: nothing stays chosen.
void RecordGrid::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    if (selectionModel()->hasSelection() || currentIndex().isValid())
        selectionModel()->clear();
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void RecordGrid::showRowMenu(const QPoint& pos)
{
    if (!rowMenu_)
        return;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return;
    setCurrentIndex(index);   // the row under the pointer becomes the selection
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    rowMenu_(*menu, index.row() + 1);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(viewport()->mapToGlobal(pos));
}

void RecordGrid::showHeaderMenu(const QPoint& pos)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < columns_.size(); ++i) {
        const int c = i + 1;
        if (columns_[i].width <= 0)   // columns the list hides are not the operator's to show
            continue;
        QAction* a = menu->addAction(columns_[i].header);
        a->setCheckable(true);
        a->setChecked(IsColumnShown(c));
        connect(a, &QAction::toggled, this, [this, c](bool on) { SetColumnShown(c, on); });
    }
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(horizontalHeader()->mapToGlobal(pos));
}

void RecordGrid::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (delta.y() == 0 || (event->modifiers() & Qt::ShiftModifier)) {
        QTableView::wheelEvent(event);
        return;
    }
    // A notch is 120 units; fine-grained wheels add up until a notch is reached.
    wheelRemainder_ += delta.y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * kWheelRows);
    event->accept();
}

// The frozen bottom rows (a totals row) are hidden in the scrolling area and shown by a
// second view of the same model, fixed under it.
void RecordGrid::updateFrozenRows()
{
    const int rows = model_->rowCount();
    const int frozen = std::min(model_->FrozenBottomRows(), rows);
    if (frozen == 0 && frozenShown_ == 0)
        return;   // lists without a totals row never walk their rows here
    frozenShown_ = frozen;
    for (int r = 0; r < rows; ++r)
        setRowHidden(r, r >= rows - frozen);
    if (frozen == 0) {
        if (footer_)
            footer_->hide();
        keepFrozenMargin();
        return;
    }
    if (!footer_) {
        footer_ = new QTableView(this);
        footer_->setModel(model_);
        footer_->setItemDelegate(new GridCellDelegate(footer_));
        applyLook(footer_);
        footer_->horizontalHeader()->hide();
        footer_->setSelectionMode(QAbstractItemView::NoSelection);
        footer_->setFocusPolicy(Qt::NoFocus);
        footer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        footer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        footer_->setAccessibleName(accessibleName() + QStringLiteral(" 合计行"));
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_->horizontalScrollBar(),
                &QScrollBar::setValue);
        // The footer learns of new rows after this grid (its connections to the model are
        // younger) and shows them all: hide the scrolling ones again once it has.
        connect(model_, &QAbstractItemModel::rowsInserted, footer_, [this] { hideFooterRows(); });
        connect(model_, &QAbstractItemModel::rowsRemoved, footer_, [this] { hideFooterRows(); });
        connect(model_, &QAbstractItemModel::modelReset, footer_, [this] { hideFooterRows(); });
        applyColumns();
    }
    hideFooterRows();
    keepFrozenMargin();
    footer_->show();
    placeFooter();
}

// The footer shows only the frozen rows.
void RecordGrid::hideFooterRows()
{
    if (!footer_)
        return;
    const int rows = model_->rowCount();
    for (int r = 0; r < rows; ++r)
        footer_->setRowHidden(r, r < rows - frozenShown_);
}

// The frozen rows take the bottom of the cell area: the scrolling rows end above them. The
// table view sets the viewport margins for its headers on every layout (with no bottom margin),
// so the margin is put back after each; setting it only when it differs ends the round of
// layouts this starts.
void RecordGrid::keepFrozenMargin()
{
    QMargins margins = viewportMargins();
    const int bottom = frozenShown_ * kRowHeight;
    if (margins.bottom() == bottom)
        return;
    margins.setBottom(bottom);
    setViewportMargins(margins);
}

void RecordGrid::placeFooter()
{
    if (!footer_ || frozenShown_ == 0)
        return;
    const QRect area = viewport()->geometry();
    footer_->setGeometry(area.x(), area.bottom() + 1, area.width(), frozenShown_ * kRowHeight);
    footer_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

void RecordGrid::updateGeometries()
{
    QTableView::updateGeometries();
    keepFrozenMargin();
    placeFooter();
}
