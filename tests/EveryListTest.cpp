// Every list window of the catalogue, opened on a sample agency whose lists are longer than
// three screens: the grid lists exactly the rows its statement gives, every count it shows says
// that number, and its last row can be reached and read; the same after one search of each list.
// A list window added to the catalogue later is opened here without a new test; its search is
// asked for by the completeness check below.
//
// And the other side: a read that fails (the fill, the count, rows read later, a match, the
// statistics, the reminder counts, a pick list) says "查询失败：" and never shows a count.
#include <QFontMetrics>
#include <QStyle>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "DbTestFixture.h"
#include "admin/AppConfig.h"
#include "admin/OperatorSession.h"
#include "admin/PermissionNames.h"
#include "admin/ViewLimits.h"
#include "app/TaskWindowCatalog.h"
#include "admin/LookupLists.h"
#include "ui/widgets/RecordListWindow.h"
#include "core/IniFile.h"
#include "db/AppDatabase.h"
#include "db/ListCount.h"
#include "records/NameSuggestions.h"
#include "records/customers/CustomerStore.h"
#include "records/PartyLookup.h"
#include "ui/listings/FollowUpWindows.h"
#include "ui/shell/ReminderPanel.h"
#include "ui/admin/LogViewWindow.h"
#include "ui/admin/ViewCountStatsWindow.h"
#include "ui/listings/ListingListWindow.h"
#include "ui/matching/CustomerMatchWindow.h"
#include "ui/matching/ListingMatchWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordGrid.h"
#include "ui/widgets/RecordListWindow.h"
#include "ui/widgets/SearchStrip.h"

