// The record grid: fills, texts by position over paged results, row colours, the totals row of
// the direct mode, the selection convention, and the widget's standard look.
#include "DbTestFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QMap>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QWheelEvent>

#include <QLabel>
#include <QLineEdit>

#include "admin/OperationLog.h"
#include "db/ListCount.h"
#include "db/ListIndexes.h"
#include "db/PageReader.h"
#include "db/SideConnection.h"
#include "db/PagedRows.h"
#include "grid/GridColours.h"
#include "grid/RecordGridModel.h"
#include "ui/admin/LogViewWindow.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/RecordListWindow.h"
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

// Lets the event loop run until the count of the model's last fill has arrived; false when it
// never did.
bool waitForCount(RecordGridModel& model)
{
    if (!model.CountPending())
        return true;
    QSignalSpy known(&model, &RecordGridModel::recordCountKnown);
    return known.wait(30000) && !model.CountPending();
}

// A fill whose count is waited for: the count label the list shows in the end.
QString fillCounted(RecordGridModel& model, const QString& query, const QString& order)
{
    const QString label = model.Fill(query, order);
    if (!model.CountPending())
        return label;
    if (label != RecordGridModel::CountingLabel() || !waitForCount(model))
        return QStringLiteral("<no count>");
    return RecordGridModel::CountLabel(model.RecordCount());
}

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

    // A query the engine refuses lists nothing and says so: never "未查询到记录".
    QStringList failures;
    QObject::connect(&model, &RecordGridModel::readFailed, [&failures](const QString& text) { failures << text; });
    const QString label = model.Fill(QStringLiteral("Select no_such_column from log"), kOrder);
    EXPECT_TRUE(label.startsWith(QStringLiteral("查询失败："))) << label.toStdString();
    EXPECT_GT(label.size(), 5);   // and why
    EXPECT_EQ(failures, QStringList{label});
    EXPECT_EQ(model.Failure(), label);
    EXPECT_EQ(model.rowCount(), 0);
    // The next fill that works forgets the failure.
    EXPECT_EQ(model.Fill(kQuery, kOrder), QStringLiteral("共 1 条记录"));
    EXPECT_EQ(model.Failure(), QString());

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
            ASSERT_EQ(fillCounted(model, query, order), QStringLiteral("共 3000 条记录"));
            ASSERT_EQ(model.rowCount(), n);
            for (int top : {n - 24, 1, 1480, n - 60, 2, 777, 1510, n - 24})
                for (int r = top; r < top + 25; ++r)
                    expectRow(model, r, n);
            // Rows removed behind the grid's back: the refill lists the new positions.
            exec(QStringLiteral("DELETE FROM log WHERE log_info > 'row 02989'"));
            ASSERT_EQ(fillCounted(model, query, order), QStringLiteral("共 2990 条记录"));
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
        fillCounted(model, QStringLiteral("Select log_info, log_id from log"), order);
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
    fillCounted(model, kQuery, kOrder);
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
    EXPECT_EQ(fillCounted(*grid.Model(), kQuery, kOrder), QStringLiteral("共 3000 条记录"));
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

// A shown grid reads the rows it shows before the list's count is known; the rest comes once the
// count is known and the rows are scrolled to.
TEST_P(RecordGridTest, AShownGridReadsItsScreenFirstAndTheRestBesideTheWindow)
{
    const int n = 3000;
    addLogRows(n);
    RecordGrid grid(QStringLiteral("查看日志"));
    grid.setGeometry(8, 8, 456, 240);
    grid.SetUp({{QStringLiteral("信息"), 120}, {QStringLiteral("工号"), 50}, {QStringLiteral("名称"), 50},
                {QStringLiteral("日期"), 120}},
               RecordGrid::Mode::OnDemand);
    grid.show();
    QSignalSpy known(grid.Model(), &RecordGridModel::recordCountKnown);
    ASSERT_EQ(grid.Fill(kQuery, kOrder), RecordGridModel::CountingLabel());
    const int shown = grid.BottomRow();
    ASSERT_GT(shown, 3);
    const QAbstractItemModel* model = grid.model();
    // Until the count arrives the list holds what was read: one screen, not the 40 rows a grid
    // that is not shown reads.
    EXPECT_LE(model->rowCount(), shown + 1);
    for (int row = 1; row <= shown; ++row)
        EXPECT_EQ(model->data(model->index(row - 1, 1)).toString(), expectedTexts(n - row)[0]) << row;

    ASSERT_TRUE(known.wait(10000));
    ASSERT_EQ(model->rowCount(), n);
    const QModelIndex below = model->index(shown + 4, 1);
    grid.scrollTo(below);
    QElapsedTimer clock;
    clock.start();
    while (model->data(below).toString().isEmpty() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(model->data(below).toString(), expectedTexts(n - shown - 5)[0]);
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), expectedTexts(n - 1)[0]);
}

