// The record grid: fills, texts by position over paged results, row colours, the totals row of
// the direct mode, the selection convention, and the widget's standard look.
#include "DbTestFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QWheelEvent>

#include "grid/GridColours.h"
#include "grid/RecordGridModel.h"
#include "ui/widgets/RecordGrid.h"
#include "GridChecks.h"

namespace {

const QString kQuery = QStringLiteral("Select log_info, czy_id, log_name, log_data from log");
const QString kOrder = QStringLiteral(" order by log_info DESC");
const QDateTime kBase(QDate(2023, 5, 1), QTime(8, 0, 0));

// Texts of the log row inserted i-th, in the columns of kQuery.
QStringList expectedTexts(int i)
{
    return {QStringLiteral("row %1").arg(i, 5, 10, QLatin1Char('0')), QString::number(1000 + i),
            QStringLiteral("名称%1").arg(i % 97), kBase.addSecs(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
}

// Restores the record sets' page sizes when a test ends.
struct SmallPages {
    SmallPages(int pageRows, int snapshotLimit, int cachedPages)
    {
        Recordset::SetPagingForTesting(pageRows, snapshotLimit, cachedPages);
    }
    ~SmallPages() { Recordset::SetPagingForTesting(200, 5000, 40); }
};

}  // namespace

class RecordGridTest : public DbTest {
protected:
    void addLogRows(int n)
    {
        ASSERT_TRUE(conn().BeginTrans());
        QSqlQuery q(conn().Database());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO log (log_info, czy_id, log_name, log_data) VALUES (?, ?, ?, ?)")));
        for (int i = 0; i < n; ++i) {
            const QStringList t = expectedTexts(i);
            q.addBindValue(t[0]);
            q.addBindValue(t[1]);
            q.addBindValue(t[2]);
            q.addBindValue(isMdb() ? QVariant(t[3]) : QVariant(kBase.addSecs(i)));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        q.finish();
        ASSERT_TRUE(conn().CommitTrans());
    }

    // Every cell of data row `row` must show the row inserted (n - row)-th.
    static void expectRow(const RecordGridModel& model, int row, int n)
    {
        const QStringList want = expectedTexts(n - row);
        for (int c = 1; c <= want.size(); ++c)
            ASSERT_EQ(model.CellText(row, c), want[c - 1]) << "row " << row << " column " << c;
        ASSERT_EQ(model.data(model.index(row - 1, 1)).toString(), want[0]) << "row " << row;
    }
};

TEST_P(RecordGridTest, EmptyOneRecordAndFailedQuery)
{
    RecordGridModel model;
    model.SetColumns({QStringLiteral("信息"), QStringLiteral("工号"), QStringLiteral("名称"), QStringLiteral("日期")});

    EXPECT_EQ(model.Fill(kQuery, kOrder), QStringLiteral("未查询到记录"));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Rows(), 1);
    EXPECT_TRUE(model.Select(1, 1).IsEmpty());
    EXPECT_TRUE(model.CellText(1, 1).isEmpty());

    addLogRows(1);
    EXPECT_EQ(model.Fill(kQuery, kOrder), QStringLiteral("共 1 条记录"));
    EXPECT_EQ(model.Rows(), 2);
    expectRow(model, 1, 1);
    EXPECT_TRUE(model.CellText(1, 0).isEmpty());   // the hidden fixed column holds nothing
    EXPECT_TRUE(model.CellText(2, 1).isEmpty());   // past the last row
    EXPECT_EQ(model.CurrentQuery(), kQuery);
    EXPECT_EQ(model.Records().Source(), kQuery + kOrder);

    // A query the engine refuses lists nothing.
    EXPECT_EQ(model.Fill(QStringLiteral("Select no_such_column from log"), kOrder), QStringLiteral("未查询到记录"));
    EXPECT_EQ(model.rowCount(), 0);

    EXPECT_EQ(RecordGridModel::CountLabel(12345), QStringLiteral("共 12345 条记录"));
    EXPECT_EQ(RecordGridModel::OrderByKeyDesc(QStringLiteral("a.fy_id")), QStringLiteral(" order by a.fy_id DESC"));
}

// A result far larger than a page, read at the end, the start and the middle in both record-set
// modes and in two orders (a key order, whose far half is read from the end, and an order that
// may tie, read forward only): every text belongs to the record at that position, also after a
// refill over changed rows.
TEST_P(RecordGridTest, PagedResultShowsEachRowsOwnTexts)
{
    SmallPages pages(50, 200, 4);
    const int n = 3000;
    addLogRows(n);
    const QString query = QStringLiteral("Select log_info, czy_id, log_name, log_data, log_id from log");
    for (const QString& order : {kOrder, QStringLiteral(" order by log_id DESC")})
        for (auto mode : {RecordGridModel::Mode::OnDemand, RecordGridModel::Mode::VisibleRows}) {
            SCOPED_TRACE((order + (mode == RecordGridModel::Mode::OnDemand ? " on demand" : " visible rows")).toStdString());
            RecordGridModel model;
            model.SetMode(mode);
            model.SetColumns({QStringLiteral("信息"), QStringLiteral("工号"), QStringLiteral("名称"), QStringLiteral("日期")});
            ASSERT_EQ(model.Fill(query, order), QStringLiteral("共 3000 条记录"));
            ASSERT_EQ(model.rowCount(), n);
            for (int top : {n - 24, 1, 1480, n - 60, 2, 777, 1510, n - 24})
                for (int r = top; r < top + 25; ++r)
                    expectRow(model, r, n);
            // Rows removed behind the grid's back: the refill lists the new positions.
            exec(QStringLiteral("DELETE FROM log WHERE log_info > 'row 02989'"));
            ASSERT_EQ(model.Fill(query, order), QStringLiteral("共 2990 条记录"));
            for (int r : {1, 2, 2990, 1500, 1496})
                expectRow(model, r, 2990);
            exec(QStringLiteral("DELETE FROM log"));
            addLogRows(n);
        }
}

// Rows deleted through the list's own record set close up, wherever the page was read from.
TEST_P(RecordGridTest, DeletingThroughTheRecordsetClosesUpTheRows)
{
    SmallPages pages(50, 200, 4);
    const int n = 1000;
    addLogRows(n);
    for (const QString& order : {kOrder, QStringLiteral(" order by log_id DESC")}) {
        SCOPED_TRACE(order.toStdString());
        RecordGridModel model;
        model.SetColumns({QStringLiteral("信息")});
        model.Fill(QStringLiteral("Select log_info, log_id from log"), order);
        Recordset& rs = model.Records();
        QList<int> kept;   // insertion numbers still listed, in list order
        for (int i = n - 1; i >= 0; --i)
            kept << i;
        for (int position : {990, 10, 600, 599, 0, 940}) {
            ASSERT_TRUE(rs.Move(position));
            ASSERT_TRUE(rs.Delete(1)) << rs.LastError().toStdString();
            kept.removeAt(position);
        }
        for (int position : {0, 1, 9, 10, 500, 596, 597, 598, 933, 934, 935, 990, 993})
            ASSERT_EQ(model.CellText(position + 1, 1), expectedTexts(kept[position])[0]) << position;
        EXPECT_EQ(rs.RecordCount(), n - 6);
        exec(QStringLiteral("DELETE FROM log"));
        addLogRows(n);
    }
}

// The list reuses its record set for another query (an export does): the grid then shows
// nothing rather than another query's texts, until the next fill.
TEST_P(RecordGridTest, ReopenedRecordsetIsNotShownAsTheList)
{
    addLogRows(5);
    Recordset list;
    RecordGridModel model;
    model.SetRecordset(&list);
    model.SetColumns({QStringLiteral("信息"), QStringLiteral("工号")});
    model.Fill(kQuery, kOrder);
    ASSERT_EQ(model.CellText(1, 1), expectedTexts(4)[0]);
    ASSERT_TRUE(list.Open(QStringLiteral("Select czy_id, log_info from log order by czy_id"), conn()));
    EXPECT_TRUE(model.CellText(1, 1).isEmpty());
    model.Fill(kQuery, kOrder);
    EXPECT_EQ(model.CellText(1, 2), expectedTexts(4)[1]);
}

TEST_P(RecordGridTest, VisibleRowsAreColouredByTheListsRule)
{
    SmallPages pages(40, 100, 3);
    const int n = 600;
    addLogRows(n);
    constexpr quint32 kEven = 57472, kOdd = 16744576;
    int calls = 0;
    RecordGridModel model;
    model.SetMode(RecordGridModel::Mode::VisibleRows);
    model.SetColumns({QStringLiteral("信息"), QStringLiteral("工号"), QStringLiteral("名称"), QStringLiteral("日期")});
    // Colour by the operator number's parity; rows whose name ends in 0 keep the stripes.
    model.SetRowColourRule([&](const QStringList& texts) -> std::optional<quint32> {
        ++calls;
        if (texts.value(2).endsWith(QLatin1Char('0')))
            return std::nullopt;
        return texts.value(1).toInt() % 2 == 0 ? kEven : kOdd;
    });
    model.Fill(kQuery, kOrder);
    EXPECT_EQ(calls, 0);   // nothing is read before it is shown

    auto expectColour = [&](int row) {
        const int i = n - row;
        quint32 want = (1000 + i) % 2 == 0 ? kEven : kOdd;
        if (expectedTexts(i)[2].endsWith(QLatin1Char('0')))
            want = CurrentGridColours().RowColour(row);
        for (int c = 1; c <= 4; ++c)
            ASSERT_EQ(model.data(model.index(row - 1, c), RecordGridModel::ColourRole).toUInt(), want) << row;
        expectRow(model, row, n);
    };
    for (int r = 1; r <= 20; ++r)
        expectColour(r);
    EXPECT_EQ(calls, 20);   // each shown row read once
    for (int r = n - 19; r <= n; ++r)   // scrolled to the end ...
        expectColour(r);
    for (int r = 1; r <= 20; ++r)       // ... and back
        expectColour(r);
    EXPECT_EQ(calls, 40);

    // A refill forgets the rows read: the rule sees the new texts.
    exec(QStringLiteral("UPDATE log SET czy_id = '7' WHERE log_info = 'row 00599'"));
    model.Fill(kQuery, kOrder);
    EXPECT_EQ(model.CellText(1, 2), QStringLiteral("7"));
    EXPECT_EQ(model.CellColour(1, 1), kOdd);
}

TEST_P(RecordGridTest, SelectionConventionAndItsResetOnFill)
{
    addLogRows(3);
    RecordGridModel model;
    model.SetColumns({QStringLiteral("信息"), QStringLiteral("工号"), QStringLiteral("名称"), QStringLiteral("日期")});
    model.SetCaptionColumn(3);
    model.Fill(kQuery, kOrder);

    const RecordGridModel::Selection& s = model.Select(2, 4);
    EXPECT_EQ(s.key, expectedTexts(1)[0]);
    EXPECT_EQ(s.caption, expectedTexts(1)[2]);
    EXPECT_EQ(s.detail, expectedTexts(1)[3]);
    EXPECT_EQ(model.CurrentSelection().key, expectedTexts(1)[0]);

    model.Fill(kQuery, kOrder);
    EXPECT_TRUE(model.CurrentSelection().key.isEmpty());
    EXPECT_TRUE(model.CurrentSelection().IsEmpty());

    for (auto [row, column] : {std::pair{0, 1}, {4, 1}, {1, 9}, {-1, 2}})
        EXPECT_TRUE(model.Select(row, column).key.isEmpty()) << row << "," << column;
}

TEST_P(RecordGridTest, WidgetLookHeaderMenuAndOnlyShownRowsRead)
{
    addLogRows(3000);
    RecordGrid grid(QStringLiteral("查看日志"));
    grid.setGeometry(8, 8, 456, 410);
    int ruleCalls = 0;
    grid.SetUp({{QStringLiteral("信息"), 120}, {QStringLiteral("工号"), 50}, {QStringLiteral("名称"), 50},
                {QStringLiteral("日期"), 120}},
               RecordGrid::Mode::VisibleRows);
    grid.SetRowColourRule([&](const QStringList&) -> std::optional<quint32> {
        ++ruleCalls;
        return std::nullopt;
    });
    EXPECT_EQ(grid.Fill(kQuery, kOrder), QStringLiteral("共 3000 条记录"));
    grid.show();
    grid.grab();

    EXPECT_EQ(grid.accessibleName(), QStringLiteral("查看日志"));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.rowHeight(0), 20);
    EXPECT_EQ(grid.columnWidth(1), 120);
    EXPECT_EQ(grid.model()->columnCount(), 5);
    const QStringList headers{QStringLiteral("信息"), QStringLiteral("工号"), QStringLiteral("名称"), QStringLiteral("日期")};
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(grid.model()->headerData(c, Qt::Horizontal).toString(), headers[c - 1]);
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_GT(ruleCalls, 0);
    EXPECT_LE(ruleCalls, grid.BottomRow() + 1);   // only the rows on the screen were read

    // One wheel notch scrolls five rows.
    QWheelEvent wheel(QPointF(50, 50), grid.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_EQ(grid.TopRow(), 6);

    // Selecting a cell gives the key, the caption and the clicked cell's text.
    QSignalSpy spy(&grid, &RecordGrid::SelectionChanged);
    grid.setCurrentIndex(grid.model()->index(2, 4));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), expectedTexts(2997)[0]);
    EXPECT_EQ(spy.at(0).at(1).toString(), expectedTexts(2997)[1]);
    EXPECT_EQ(spy.at(0).at(2).toString(), expectedTexts(2997)[3]);
    EXPECT_EQ(grid.SelectedKey(), expectedTexts(2997)[0]);
    grid.Fill(kQuery, kOrder);
    EXPECT_TRUE(grid.SelectedKey().isEmpty());