namespace {

constexpr int kDemoListings = 2000;
// Customers who wish for any flat to rent: each matches every rental on offer, and every
// rental on offer matches all of them.
constexpr int kOpenCustomers = 120;
const QString kOpenCustomerPrefix = QStringLiteral("KHOPEN");

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

bool WaitForCount(RecordGrid* grid)
{
    QElapsedTimer clock;
    clock.start();
    while (grid->CountPending() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return !grid->CountPending();
}

// What the engine itself gives for a statement: its rows, and the key of the last one.
struct EngineRows
{
    qint64 count = 0;
    QString lastKey;
    QString error;
};

EngineRows ReadAll(DbConnection& connection, const QString& statement)
{
    EngineRows rows;
    QSqlQuery q(connection.Database());
    q.setForwardOnly(true);
    if (!q.exec(connection.Translate(statement))) {
        rows.error = q.lastError().text();
        return rows;
    }
    QVariant last;
    while (q.next()) {
        ++rows.count;
        last = q.value(0);
    }
    if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
        rows.error = q.lastError().text();
    rows.lastKey = ValueText(last).trimmed();
    return rows;
}

// The number a label states about the list ("共 12 条记录", "共 12 记录"; 0 for "未查询到记录"),
// or -1 when it states none.
qint64 StatedCount(const QString& text)
{
    static const QRegularExpression stated(QStringLiteral("共\\s*(\\d+)\\s*条?\\s*记录"));
    if (text == RecordGridModel::CountLabel(0))
        return 0;
    const auto m = stated.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Grids that list a statement's rows (the statistics and loan grids are written cell by cell).
QList<RecordGrid*> ListGrids(QWidget* window)
{
    QList<RecordGrid*> grids;
    for (RecordGrid* grid : window->findChildren<RecordGrid*>())
        if (grid->Model()->GetMode() != RecordGrid::Mode::Direct)
            grids << grid;
    return grids;
}

void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    button->click();
    QCoreApplication::processEvents();
}

QPushButton* ButtonNamed(QWidget* window, const QString& text)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A list strip's search: the field of `caption`, the text, fuzzy or not; dates (when the strip
// has them) over the agency's whole history.
void StripSearch(QWidget* window, const QString& caption, const QString& text, bool fuzzy)
{
    auto* list = qobject_cast<RecordListWindow*>(window);
    ASSERT_NE(list, nullptr);
    SearchStrip* strip = list->Search();
    const int at = strip->TypeBox()->findText(caption);
    ASSERT_GE(at, 0) << caption.toStdString();
    strip->TypeBox()->setCurrentIndex(at);
    strip->TextBox()->setText(text);
    strip->FuzzyBox()->setChecked(fuzzy);
    if (strip->StartBox()) {
        strip->StartBox()->setDate(QDate::currentDate().addYears(-50));
        strip->EndBox()->setDate(QDate::currentDate().addDays(1));
    }
    Click(strip->SearchButton());
}

// One search of each list window whose result is longer than a screen, or why it has none.
struct ListSearch
{
    std::function<void(QWidget*)> run;
    QString none;
};

const std::map<QString, ListSearch>& Searches()
{
    static const std::map<QString, ListSearch> searches{
        {u("楼盘列表"), {[](QWidget* w) { StripSearch(w, u("查询全部"), {}, false); }, {}}},
        {u("房东列表"), {[](QWidget* w) { StripSearch(w, u("备注"), u("委托"), true); }, {}}},
        {u("客户列表"), {[](QWidget* w) { StripSearch(w, u("租购需求"), u("求购"), false); }, {}}},
        {u("租售统计"), {[](QWidget* w) { StripSearch(w, u("租售类型"), u("出租"), false); }, {}}},
        {u("预留预售列表"), {[](QWidget* w) { StripSearch(w, u("查询全部"), {}, false); }, {}}},
        {u("看房登记列表"), {[](QWidget* w) { StripSearch(w, u("查询全部"), {}, false); }, {}}},
        {u("房源列表"),
         {[](QWidget* w) {
              // A range search: the listings above the second floor.
              auto* list = qobject_cast<ListingListWindow*>(w);
              ASSERT_NE(list, nullptr);
              const auto& range = list->RangePanels()[0];
              range.field->setCurrentIndex(range.field->findText(u("所在楼层")));
              range.comparison->setCurrentIndex(range.comparison->findText(u("大于")));
              range.value->setText(QStringLiteral("2"));
              Click(list->RangeSearchButton());
          },
          {}}},
        {u("查看日志"),
         {[](QWidget* w) {
              // Every log row of the last three years.
              const QList<QDateEdit*> boxes = w->findChildren<QDateEdit*>();
              ASSERT_EQ(boxes.size(), 2);
              for (QDateEdit* box : boxes) {
                  if (box->accessibleName() == u("起始日期"))
                      box->setDate(QDate::currentDate().addYears(-3));
              }
              Click(ButtonNamed(w, u("查询")));
          },
          {}}},
        {u("查看次数统计"),
         {[](QWidget* w) {
              auto* stats = qobject_cast<ViewCountStatsWindow*>(w);
              ASSERT_NE(stats, nullptr);
              stats->ShowStats(ContactKind::Customer);
          },
          {}}},
        {u("客户匹配"),
         {[](QWidget* w) {
              auto* match = qobject_cast<CustomerMatchWindow*>(w);
              ASSERT_NE(match, nullptr);
              ASSERT_TRUE(match->TakeCustomer(kOpenCustomerPrefix + QStringLiteral("001")));
              Click(ButtonNamed(w, u("匹配")));
          },
          {}}},
        {u("房源匹配"),
         {[](QWidget* w) {
              // A rental on offer: every open customer fits it.
              auto* match = qobject_cast<ListingMatchWindow*>(w);
              ASSERT_NE(match, nullptr);
              Recordset rs;
              ASSERT_TRUE(rs.Open(u("select fy_id from fyxx where fy_lx='出租' and fy_zt='待租' order by fy_id"),
                                  SharedDb().connection));
              ASSERT_FALSE(rs.IsEOF());
              ASSERT_TRUE(match->TakeListing(rs.GetText(0)));
              Click(ButtonNamed(w, u("匹配")));
          },
          {}}},
        {u("房源跟进列表"), {{}, u("a search finds the follow-ups of one listing: a handful")}},
        {u("跟进提示"), {{}, u("the due follow-ups have no search")}},
        {u("出租到期提示"), {{}, u("the ended rentals have no search")}},
        {u("新匹配"), {{}, u("the new matches have no search")}},
    };
    return searches;
}

// A sample agency of every target, made once per schema and day by the folder tool; each test
// gets a copy, topped up where the sample is thin so that every list is longer than three screens.
class EveryListTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SharedDb().connection.Close();
        QString error;
        ASSERT_TRUE(MakeDemoDatabase(kind(), kDemoListings, dbFile_, &error)) << error.toStdString();
        ASSERT_TRUE(ConnectSharedDb(dbPath_, picturePath_, credentials()))
            << SharedDb().connection.LastError().toStdString();
        topUp();
        for (const QString& p : PermissionNames())
            Session().Permissions.Set(p, true);
        // The reminder lists show every operator's rows.
        IniFile ini;
        ini.setValue(QStringLiteral("其它配置"), QString::fromUtf8(AppConfig::kRemindersKey), QStringLiteral("真"));
        SetSettings(AppConfig::Read(ini));
        RegisterTaskWindows();
        main_ = std::make_unique<MainWindow>();
    }