// A page in the middle of a long list, which the engine reaches only by skipping rows, is read
// beside the window: the view paints it empty at once and fills it when the page arrives, in both
// fill modes; CellText (what the windows' actions read) still reads at once, and a newer fill
// drops a page still being read.
TEST_P(RecordGridTest, MiddlePagesAreReadBesideTheWindow)
{
    const int n = 3000;
    addLogRows(n);
    for (const RecordGrid::Mode mode : {RecordGrid::Mode::OnDemand, RecordGrid::Mode::VisibleRows}) {
        SCOPED_TRACE(int(mode));
        RecordGrid grid(QStringLiteral("查看日志"));
        grid.setGeometry(8, 8, 456, 410);
        grid.SetUp({{QStringLiteral("信息"), 120}, {QStringLiteral("工号"), 50}, {QStringLiteral("名称"), 50},
                    {QStringLiteral("日期"), 120}},
                   mode);
        ASSERT_EQ(fillCounted(*grid.Model(), kQuery, kOrder), QStringLiteral("共 3000 条记录"));
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        const int middle = n / 2;
        const QModelIndex cell = grid.model()->index(middle - 1, 1);
        EXPECT_EQ(grid.model()->data(cell).toString(), QString());   // not read on this thread
        EXPECT_EQ(grid.model()->data(grid.model()->index(middle, 1)).toString(), QString());
        ASSERT_TRUE(changed.wait(30000));
        EXPECT_EQ(grid.model()->data(cell).toString(), expectedTexts(n - middle)[0]);
        EXPECT_EQ(grid.model()->data(grid.model()->index(middle, 1)).toString(), expectedTexts(n - middle - 1)[0]);
        // Another page further down: CellText reads it at once.
        expectRow(*grid.Model(), middle + 700, n);
        // The first screen is read at once, as when the list opened.
        EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1)).toString(), expectedTexts(n - 1)[0]);

        // A page asked for and then overtaken by a new fill never lands on the new list.
        const QModelIndex far = grid.model()->index(middle + 300, 1);
        EXPECT_EQ(grid.model()->data(far).toString(), QString());
        grid.Fill(QStringLiteral("Select log_info, czy_id, log_name, log_data from log where log_id < 0"), kOrder);
        changed.clear();
        QTest::qWait(300);
        EXPECT_EQ(grid.model()->rowCount(), 0);
        EXPECT_EQ(grid.Model()->Failure(), QString());
    }
}

// A screen far down a list that spans two pages shows its top rows first: the page the paint
// asked for first (the top one) is the one read first.
TEST_P(RecordGridTest, TheTopPageOfAScreenIsReadFirst)
{
    const int n = 3000;
    addLogRows(n);
    RecordGridModel model;
    model.SetColumns({QStringLiteral("信息"), QStringLiteral("工号"), QStringLiteral("名称"), QStringLiteral("日期")});
    model.SetMode(RecordGridModel::Mode::OnDemand);
    model.SetReadsBeside(true);
    ASSERT_EQ(fillCounted(model, kQuery, kOrder), QStringLiteral("共 3000 条记录"));
    const int per = PagedRows::PageRows();
    const int top = (n / 2 / per) * per + per - 3;   // three rows above the start of the next page
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A paint asks from the top of the screen down.
    for (int row = top; row < top + 8; ++row)
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), QString()) << row;
    ASSERT_TRUE(changed.wait(30000));
    const QModelIndex first = changed.first().at(0).value<QModelIndex>();
    const QModelIndex last = changed.first().at(1).value<QModelIndex>();
    EXPECT_LE(first.row(), top);
    EXPECT_GE(last.row(), top);
    EXPECT_EQ(model.data(model.index(top, 1)).toString(), expectedTexts(n - top - 1)[0]);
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

// The count of a long list is taken on a connection of its own while the first rows show; on the
// server kind that connection is another attachment through the server.
class RecordGridCountTest : public RecordGridTest {};

namespace {

// A list window of the log on the common frame (the frame's status label follows the count).
class LogListWindow : public RecordListWindow {
public:
    explicit LogListWindow(QWidget* parent = nullptr)
        : RecordListWindow(Setup{QStringLiteral("日志列表"), false, {}, false, {QStringLiteral("刷新")},
                                 {{QStringLiteral("信息"), 120}, {QStringLiteral("工号"), 50},
                                  {QStringLiteral("名称"), 50}, {QStringLiteral("日期"), 120}},
                                 RecordGrid::Mode::OnDemand, QSize(400, 300), QStringLiteral("log_info"), kQuery},
                           parent)
    {
        Refresh();
    }
};

}  // namespace