    // The header menu ticks the shown columns; unticking one hides it, also across fills.
    emit grid.horizontalHeader()->customContextMenuRequested(QPoint(10, 5));
    auto* menu = grid.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* a : menu->actions()) {
        items << a->text();
        EXPECT_TRUE(a->isChecked());
    }
    EXPECT_EQ(items, headers);
    menu->actions().at(2)->setChecked(false);
    EXPECT_TRUE(grid.isColumnHidden(3));
    grid.Fill(kQuery, kOrder);
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_TRUE(grid.isColumnHidden(0));
    menu->close();
}

// Edit, view and delete act on the grid's selected key, so only the operator may set it: a
// click, a key press or an assistive technology selecting a row. Getting the focus (back from
// a message box, by the keyboard, ...) and refills choose nothing.
TEST_P(RecordGridTest, OnlyTheOperatorChoosesARow)
{
    const int n = 40;
    addLogRows(n);
    QWidget window;
    window.resize(480, 340);
    auto* grid = new RecordGrid(QStringLiteral("查看日志"), &window);
    grid->setGeometry(8, 8, 456, 300);
    grid->SetUp({{QStringLiteral("信息"), 120}, {QStringLiteral("工号"), 50}, {QStringLiteral("名称"), 50},
                 {QStringLiteral("日期"), 120}});
    grid->Fill(kQuery, kOrder);
    auto* button = new QPushButton(QStringLiteral("删除"), &window);
    button->setGeometry(8, 312, 80, 24);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy spy(grid, &RecordGrid::SelectionChanged);
    const auto cellCentre = [&](int row, int column) {
        return grid->visualRect(grid->model()->index(row - 1, column)).center();
    };
    const auto expectNothingChosen = [&](const char* when) {
        EXPECT_TRUE(grid->SelectedKey().isEmpty()) << when;
        EXPECT_TRUE(grid->CurrentSelection().IsEmpty()) << when;
        EXPECT_FALSE(grid->selectionModel()->hasSelection()) << when;
        EXPECT_FALSE(grid->currentIndex().isValid()) << when;
    };

    // Focus of every kind, sent and real, leaves the grid without a choice.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason, Qt::TabFocusReason,
                                   Qt::BacktabFocusReason, Qt::PopupFocusReason, Qt::ShortcutFocusReason}) {
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(grid, &in);
        expectNothingChosen("focus event");
    }
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(grid->hasFocus());
    button->setFocus(Qt::TabFocusReason);
    grid->setFocus(Qt::ActiveWindowFocusReason);
    expectNothingChosen("focus moved back");
    EXPECT_EQ(spy.count(), 0);

    // A click chooses the row and the clicked cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(3, 4));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(grid->SelectedKey(), expectedTexts(n - 3)[0]);
    EXPECT_EQ(spy.last().at(2).toString(), expectedTexts(n - 3)[3]);
    // Another cell of the same row changes the detail only.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toString(), expectedTexts(n - 3)[0]);
    EXPECT_EQ(spy.last().at(2).toString(), expectedTexts(n - 3)[1]);
    // Unselecting the row (Ctrl+click) withdraws the choice.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(3, 2));
    EXPECT_TRUE(grid->SelectedKey().isEmpty());
    ASSERT_EQ(spy.count(), 3);
    EXPECT_TRUE(spy.last().at(0).toString().isEmpty());

    // A refill forgets the choice; the focus coming back (a message box closing) picks no row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    ASSERT_EQ(grid->SelectedKey(), expectedTexts(n - 2)[0]);
    button->setFocus(Qt::MouseFocusReason);
    grid->Fill(kQuery, kOrder);
    expectNothingChosen("refill");
    grid->setFocus(Qt::ActiveWindowFocusReason);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(grid, &back);
    expectNothingChosen("focus after the refill");

    // Keys choose: the first arrow starts at the top row, the next goes on.
    spy.clear();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->SelectedKey(), expectedTexts(n - 1)[0]);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->SelectedKey(), expectedTexts(n - 2)[0]);
    EXPECT_EQ(grid->CurrentSelection().row, 2);
    EXPECT_EQ(spy.count(), 2);

    // An assistive technology selecting a row chooses it, and the keys go on from there.
    grid->Fill(kQuery, kOrder);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_TRUE(table->tableInterface()->selectRow(4));
    EXPECT_EQ(grid->SelectedKey(), expectedTexts(n - 5)[0]);
    EXPECT_EQ(grid->CurrentSelection().column, 1);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->SelectedKey(), expectedTexts(n - 6)[0]);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(8, 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->actionInterface(), nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(grid->SelectedKey(), expectedTexts(n - 9)[0]);
}