    void TearDown() override
    {
        main_.reset();
        WindowTest::TearDown();
    }

    void topUp()
    {
        QStringList rows;
        for (int i = 1; i <= kOpenCustomers; ++i)
            rows << u("insert into khxx (kh_id, kh_name, kh_md, kh_wcjd, kh_hxyq, kh_czy, kh_lc, kh_zlc, kh_mj, kh_zmj, "
                      "kh_dj, kh_zdj, kh_zj, kh_zzj) values ('")
                        + kOpenCustomerPrefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))
                        + u("', '随便租', '求租', '未', '', '1001', '0', '0', '0', '0', '0', '0', '0', '0')");
        // Each open customer newly matches a listing on offer.
        for (int i = 1; i <= kOpenCustomers; ++i)
            rows << u("insert into xpxx (fy_id, kh_id) select min(fy_id), '") + kOpenCustomerPrefix
                        + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))
                        + u("' from fyxx where fy_zt='待租'");
        for (int i = 0; i < 90; ++i) {
            rows << u("insert into ckfdtj (ck_czy, ck_cs) values ('100%1', %2)").arg(1 + i % 4).arg(i + 1);
            rows << u("insert into ckkhtj (ck_czy, ck_cs) values ('100%1', %2)").arg(1 + i % 4).arg(i + 1);
        }
        for (const QString& sql : rows)
            exec(sql);
    }

    // Waits for the grid's count and checks it against the engine; returns the rows.
    qint64 checkGrid(QWidget* window, RecordGrid* grid, bool longerThanThreeScreens)
    {
        EXPECT_TRUE(WaitForCount(grid));
        const QString statement = grid->Records().Source();
        SCOPED_TRACE(statement.toStdString());
        EXPECT_FALSE(statement.isEmpty());
        const EngineRows engine = ReadAll(conn(), statement);
        EXPECT_TRUE(engine.error.isEmpty()) << engine.error.toStdString();
        EXPECT_EQ(grid->Model()->Failure(), QString());
        EXPECT_EQ(grid->RecordCount(), engine.count);
        EXPECT_EQ(grid->model()->rowCount(), engine.count);
        const int screen = std::max(1, grid->viewport()->height() / RecordGrid::kRowHeight);
        if (longerThanThreeScreens)
            EXPECT_GT(engine.count, 3 * screen) << "a screen holds " << screen << " rows";
        // Every count the window states is the engine's; nothing says that a read failed.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().contains(u("查询失败"))) << label->text().toStdString();
            const qint64 stated = StatedCount(label->text());
            if (stated >= 0)
                EXPECT_EQ(stated, engine.count) << label->text().toStdString();
        }
        // The last row is reached and read.
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        if (engine.count > 0) {
            EXPECT_EQ(grid->BottomRow(), engine.count);
            EXPECT_EQ(grid->CellText(int(engine.count), 1).trimmed(), engine.lastKey);
        }
        return engine.count;
    }

    std::unique_ptr<MainWindow> main_;
};

}  // namespace