// The first rows show at once; the count follows: the rows behind the first ones are added (the
// scroll range grows), and the count and its label are reported once.
TEST_P(RecordGridCountTest, CountArrivesAfterTheFirstRows)
{
    SmallPages pages(50, 200, 4);
    const int n = 300;
    addLogRows(n);
    RecordGrid grid(QStringLiteral("查看日志"));
    grid.setGeometry(8, 8, 456, 410);
    grid.SetUp({{QStringLiteral("信息"), 120}, {QStringLiteral("工号"), 50}, {QStringLiteral("名称"), 50},
                {QStringLiteral("日期"), 120}});
    grid.show();
    QSignalSpy known(&grid, &RecordGrid::RecordCountKnown);
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);

    EXPECT_EQ(grid.Fill(kQuery, kOrder), RecordGridModel::CountingLabel());
    EXPECT_TRUE(grid.CountPending());
    // The first rows: at least a screen of them, far from all.
    const int first = grid.model()->rowCount();
    grid.grab();
    ASSERT_GT(first, 0);
    ASSERT_LT(first, n);
    EXPECT_GE(first, grid.BottomRow());
    expectRow(*grid.Model(), 1, n);
    expectRow(*grid.Model(), first, n);
    EXPECT_TRUE(grid.CellText(first + 1, 1).isEmpty());
    const int rangeBefore = grid.verticalScrollBar()->maximum();

    ASSERT_TRUE(known.wait(30000));
    ASSERT_EQ(known.count(), 1);
    EXPECT_EQ(known.at(0).at(0).toLongLong(), n);
    EXPECT_EQ(known.at(0).at(1).toString(), QStringLiteral("共 300 条记录"));
    EXPECT_FALSE(grid.CountPending());
    EXPECT_EQ(grid.RecordCount(), n);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), first);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), n - 1);
    grid.grab();
    EXPECT_GT(grid.verticalScrollBar()->maximum(), rangeBefore);
    for (int r : {n, n - 1, 151, first + 1, 1})
        expectRow(*grid.Model(), r, n);

    // Scrolled to the end, a new fill shows its first rows, also once its count has come.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    ASSERT_GT(grid.TopRow(), 200);
    grid.Fill(kQuery, kOrder);
    ASSERT_TRUE(known.wait(30000));
    grid.grab();
    EXPECT_EQ(grid.TopRow(), 1);
    known.clear();

    // A list that fits in the first read is counted there: no count is taken beside it.
    const QString few = kQuery + QStringLiteral(" where log_info < 'row 00020'");
    EXPECT_EQ(grid.Fill(few, kOrder), QStringLiteral("共 20 条记录"));
    EXPECT_FALSE(grid.CountPending());
    QTest::qWait(100);
    EXPECT_EQ(known.count(), 0);
}

// Another query started while a count runs drops that count: it never lands on the newer list,
// whether the newer one is counted at once or counts in turn; a model going away with a count
// running ends it.
TEST_P(RecordGridCountTest, CountDroppedWhenANewQueryStarts)
{
    SmallPages pages(50, 200, 4);
    addLogRows(120);
    RecordGridModel model;
    model.SetColumns({QStringLiteral("信息"), QStringLiteral("工号"), QStringLiteral("名称"), QStringLiteral("日期")});
    QSignalSpy known(&model, &RecordGridModel::recordCountKnown);
    // 120 x 120 x 120 rows: a count long enough to be cancelled while it runs.
    const QString slow = QStringLiteral("Select a.log_info, b.czy_id, c.log_name, a.log_data from log a, log b, log c");
    const QString few = kQuery + QStringLiteral(" where log_info < 'row 00003'");
    const QString half = kQuery + QStringLiteral(" where log_info >= 'row 00060'");

    ASSERT_EQ(model.Fill(slow, QString()), RecordGridModel::CountingLabel());
    ASSERT_EQ(model.Fill(few, kOrder), QStringLiteral("共 3 条记录"));
    QTest::qWait(300);
    EXPECT_EQ(known.count(), 0);
    EXPECT_EQ(model.rowCount(), 3);

    ASSERT_EQ(model.Fill(slow, QString()), RecordGridModel::CountingLabel());
    ASSERT_EQ(model.Fill(kQuery, kOrder), RecordGridModel::CountingLabel());
    ASSERT_EQ(model.Fill(half, kOrder), RecordGridModel::CountingLabel());
    ASSERT_TRUE(known.wait(30000));
    QTest::qWait(300);
    ASSERT_EQ(known.count(), 1);
    EXPECT_EQ(known.at(0).at(0).toLongLong(), 60);
    EXPECT_EQ(model.rowCount(), 60);
    expectRow(model, 1, 120);
    expectRow(model, 60, 120);

    auto* closing = new RecordGridModel;
    closing->SetColumns({QStringLiteral("信息")});
    QSignalSpy closingKnown(closing, &RecordGridModel::recordCountKnown);
    ASSERT_EQ(closing->Fill(slow, QString()), RecordGridModel::CountingLabel());
    delete closing;
    QTest::qWait(100);

    // The database is still there for the next count.
    EXPECT_EQ(fillCounted(model, kQuery, kOrder), QStringLiteral("共 120 条记录"));
}