QM58_BOTH_KINDS(RecordGridTest);

// Statistics and loan grids write their cells; the totals row stays the last row and stays
// on screen at the bottom however the rows above it are scrolled.
TEST(RecordGridDirect, TotalsRowStaysLastAndFrozen)
{
    RecordGrid grid(QStringLiteral("贷款计算器"));
    grid.setGeometry(14, 197, 344, 216);
    grid.SetUp({{QStringLiteral("期数"), 160}, {QStringLiteral("月偿还金额"), 163}}, RecordGrid::Mode::Direct);
    RecordGridModel* m = grid.Model();
    m->SetFrozenBottomRows(1);
    const int periods = 36;
    m->SetRows(periods + 1);
    for (int r = 1; r <= periods; ++r) {
        m->SetCellText(r, 1, QString::number(r) + QStringLiteral("期"));
        m->SetCellText(r, 2, QString::number(1000 + r));
    }
    m->SetRows(periods + 2);
    const int totals = periods + 1;
    m->SetCellText(totals, 1, QStringLiteral("合计："));
    m->SetCellColour(totals, 1, 57472);
    m->SetCellAlignment(totals, 1, Qt::AlignRight | Qt::AlignVCenter);
    m->SetCellText(totals, 2, QStringLiteral("36666"));
    m->SetCellBold(totals, 2, true);
    grid.show();
    grid.grab();

    EXPECT_EQ(m->Rows(), periods + 2);
    EXPECT_EQ(m->CellText(m->Rows() - 1, 1), QStringLiteral("合计："));
    EXPECT_TRUE(m->IsFrozenRow(totals));
    EXPECT_FALSE(m->IsFrozenRow(periods));
    EXPECT_EQ(m->CellColour(totals, 1), 57472u);
    EXPECT_EQ(m->CellColour(1, 1), CurrentGridColours().oddRow);
    EXPECT_EQ(m->CellColour(2, 2), CurrentGridColours().evenRow);
    EXPECT_EQ(m->CellAlignment(totals, 1), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(m->data(m->index(totals - 1, 2), RecordGridModel::BoldRole).toBool());
    EXPECT_FALSE(m->CellBold(totals, 1));

    // The scrolling rows end before the totals row, which a fixed view shows at the bottom.
    EXPECT_TRUE(grid.isRowHidden(totals - 1));
    QTableView* footer = nullptr;
    for (auto* v : grid.findChildren<QTableView*>())
        if (v != &grid && v->isVisible())
            footer = v;
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isRowHidden(totals - 1));
    EXPECT_TRUE(footer->isRowHidden(0));
    EXPECT_EQ(footer->geometry().top(), grid.viewport()->geometry().bottom() + 1);
    for (int target : {0, periods - 1}) {
        grid.scrollTo(m->index(target, 1));
        EXPECT_EQ(footer->rowAt(5), totals - 1);
    }
    ExpectTotalsRowOnScreen(grid, totals, 57472);

    // Emptying the grid and filling again (the calculator's "重置" then "计算").
    m->SetRows(1);
    EXPECT_EQ(m->rowCount(), 0);
    m->SetRows(3);
    EXPECT_TRUE(m->CellText(2, 1).isEmpty());
    EXPECT_TRUE(grid.isRowHidden(1));
    EXPECT_FALSE(grid.isRowHidden(0));
    EXPECT_TRUE(footer->isRowHidden(0));
    EXPECT_FALSE(footer->isRowHidden(1));
    m->SetCellText(2, 1, QStringLiteral("合计："));
    m->SetCellColour(2, 1, 57472);
    ExpectTotalsRowOnScreen(grid, 2, 57472);
    // A new column table resets the model: the footer still shows only the totals row.
    grid.SetUp({{QStringLiteral("期数"), 160}, {QStringLiteral("月偿还金额"), 163}}, RecordGrid::Mode::Direct);
    m->SetRows(4);
    EXPECT_TRUE(footer->isRowHidden(0));
    EXPECT_TRUE(footer->isRowHidden(1));
    EXPECT_FALSE(footer->isRowHidden(2));
}

TEST(RecordGridDirect, StripesFollowTheColourSettings)
{
    const GridColours saved = CurrentGridColours();
    EXPECT_EQ(saved.oddRow, 15204082u);
    EXPECT_EQ(saved.evenRow, 16777215u);
    SetGridColours({255, 65280});
    RecordGridModel m;
    m.SetMode(RecordGridModel::Mode::Direct);
    m.SetColumns({QStringLiteral("a")});
    m.SetRows(4);
    EXPECT_EQ(m.data(m.index(0, 1), RecordGridModel::ColourRole).toUInt(), 255u);
    EXPECT_EQ(m.data(m.index(1, 1), RecordGridModel::ColourRole).toUInt(), 65280u);
    EXPECT_EQ(m.data(m.index(2, 1), RecordGridModel::ColourRole).toUInt(), 255u);
    SetGridColours(saved);
    EXPECT_EQ(WindowsColour(15204082), QColor(242, 254, 231));
}