TEST_P(EveryListTest, EveryListWindowListsEveryRowItsStatementGives)
{
    RecordingMessages messages;
    int lists = 0;
    for (const QString& name : TaskWindowRegistry::Names()) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<QWidget> window(TaskWindowRegistry::Create(name, *main_));
        ASSERT_NE(window, nullptr);
        window->show();
        QCoreApplication::processEvents();
        const QList<RecordGrid*> grids = ListGrids(window.get());
        if (grids.isEmpty())
            continue;
        ++lists;
        const auto search = Searches().find(name);
        ASSERT_NE(search, Searches().end()) << "a list window without a search in the table";
        for (RecordGrid* grid : grids) {
            // The match windows list nothing until a party is matched.
            if (!grid->Records().IsOpen())
                continue;
            checkGrid(window.get(), grid, true);
        }
        if (search->second.run) {
            search->second.run(window.get());
            ASSERT_FALSE(HasFatalFailure());
            for (RecordGrid* grid : grids) {
                const qint64 rows = checkGrid(window.get(), grid, false);
                EXPECT_GT(rows, std::max(1, grid->viewport()->height() / RecordGrid::kRowHeight))
                    << "the search is no longer than a screen";
            }
        } else {
            EXPECT_FALSE(search->second.none.isEmpty());
        }
        window->hide();
    }
    EXPECT_EQ(messages.Texts(), QStringList());
    EXPECT_GE(lists, 14);
}

// Every list column of bounded values (record numbers, statuses, deal types, purposes, yes/no,
// dates and times, amounts, operator numbers, lookup texts) shows its widest value whole in the
// program's font, measured here with the font's metrics; a column of free text may cut its
// texts and then shows the whole text as the cell's tooltip.
TEST_P(EveryListTest, EveryBoundedColumnShowsItsWidestValueWhole)
{
    RecordingMessages messages;
    // A lookup text longer than any of the sample's.
    exec(u("insert into h_fwcx (lx_name) values ('东南偏南略偏东')"));
    exec(u("insert into h_zhdj (lx_name) values ('豪华精装修带家电')"));
    ASSERT_TRUE(LoadLookupLists());
    // Headers of columns whose values are bounded; every one of them names what it must show.
    const QStringList boundedHeaders{
        u("编号"), u("房源编号"), u("客户编号"), u("类型"), u("状态"), u("租购"), u("完成"), u("用途"),
        u("楼层"), u("总层"), u("面积"), u("租赁价格"), u("单价"), u("总价|万元"), u("朝向"), u("户型结构"),
        u("装潢等级"), u("户型要求"), u("楼层要求"), u("面积要求"), u("单价要求"), u("总价要求"),
        u("录入人员"), u("操作员"), u("经办人"), u("工号"), u("甲佣金"), u("乙佣金"), u("定金"), u("定金金额"),
        u("看房费"), u("房源面积"), u("实际单价"), u("留售类型"), u("完成状态"), u("宗地面积"), u("车库"),
        u("车位"), u("密度"), u("容积"), u("绿化"), u("查看次数"), u("店接人员"), u("外接人员")};
    const auto isDate = [](const QString& header) {
        return (header.endsWith(u("日期")) || header.endsWith(u("时间"))) && header != u("租赁时间");
    };
    int checked = 0;
    for (const QString& name : TaskWindowRegistry::Names()) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<QWidget> window(TaskWindowRegistry::Create(name, *main_));
        ASSERT_NE(window, nullptr);
        window->show();
        QCoreApplication::processEvents();
        for (RecordGrid* grid : window->findChildren<RecordGrid*>()) {
            const QFontMetrics metrics(grid->font());
            const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
            for (int c = 1; c < grid->model()->columnCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                const QString header = grid->model()->headerData(c, Qt::Horizontal).toString();
                SCOPED_TRACE(header.toStdString());
                const QStringList texts = grid->BoundedTexts(c);
                if (boundedHeaders.contains(header) || isDate(header))
                    EXPECT_FALSE(texts.isEmpty()) << "a bounded column names its widest value";
                for (const QString& text : texts) {
                    EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(text) + 2 * margin) << text.toStdString();
                    ++checked;
                }
                // And the values the sample agency really has fit too (on the rows read first).
                if (!texts.isEmpty()) {
                    for (int r = 0; r < std::min(grid->model()->rowCount(), 25); ++r) {
                        const QString value = grid->model()->index(r, c).data().toString();
                        EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(value) + 2 * margin) << value.toStdString();
                    }
                }
            }
            // What does not fit the grid can be scrolled to.
            EXPECT_NE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
        window->hide();
    }
    EXPECT_GE(checked, 80);
    // Lookup texts, statuses and the customer list's requirements are among them.
    auto* listings = dynamic_cast<RecordListWindow*>(main_->OpenTaskWindow(u("房源列表")));
    ASSERT_NE(listings, nullptr);
    EXPECT_TRUE(listings->Grid()->BoundedTexts(10).contains(u("东南偏南略偏东")));
    EXPECT_TRUE(listings->Grid()->BoundedTexts(3).contains(u("待租待售")));
}