// The list's count connection stays open between counts: a later count still sees what was
// stored meanwhile (no transaction is left open on it), on every kind.
TEST_P(RecordGridCountTest, ALaterCountSeesRowsStoredMeanwhile)
{
    SmallPages pages(50, 200, 4);
    addLogRows(300);
    RecordGridModel model;
    model.SetColumns({QStringLiteral("信息"), QStringLiteral("工号"), QStringLiteral("名称"), QStringLiteral("日期")});
    EXPECT_EQ(fillCounted(model, kQuery, kOrder), QStringLiteral("共 300 条记录"));
    exec(QStringLiteral("DELETE FROM log WHERE log_info < 'row 00050'"));
    EXPECT_EQ(fillCounted(model, kQuery, kOrder), QStringLiteral("共 250 条记录"));
    addLogRows(300);
    EXPECT_EQ(fillCounted(model, kQuery, kOrder), QStringLiteral("共 550 条记录"));
}

// A search made while the list still counts: the search's rows and count show, never the
// earlier count. In the log window the result label follows the search's count; in the common
// list frame the status label follows unless a row was chosen meanwhile.
TEST_P(RecordGridCountTest, SearchDuringACount)
{
    SmallPages pages(50, 200, 4);
    const QDateTime noon(QDate::currentDate(), QTime(12, 0, 0));
    ASSERT_TRUE(conn().BeginTrans());
    {
        QSqlQuery q(conn().Database());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO log (log_info, czy_id, log_name, log_data) VALUES (?, ?, ?, ?)")));
        for (int i = 0; i < 300; ++i) {
            q.addBindValue(QStringLiteral("row %1").arg(i, 5, 10, QLatin1Char('0')));
            q.addBindValue(QString::number(1000 + i));
            q.addBindValue(QStringLiteral("添加"));
            const QDateTime at = noon.addSecs(i);
            q.addBindValue(isMdb() ? QVariant(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(at));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    ASSERT_TRUE(conn().CommitTrans());

    {
        LogViewWindow window;
        auto* grid = window.findChild<RecordGrid*>();
        ASSERT_NE(grid, nullptr);
        QLabel* resultLabel = nullptr;
        for (QLabel* l : window.findChildren<QLabel*>())
            if (l->accessibleName() == QStringLiteral("查询结果"))
                resultLabel = l;
        ASSERT_NE(resultLabel, nullptr);
        ASSERT_TRUE(grid->CountPending()) << "the whole log is still being counted";
        QSignalSpy known(grid, &RecordGrid::RecordCountKnown);
        QLineEdit* info = nullptr;
        for (QLineEdit* e : window.findChildren<QLineEdit*>())
            if (e->accessibleName() == QStringLiteral("操作信息"))
                info = e;
        ASSERT_NE(info, nullptr);
        info->setText(QStringLiteral("row 001"));
        window.Search();
        EXPECT_EQ(resultLabel->text(), RecordGridModel::CountingLabel());
        ASSERT_TRUE(known.wait(30000));
        QTest::qWait(200);
        ASSERT_EQ(known.count(), 1);
        EXPECT_EQ(grid->RecordCount(), 100);
        EXPECT_EQ(resultLabel->text(), QStringLiteral("共 100 记录"));
        EXPECT_EQ(grid->CellText(1, 4), QStringLiteral("row 00199"));

        // 全部日志 while a search counts: the search's count is dropped and its label with it.
        info->setText(QStringLiteral("row 00"));
        window.Search();
        window.ShowAll();
        EXPECT_TRUE(resultLabel->text().isEmpty());
        ASSERT_TRUE(known.wait(30000));
        EXPECT_EQ(grid->RecordCount(), 300);
        EXPECT_TRUE(resultLabel->text().isEmpty());
    }

    // The common list frame: the status label shows the count when it comes ...
    LogListWindow list;
    RecordGrid* grid = list.Grid();
    EXPECT_EQ(list.StatusLabel()->text(), RecordGridModel::CountingLabel());
    ASSERT_TRUE(waitForCount(*grid->Model()));
    EXPECT_EQ(list.StatusLabel()->text(), QStringLiteral("共 300 条记录"));
    // ... but not over the caption of a row chosen while counting.
    list.Refresh();
    ASSERT_TRUE(grid->CountPending());
    grid->setCurrentIndex(grid->model()->index(0, 1));
    ASSERT_FALSE(grid->SelectedKey().isEmpty());
    const QString caption = list.StatusLabel()->text();
    ASSERT_TRUE(waitForCount(*grid->Model()));
    EXPECT_EQ(list.StatusLabel()->text(), caption);
    EXPECT_EQ(grid->RecordCount(), 300);
}

QM58_KINDS_AND_SERVER(RecordGridCountTest);

// The count of a list whose first table is LEFT JOINed on the joined tables' keys counts the first
// table alone when the condition names only its columns; otherwise the whole query. Either way the
// count is the list's: a listing without its building still counts.
TEST_P(RecordGridTest, CheaperCountOnlyWhereItIsTheSameCount)
{
    for (int b = 1; b <= 3; ++b)
        exec(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name) VALUES ('LP%1', '楼盘%1')").arg(b));
    const char* states[] = {"待售", "已售", "待租", "待售", "已租"};
    for (int f = 1; f <= 5; ++f)   // FY5 stands on a building that is not there
        exec(QStringLiteral("INSERT INTO fyxx (fy_id, lp_id, fy_name, fy_zt, fy_zljg) VALUES ('FY%1', 'LP%2', "
                            "'房%1 c.lp_name', '%3', '%4')")
                 .arg(f).arg(f == 5 ? 9 : f % 3 + 1).arg(QString::fromUtf8(states[f - 1])).arg(f * 100));
    const QString listing = QStringLiteral(
        "Select a.fy_id,a.fy_zt,a.fy_name,c.lp_name from fyxx as a LEFT JOIN lpxx as c  ON a.lp_id=c.lp_id ");
    const QString order = QStringLiteral(" order by a.fy_id DESC");
    struct Case {
        QString query;
        QString cheaper;   // the first table's count; empty: the whole query is counted
        int count;
    };
    const QString number = isMdb() ? QStringLiteral("val(a.fy_zljg)") : QStringLiteral("CAST(a.fy_zljg AS DECIMAL(18,4))");
    const QList<Case> cases{
        {listing + QStringLiteral("where  1=1 "), QStringLiteral("SELECT COUNT(*) FROM fyxx a where 1=1"), 5},
        {listing + QStringLiteral("where  1=1  and a.fy_zt <> '已售' and a.fy_zt <> '已租'"),
         QStringLiteral("SELECT COUNT(*) FROM fyxx a where 1=1 and a.fy_zt <> '已售' and a.fy_zt <> '已租'"), 3},
        // A text that looks like the joined table is only a text.
        {listing + QStringLiteral("where  a.fy_name like'%c.lp_name%' and 2=2 "),
         QStringLiteral("SELECT COUNT(*) FROM fyxx a where a.fy_name like'%c.lp_name%' and 2=2"), 5},
        {listing + QStringLiteral("where ") + number + QStringLiteral(" >= 300 "),
         QStringLiteral("SELECT COUNT(*) FROM fyxx a where ") + number + QStringLiteral(" >= 300"), 3},
        {listing + QStringLiteral("where fy_zt = '待售'"), QStringLiteral("SELECT COUNT(*) FROM fyxx a where fy_zt = '待售'"), 2},
        {listing, QStringLiteral("SELECT COUNT(*) FROM fyxx a"), 5},
        // Conditions on the joined table, or names that may be its own, need the join.
        {listing + QStringLiteral("where  c.lp_name like'%楼盘%'"), {}, 4},
        {listing + QStringLiteral("where  lp_name like'%楼盘%'"), {}, 4},
        // Joins that may add or drop rows are counted as they are.
        {QStringLiteral("Select a.fy_id from fyxx a INNER JOIN lpxx c ON a.lp_id=c.lp_id"), {}, 4},
        {QStringLiteral("Select c.lp_id from lpxx c LEFT JOIN fyxx a ON a.lp_id=c.lp_id"), {}, 4},
        {QStringLiteral("Select * from log"), {}, 0},
        // Expressions, literals and iif in the select list: counted without the select list
        // (the server kind names no column of a derived table for them).
        {QStringLiteral("Select a.fy_id,(a.fy_name ") + conn().Dialect().ConcatOp()
             + QStringLiteral(" '-' ") + conn().Dialect().ConcatOp()
             + QStringLiteral(" a.fy_zt),iif(a.fy_zt='待售','是','否'),'x',c.lp_name from fyxx a INNER JOIN lpxx c "
                              "ON a.lp_id=c.lp_id where a.fy_zt <> '已租'"),
         {}, 4},
        {QStringLiteral("Select (select count(*) from lpxx), a.fy_id from fyxx a where a.fy_id in (select fy_id from fyxx where fy_zt = '待售')"),
         {}, 2},
        // Many rows into fewer: the statement itself is counted, its columns named.
        {QStringLiteral("Select distinct a.fy_zt, iif(a.fy_zt='待售','是','否') from fyxx a"), {}, 4},
        {QStringLiteral("Select a.fy_zt, count(*) from fyxx a group by a.fy_zt"), {}, 4},
        {QStringLiteral("Select count(*), 'x' from fyxx a"), {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const QString statement = ListCountStatement(c.query + order, conn());
        if (!c.cheaper.isEmpty())
            EXPECT_EQ(statement.simplified(), c.cheaper);
        EXPECT_EQ(scalar(statement), QString::number(c.count));
        EXPECT_EQ(scalar(PagedRows::CountStatement(c.query + order, kind())), QString::number(c.count));
    }
}

// The log is listed newest first, rows of the same moment by their key: the order never ties, so
// its far half is read from the other end and still lists every row once, in order. Databases
// made before the order's indexes get them (the server kind needs them).
TEST_P(RecordGridTest, LogOrderNeverTiesAndReadsFromTheEnd)
{
    struct Case {
        QString statement;
        QString reversed;
    };
    const QList<Case> cases{
        {kAllLogsSql, QStringLiteral("Select * from log order by log_data ASC, log_id ASC")},
        {QStringLiteral("select * from log order by log_data DESC"), {}},
        {QStringLiteral("select * from log l order by l.log_id"), QStringLiteral("select * from log l order by l.log_id DESC")},
        {QStringLiteral("Select a.fy_id from fyxx as a LEFT JOIN lpxx as c ON a.lp_id=c.lp_id  where 1=1  order by a.fy_id DESC"),
         QStringLiteral("Select a.fy_id from fyxx as a LEFT JOIN lpxx as c ON a.lp_id=c.lp_id  where 1=1  order by a.fy_id ASC")},
        {QStringLiteral("Select a.fy_id from fyxx as a LEFT JOIN lpxx as c ON a.lp_id=c.lp_id order by c.lp_id DESC"), {}},
        {QStringLiteral("select * from log order by log_id desc rows 1 to 5"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PagedRows::ReversedStatement(c.statement, conn()), c.reversed) << c.statement.toStdString();

    SmallPages pages(50, 200, 4);
    const int n = 300;
    ASSERT_TRUE(conn().BeginTrans());
    {
        QSqlQuery q(conn().Database());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO log (log_info, log_data) VALUES (?, ?)")));
        for (int i = 0; i < n; ++i) {
            q.addBindValue(QStringLiteral("entry %1").arg(i, 5, 10, QLatin1Char('0')));
            const QDateTime at = kBase.addSecs(i / 100);   // a hundred rows per second
            q.addBindValue(isMdb() ? QVariant(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(at));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    ASSERT_TRUE(conn().CommitTrans());
    RecordGridModel model;
    model.SetColumns({QStringLiteral("工号"), QStringLiteral("日期"), QStringLiteral("名称"), QStringLiteral("信息")});
    ASSERT_EQ(fillCounted(model, QStringLiteral("Select czy_id, log_data, log_name, log_info from log"), kLogOrder),
              QStringLiteral("共 300 条记录"));
    for (int r : {300, 251, 250, 201, 151, 150, 101, 1, 2, 299})
        ASSERT_EQ(model.CellText(r, 4), QStringLiteral("entry %1").arg(n - r, 5, 10, QLatin1Char('0'))) << r;

    // A database made before the indexes: they are made once, on each kind what it needs.
    EXPECT_TRUE(EnsureListIndexes(conn()).isEmpty());
    QStringList dropped{QStringLiteral("fygjxx_due"), QStringLiteral("zsxx_running"), QStringLiteral("ldxx_open")};
    if (!isMdb())
        dropped = QStringList{QStringLiteral("log_time_asc"), QStringLiteral("log_time_desc")} + dropped;
    for (const QString& index : dropped)
        exec(QStringLiteral("DROP INDEX ") + index);
    EXPECT_EQ(EnsureListIndexes(conn()), dropped);
    EXPECT_TRUE(EnsureListIndexes(conn()).isEmpty());
}


// Far down a long list (the desktop kind) the rows are picked by the row ids of the first table,
// so the rows skipped on the way are neither read whole nor joined; the list shows the same rows
// in the same order as skipping them would, its conditions (an OR among them) kept as they were.
TEST_P(RecordGridTest, FarPagesPickTheirRowsByRowIdAndShowTheSameRows)
{
    const QString list = QStringLiteral(
        "Select a.fy_id, a.fy_name, c.lp_name from fyxx as a LEFT JOIN lpxx as c ON a.lp_id=c.lp_id "
        "where a.fy_zt='待租' or c.lp_name='乙苑' ");
    const QString order = QStringLiteral("order by a.fy_id DESC");
    if (isMdb()) {
        const auto late = PagedRows::LateRowStatement(list + order, conn());
        ASSERT_TRUE(late.has_value());
        EXPECT_EQ(late->head + QStringLiteral(" LIMIT 5 OFFSET 10") + late->tail,
                  QStringLiteral("Select a.fy_id, a.fy_name, c.lp_name from fyxx as a LEFT JOIN lpxx as c ON "
                                 "a.lp_id=c.lp_id WHERE a.rowid IN (SELECT a.rowid from fyxx as a LEFT JOIN lpxx as c "
                                 "ON a.lp_id=c.lp_id where a.fy_zt='待租' or c.lp_name='乙苑' order by a.fy_id DESC "
                                 "LIMIT 5 OFFSET 10) AND ( a.fy_zt='待租' or c.lp_name='乙苑' ) order by a.fy_id DESC"));
        // An order that may tie, or rows that are not rows of the first table: skipped as before.
        EXPECT_FALSE(PagedRows::LateRowStatement(list + QStringLiteral("order by c.lp_name"), conn()).has_value());
        EXPECT_FALSE(PagedRows::LateRowStatement(
            QStringLiteral("Select a.fy_zt, count(*) from fyxx as a group by a.fy_zt order by a.fy_zt"), conn()).has_value());
    } else {
        EXPECT_FALSE(PagedRows::LateRowStatement(list + order, conn()).has_value());
    }

    SmallPages pages(20, 50, 4);
    exec(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name, lp_address) VALUES ('LP1', '甲苑', '一路')"));
    exec(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name, lp_address) VALUES ('LP2', '乙苑', '二路')"));
    ASSERT_TRUE(conn().BeginTrans());
    QStringList expected;   // newest number first
    {
        QSqlQuery q(conn().Database());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO fyxx (fy_id, lp_id, fy_name, fy_zt) VALUES (?, ?, ?, ?)")));
        for (int i = 0; i < 240; ++i) {
            const QString id = QStringLiteral("FY%1").arg(i, 4, 10, QLatin1Char('0'));
            const bool shown = i % 3 != 0 || i % 2 == 0;   // 待租, or in 乙苑
            q.addBindValue(id);
            q.addBindValue(i % 2 == 0 ? QStringLiteral("LP2") : QStringLiteral("LP1"));
            q.addBindValue(QStringLiteral("房%1").arg(i));
            q.addBindValue(i % 3 != 0 ? QStringLiteral("待租") : QStringLiteral("已租"));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            if (shown)
                expected.prepend(id);
        }
    }
    ASSERT_TRUE(conn().CommitTrans());
    RecordGridModel model;
    model.SetColumns({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("楼盘")});
    ASSERT_EQ(fillCounted(model, list, order), QStringLiteral("共 %1 条记录").arg(expected.size()));
    QStringList shown;
    for (int r = 1; r <= expected.size(); ++r)
        shown << model.CellText(r, 1);
    EXPECT_EQ(shown, expected);
    // Read again from the middle, where the rows are picked by row id and the far half from the end.
    for (int r : {int(expected.size()) / 2, int(expected.size()) / 2 + 21, 45, int(expected.size()) - 3})
        EXPECT_EQ(model.CellText(r, 1), expected.value(r - 1)) << r;
}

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

// The page reader reads the newest request first and gives up the oldest waiting ones, saying
// so, so that a page still on the screen is asked for again; every page asked for is either read
// or given up, never forgotten.
TEST_P(RecordGridTest, PageReaderReadsTheNewestFirstAndReportsWhatItGivesUp)
{
    addLogRows(400);
    PageReader reader;
    QList<qint64> read, givenUp;
    QObject::connect(&reader, &PageReader::Read,
                     [&](quint64, qint64 page, const QVector<PagedRows::Row>& rows, const QString& error) {
                         EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                         EXPECT_EQ(rows.size(), 10);
                         read << page;
                     });
    QObject::connect(&reader, &PageReader::Superseded, [&](quint64, qint64 page) { givenUp << page; });
    const QString base = conn().Translate(kQuery + kOrder);
    const int asked = PageReader::kWaiting + 4;
    for (int page = 0; page < asked; ++page) {
        const QString window = isMdb() ? QStringLiteral(" LIMIT 10 OFFSET %1").arg(page * 10)
                                       : QStringLiteral(" ROWS %1 TO %2").arg(page * 10 + 1).arg(page * 10 + 10);
        reader.Request(conn(), 1, page, base + window);
    }
    QElapsedTimer clock;
    clock.start();
    while (read.size() + givenUp.size() < asked && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(read.size() + givenUp.size(), asked);
    EXPECT_FALSE(givenUp.isEmpty());
    ASSERT_FALSE(read.isEmpty());
    EXPECT_TRUE(read.contains(asked - 1));   // the newest is never given up
    for (qint64 page : givenUp)
        EXPECT_FALSE(read.contains(page));
}

// A read given up while the engine runs it is cancelled there, and the reader goes on reading
// the newer pages on the same connection.
TEST_P(RecordGridTest, APageReadCancelledForANewerOneLeavesTheReaderReading)
{
    addLogRows(120);
    PageReader reader;
    QMap<qint64, int> read;
    QList<qint64> givenUp;
    QObject::connect(&reader, &PageReader::Read,
                     [&](quint64, qint64 page, const QVector<PagedRows::Row>& rows, const QString& error) {
                         EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                         read[page] = int(rows.size());
                     });
    QObject::connect(&reader, &PageReader::Superseded, [&](quint64, qint64 page) { givenUp << page; });
    auto window = [&](qint64 skip) {
        return isMdb() ? QStringLiteral(" LIMIT 10 OFFSET %1").arg(skip)
                       : QStringLiteral(" ROWS %1 TO %2").arg(skip + 1).arg(skip + 10);
    };
    // 120 ^ 4 rows, nearly all skipped: long enough to be running when it is given up.
    const QString slow = conn().Translate(QStringLiteral("Select a.log_info, b.czy_id, c.log_name, d.log_data "
                                                         "from log a, log b, log c, log d"))
                         + window(207360000 - 10);
    const QString base = conn().Translate(kQuery + kOrder);
    auto waitFor = [&](auto done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    reader.Request(conn(), 1, 0, slow);
    QTest::qWait(150);
    reader.Request(conn(), 1, 5, base + window(50));
    waitFor([&] { return read.contains(5); });
    EXPECT_EQ(givenUp, QList<qint64>{0});
    EXPECT_EQ(read.value(5, -1), 10);
    reader.Request(conn(), 1, 11, base + window(110));
    waitFor([&] { return read.contains(11); });
    EXPECT_EQ(read.value(11, -1), 10);
    EXPECT_FALSE(read.contains(0));
}

// A cancel raised just as a statement ended (the reader or counter raced with it) must not end
// the next statement on the connection that is kept.
TEST_P(RecordGridTest, ACancelThatCameLateDoesNotEndTheNextStatement)
{
    addLogRows(30);
    const QString connectionText = conn().Dialect().ConnectionText(conn().Path());
    SideConnection side;
    QString error;
    for (int round = 0; round < 3; ++round) {
        DbConnection* connection = side.Ensure(connectionText, &error);
        ASSERT_NE(connection, nullptr) << error.toStdString();
        side.InterruptHandle().Raise();
        side.Finished(true, true);
        connection = side.Ensure(connectionText, &error);
        ASSERT_NE(connection, nullptr) << error.toStdString();
        QSqlQuery q(connection->Database());
        ASSERT_TRUE(q.exec(connection->Translate(QStringLiteral("SELECT COUNT(*) FROM log"))))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next()) << q.lastError().text().toStdString();
        EXPECT_EQ(q.value(0).toInt(), 30);
    }
}

// An assistive technology walking a long list sees the rows on screen, not every row of the
// list: walking it and closing the list stay quick however long the list is.
TEST(RecordGridAccessibility, ALongListExposesTheRowsOnScreenAndClosesQuickly)
{
    QAccessible::setActive(true);
    const int rows = 2000;
    const int columns = 12;
    QElapsedTimer timer;
    timer.start();
    {
        QWidget window;
        window.resize(600, 400);
        auto* grid = new RecordGrid(QStringLiteral("房源列表"), &window);
        grid->setGeometry(0, 0, 600, 400);
        QList<RecordGrid::Column> table;
        for (int c = 1; c <= columns; ++c)
            table << RecordGrid::Column{QStringLiteral("列%1").arg(c), 60};
        grid->SetUp(table, RecordGrid::Mode::Direct);
        grid->Model()->SetRows(rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                grid->Model()->SetCellText(r, c, QStringLiteral("%1-%2").arg(r).arg(c));
        window.show();

        // Walk the whole accessible tree of the grid, as a screen reader does.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(iface, nullptr);
        QAccessibleTableInterface* t = iface->tableInterface();
        ASSERT_NE(t, nullptr);
        const int shownRows = grid->BottomRow() - grid->TopRow() + 1;
        EXPECT_LE(t->rowCount(), shownRows + 1) << "only the rows on screen";
        EXPECT_GE(t->rowCount(), shownRows);
        QStringList seen;
        for (int i = 0; i < iface->childCount(); ++i)
            if (QAccessibleInterface* child = iface->child(i))
                seen << child->text(QAccessible::Name);
        EXPECT_TRUE(seen.contains(QStringLiteral("1-1")));
        EXPECT_FALSE(seen.contains(QStringLiteral("%1-1").arg(rows)));

        // Scrolled to the end, the rows there are the ones exposed, by their places on screen.
        grid->scrollToBottom();
        QAccessibleInterface* last = t->cellAt(t->rowCount() - 1, 0);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("%1-1").arg(rows));
        for (int i = 0; i < iface->childCount(); ++i)
            if (QAccessibleInterface* child = iface->child(i))
                seen << child->text(QAccessible::Name);
        window.close();
    }
    // Generous for a slow machine; the whole tree of 24,000 cells took minutes.
    EXPECT_LT(timer.elapsed(), 1000);
    QAccessible::setActive(false);
}
