#pragma once
// Checks of what a record grid shows on the screen, shared by the grid's and the windows' tests.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QImage>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <gtest/gtest.h>

#include "ui/widgets/RecordGrid.h"

// The totals row of a direct grid is drawn inside the grid, under the scrolling rows, whether
// they are scrolled to the top or to the bottom: its rectangle lies within the grid, below the
// last whole scrolling row, and the picture of the grid shows its label cell's colour there.
inline void ExpectTotalsRowOnScreen(RecordGrid& grid, int totals, quint32 labelColour)
{
    QTableView* footer = nullptr;
    for (auto* v : grid.findChildren<QTableView*>())
        if (v != &grid && v->isVisible())
            footer = v;
    ASSERT_NE(footer, nullptr) << "no frozen row";
    QAbstractItemModel* model = grid.model();
    const int last = model->rowCount() - 2;   // the last scrolling row (model numbering)
    for (bool bottom : {false, true}) {
        SCOPED_TRACE(bottom ? "scrolled to the bottom" : "at the top");
        if (bottom)
            grid.scrollToBottom();
        else
            grid.scrollToTop();
        QApplication::processEvents();
        const QRect cell = footer->visualRect(model->index(totals - 1, 1));
        ASSERT_TRUE(cell.isValid());
        const QRect inGrid(footer->viewport()->mapTo(&grid, cell.topLeft()), cell.size());
        EXPECT_TRUE(grid.rect().contains(inGrid)) << inGrid.y() << " in a grid of height " << grid.height();
        EXPECT_EQ(inGrid.height(), RecordGrid::kRowHeight - 1);   // the row less its cell line
        const QRect viewport = grid.viewport()->geometry();
        EXPECT_GE(inGrid.top(), viewport.bottom());
        if (bottom) {
            const QRect lastRow = grid.visualRect(model->index(last, 1));
            EXPECT_TRUE(grid.viewport()->rect().contains(lastRow)) << "the last period is cut";
        }
        const QImage picture = grid.grab().toImage();
        EXPECT_EQ(picture.pixelColor(inGrid.left() + 3, inGrid.center().y()), WindowsColour(labelColour));
    }
}

// The text of cell (row, column) shows whole: the item delegate, which lays the cell out, needs
// no more width for it than the column gives (less the cell line the view draws in it).
inline void ExpectShownWhole(const RecordGrid& grid, int row, int column)
{
    const QModelIndex index = grid.model()->index(row - 1, column);
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.widget = &grid;
    option.font = grid.font();
    option.fontMetrics = grid.fontMetrics();
    option.rect = grid.visualRect(index);
    const int needed = grid.itemDelegate()->sizeHint(option, index).width();
    EXPECT_FALSE(grid.isColumnHidden(column)) << "column " << column;
    EXPECT_LE(needed, grid.columnWidth(column) - 1)
        << "\"" << index.data().toString().toStdString() << "\" is cut in column " << column << " ("
        << grid.model()->headerData(column, Qt::Horizontal).toString().toStdString() << ")";
}