// A free text cut at its column's edge shows whole as the tooltip of its cell; one that fits
// shows none.
TEST_P(EveryListTest, ACutFreeTextShowsWholeAsTheCellsTooltip)
{
    RecordingMessages messages;
    exec(u("update fyxx set fy_name = '新城国际花园小区东区十八栋二单元' where fy_id = (select max(fy_id) from fyxx)"));
    std::unique_ptr<QWidget> window(TaskWindowRegistry::Create(u("房源列表"), *main_));
    auto* listings = dynamic_cast<RecordListWindow*>(window.get());
    ASSERT_NE(listings, nullptr);
    listings->show();
    RecordGrid* grid = listings->Grid();
    ASSERT_TRUE(WaitForCount(grid));
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount() && r < 30; ++r)
        if (grid->model()->index(r, 4).data().toString() == u("新城国际花园小区东区十八栋二单元"))
            row = r;
    ASSERT_GE(row, 0);
    const auto tipAt = [&](int r, int column) { return grid->CellToolTip(r + 1, column); };
    EXPECT_EQ(tipAt(row, 4), u("新城国际花园小区东区十八栋二单元"));
    EXPECT_EQ(tipAt(row, 1), QString()) << "a record number fits";
}

// The table of searches names no window that is not a list window of the catalogue.
TEST_P(EveryListTest, TheSearchTableNamesOnlyListWindows)
{
    for (const auto& [name, search] : Searches()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(TaskWindowRegistry::Has(name));
        std::unique_ptr<QWidget> window(TaskWindowRegistry::Create(name, *main_));
        EXPECT_FALSE(ListGrids(window.get()).isEmpty());
    }
}

QM58_KINDS_AND_SERVER(EveryListTest);

namespace {

// A database whose tables lost a column that a read needs: every such read fails in the engine.
class ReadFailureTest : public WindowTest
{
protected:
    void dropColumn(const QString& table, const QString& column)
    {
        exec(QStringLiteral("ALTER TABLE ") + table + (isMdb() ? QStringLiteral(" DROP COLUMN ") : QStringLiteral(" DROP "))
             + column);
    }

    // Every label of the window: none states a count, and the status row says why.
    static void ExpectNoCountStated(QWidget* window)
    {
        for (QLabel* label : window->findChildren<QLabel*>())
            EXPECT_LT(StatedCount(label->text()), 0) << label->text().toStdString();
    }

    static QString LabelNamed(QWidget* window, const QString& name)
    {
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->accessibleName() == name)
                return label->text();
        return QStringLiteral("<no label ") + name + QLatin1Char('>');
    }

    // Log rows, one a second, newest with the highest key.
    void addLogRows(int n)
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        for (int i = 1; i <= n; ++i)
            exec(QStringLiteral("insert into log (czy_id, log_data, log_name, log_info) values ('1001', %1, 'x', 'row %2')")
                     .arg(conn().Dialect().DateLiteral(start.addSecs(i)))
                     .arg(i));
    }
};

}  // namespace

TEST_P(ReadFailureTest, AListWhoseStatementFailsSaysSoInItsStatusRowAndAMessage)
{
    grant({"客户列表"});
    dropColumn(QStringLiteral("khxx"), QStringLiteral("kh_xxbz"));
    RecordingMessages messages;
    RegisterTaskWindows();
    MainWindow main;
    std::unique_ptr<QWidget> window(TaskWindowRegistry::Create(QStringLiteral("客户列表"), main));
    auto* list = qobject_cast<RecordListWindow*>(window.get());
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->StatusLabel()->text().startsWith(QStringLiteral("查询失败："))) << list->StatusLabel()->text().toStdString();
    EXPECT_EQ(list->Grid()->RecordCount(), 0);
    ASSERT_EQ(messages.Entries().size(), 1);
    EXPECT_EQ(messages.Last().title, QStringLiteral("提示"));
    EXPECT_EQ(messages.Last().text, list->StatusLabel()->text());
    ExpectNoCountStated(window.get());

    // A search fails the same way.
    messages.Clear();
    list->Search()->TypeBox()->setCurrentIndex(list->Search()->TypeBox()->findText(QStringLiteral("租购需求")));
    list->Search()->TextBox()->setText(QStringLiteral("求购"));
    list->Search()->SearchButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->StatusLabel()->text().startsWith(QStringLiteral("查询失败：")));
    EXPECT_EQ(messages.Entries().size(), 1);
}

// The first rows are read, the count fails (a row further on cannot be evaluated): the rows read
// stay listed and the label says that the count failed. Rows that cannot be read later (the
// connection went away) are reported once, not shown as an empty list.
TEST_P(ReadFailureTest, ACountOrAPageThatFailsLeavesTheRowsReadAndSaysSo)
{
    addLogRows(300);
    // Rows 1..100 (the oldest, listed last) make the engine fail when it evaluates them.
    const QString failing = isMdb() ? QStringLiteral(" where abs(iif(log_id <= 100, -9223372036854775807 - 1, 1)) > 0 ")
                                    : QStringLiteral(" where 1 / iif(log_id <= 100, 0, 1) = 1 ");
    RecordingMessages messages;
    QWidget window;
    auto* grid = new RecordGrid(QStringLiteral("日志"), &window);
    grid->SetUp({{QStringLiteral("工号"), 50}, {QStringLiteral("日期"), 120}, {QStringLiteral("名称"), 50}, {QStringLiteral("信息"), 100}});
    QStringList failures;
    QObject::connect(grid, &RecordGrid::ReadFailed, [&failures](const QString& text) { failures << text; });
    const QString label = grid->Fill(QStringLiteral("Select * from log") + failing, QStringLiteral(" order by log_data DESC, log_id DESC"));
    EXPECT_EQ(label, RecordGridModel::CountingLabel());
    const qint64 read = grid->RecordCount();
    EXPECT_GT(read, 0);
    ASSERT_TRUE(WaitForCount(grid));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(RecordGridModel::FailedLabel(QStringLiteral("未能统计记录数，已列出前 ") + QString::number(read))))
        << failures[0].toStdString();
    EXPECT_EQ(grid->Model()->Failure(), failures[0]);
    EXPECT_EQ(grid->RecordCount(), read);
    EXPECT_EQ(grid->CellText(int(read), 4), QStringLiteral("row %1").arg(301 - read));
    EXPECT_EQ(messages.Texts(), QStringList{failures[0]});

    // A whole list whose later rows cannot be read when the operator scrolls to them.
    failures.clear();
    messages.Clear();
    EXPECT_EQ(grid->Fill(QStringLiteral("Select * from log"), QStringLiteral(" order by log_data DESC, log_id DESC")),
              RecordGridModel::CountingLabel());
    ASSERT_TRUE(WaitForCount(grid));
    EXPECT_EQ(grid->RecordCount(), 300);
    EXPECT_TRUE(failures.isEmpty());
    SharedDb().connection.Close();
    EXPECT_EQ(grid->CellText(250, 4), QString());
    EXPECT_EQ(grid->CellText(260, 4), QString());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(RecordGridModel::FailedLabel(QStringLiteral("部分记录未能读取。"))))
        << failures[0].toStdString();
    EXPECT_EQ(messages.Texts(), QStringList{failures[0]});
}

TEST_P(ReadFailureTest, AMatchStatisticsReminderCountOrPickListThatFailsSaysSo)
{
    grant({"客户匹配", "业绩统计"});
    exec(QStringLiteral("insert into khxx (kh_id, kh_name, kh_md, kh_wcjd, kh_hxyq, kh_czy) values "
                        "('KH1', '张三', '求租', '未', '两室一厅', '1001')"));
    exec(QStringLiteral("insert into fyxx (fy_id, fy_name, fy_lx, fy_zt, fy_hxjg) values ('FY1', '一号', '出租', '待租', '两室一厅')"));
    dropColumn(QStringLiteral("fyxx"), QStringLiteral("fy_hxjg"));
    dropColumn(QStringLiteral("zsxx"), QStringLiteral("zs_jfyj"));
    exec(QStringLiteral("DROP INDEX fygjxx_due"));
    dropColumn(QStringLiteral("fygjxx"), QStringLiteral("gj_tx"));
    dropColumn(QStringLiteral("lpxx"), QStringLiteral("lp_py"));
    RecordingMessages messages;
    RegisterTaskWindows();
    MainWindow main;

    {
        SCOPED_TRACE("match");
        std::unique_ptr<QWidget> window(TaskWindowRegistry::Create(QStringLiteral("客户匹配"), main));
        auto* match = qobject_cast<CustomerMatchWindow*>(window.get());
        ASSERT_NE(match, nullptr);
        ASSERT_TRUE(match->TakeCustomer(QStringLiteral("KH1")));
        messages.Clear();
        Click(ButtonNamed(window.get(), QStringLiteral("匹配")));
        QCoreApplication::processEvents();
        const QString status = LabelNamed(window.get(), QStringLiteral("记录状态"));
        EXPECT_TRUE(status.startsWith(QStringLiteral("查询失败："))) << status.toStdString();
        EXPECT_EQ(messages.Texts(), QStringList{status});
        ExpectNoCountStated(window.get());
    }
    {
        SCOPED_TRACE("statistics");
        messages.Clear();
        std::unique_ptr<QWidget> window(TaskWindowRegistry::Create(QStringLiteral("业绩统计"), main));
        QCoreApplication::processEvents();
        ASSERT_EQ(messages.Entries().size(), 1);
        EXPECT_TRUE(messages.Last().text.startsWith(QStringLiteral("查询失败："))) << messages.Last().text.toStdString();
        // No totals row of zeros, as if nothing had been dealt.
        for (RecordGrid* grid : window->findChildren<RecordGrid*>())
            EXPECT_EQ(grid->model()->rowCount(), 0);
    }
    {
        SCOPED_TRACE("reminder counts");
        CountReminders(main);
        ASSERT_NE(main.Reminder(), nullptr);
        EXPECT_TRUE(main.Reminder()->Summary().contains(QStringLiteral("查询失败："))) << main.Reminder()->Summary().toStdString();
        EXPECT_FALSE(main.Reminder()->Summary().contains(QStringLiteral("共")));
    }
    {
        SCOPED_TRACE("pick list");
        QString error;
        const auto names = Suggestions({QStringLiteral("lpxx"), QStringLiteral("lp_name"), QStringLiteral("lp_py"), {}},
                                       QStringLiteral("yg"), &error);
        ASSERT_TRUE(names.has_value());
        EXPECT_TRUE(names->isEmpty());
        EXPECT_TRUE(error.startsWith(QStringLiteral("查询失败："))) << error.toStdString();
    }
    {
        SCOPED_TRACE("picker lookup");
        exec(QStringLiteral("DROP INDEX lpxx_name"));
        dropColumn(QStringLiteral("lpxx"), QStringLiteral("lp_name"));
        QString error;
        EXPECT_FALSE(FindPickableListing(PartyBox::ListingNumber, QStringLiteral("FY1"), {}, &error).has_value());
        EXPECT_TRUE(error.startsWith(QStringLiteral("查询失败："))) << error.toStdString();
        // Not found is no failure.
        EXPECT_FALSE(FindCustomer(PartyBox::CustomerNumber, QStringLiteral("KH9"), false, &error).has_value());
        EXPECT_EQ(error, QString());
        EXPECT_FALSE(LoadCustomer(QStringLiteral("KH9"), &error).has_value());
        EXPECT_EQ(error, QString());
    }
    {
        SCOPED_TRACE("the customer a match starts from");
        exec(QStringLiteral("DROP TABLE khxx"));
        QString error;
        EXPECT_FALSE(LoadCustomer(QStringLiteral("KH1"), &error).has_value());
        EXPECT_TRUE(error.startsWith(QStringLiteral("查询失败："))) << error.toStdString();
    }
}

QM58_BOTH_KINDS(ReadFailureTest);
