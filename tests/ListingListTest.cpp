// The listing list on both kinds: status boxes, text and range searches, row colours, and
// deleting a listing with its follow-ups and pictures.
#include "DbTestFixture.h"

#include "admin/AppConfig.h"
#include "core/IniFile.h"
#include "db/DbConnection.h"
#include "grid/RecordGridModel.h"
#include "records/listings/ListingDelete.h"
#include "records/listings/ListingList.h"
#include "records/listings/ListingRules.h"
#include "records/listings/ListingPictures.h"

namespace {

// The condition under which every status is shown; the status-box test starts from it and toggles
// boxes on top.
const QString kAll = kListingAllCondition;

}  // namespace

// Adds listing helpers to the shared store fixture; QM58_BOTH_KINDS at the end runs every test on
// both database kinds.
class ListingListTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skipped kind or a failed base setup leaves no store to write to, so the building row
        // is not inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Listings default to building LP1, so it must exist for searches by building name to find
        // them.
        exec(QStringLiteral("INSERT INTO lpxx (lp_id, lp_name, lp_address) VALUES ('LP1', '阳光花园', '人民路1号')"));
    }

    // Inserts a rental listing, passing every value through SqlQuoted so texts such as O'Brien's
    // are stored as typed; total fills fy_gpzj, the asking price the range searches compare.
    void listing(const QString& id, const QString& status, const QString& name = QStringLiteral("房"),
                 const QString& floor = QStringLiteral("1"), const QString& total = QString(),
                 const QString& building = QStringLiteral("LP1"))
    {
        exec(QStringLiteral("INSERT INTO fyxx (fy_id, lp_id, fy_lx, fy_zt, fy_name, fy_lc, fy_gpzj) "
                            "VALUES (%1, %2, '出租', %3, %4, %5, %6)")
                 .arg(SqlQuoted(id), SqlQuoted(building), SqlQuoted(status), SqlQuoted(name), SqlQuoted(floor),
                      SqlQuoted(total)));
    }
    // The listing numbers the list shows under `condition`, in its order.
    QStringList shown(const QString& condition)
    {
        // Ordering by the list key descending puts the highest number first, which is why every
        // expected list runs from FY7 down to FY1.
        return firstColumn(ListingListQuery() + condition + RecordGridModel::OrderByKeyDesc(kListingListKey));
    }
    // Fails the test if the search is refused, then shows what its condition selects; refusals are
    // checked separately.
    QStringList searchText(std::array<ListingTextPanel, 3> panels)
    {
        const ListingSearchPlan plan = BuildListingTextSearch(panels);
        EXPECT_FALSE(plan.Refused()) << plan.message.toStdString();
        return shown(plan.condition);
    }
};

TEST_P(ListingListTest, StatusBoxesHideTheirStatusWhateverTheConditionIs)
{
    // FY1..FY7: one listing of each status, in the boxes' order.
    QStringList all;
    for (int i = 0; i < 7; ++i) {
        // FY(i+1) gets the status of box i; prepending builds the list in the same descending
        // order shown gives.
        listing(QStringLiteral("FY%1").arg(i + 1), ListingStatusBoxes()[size_t(i)].status);
        all.prepend(QStringLiteral("FY%1").arg(i + 1));
    }
    EXPECT_EQ(shown(kAll), all);

    struct Click {
        const char* status;
        bool ticked;
        QStringList expected;
    };
    // 已售 is FY4, 已租 FY5, 预留 FY6.
    const QList<Click> clicks{
        {"已售", false, {"FY7", "FY6", "FY5", "FY3", "FY2", "FY1"}},
        {"已租", false, {"FY7", "FY6", "FY3", "FY2", "FY1"}},
        {"已售", true, {"FY7", "FY6", "FY4", "FY3", "FY2", "FY1"}},
        {"已售", true, {"FY7", "FY6", "FY4", "FY3", "FY2", "FY1"}},   // a fragment is never doubled
        {"预留", false, {"FY7", "FY4", "FY3", "FY2", "FY1"}},
    };
    QString condition = kAll;
    for (const Click& c : clicks) {
        // Unticking adds a fragment that hides the status and ticking takes it out; after 已售 and
        // 已租 are unticked FY4 and FY5 are gone, and re-ticking 已售 brings back FY4 only, once
        // however often it is ticked.
        condition = ToggleStatus(condition, QString::fromUtf8(c.status), c.ticked);
        EXPECT_EQ(shown(condition), c.expected) << c.status << c.ticked;
    }

    // A search replaces the condition: reserved listings show again though 预留 stays unticked;
    // clicking the box twice hides them again.
    condition = BuildListingTextSearch({}).condition;
    // The search with no panels yields a condition showing all seven, FY6 included, though 预留 was
    // left unticked.
    EXPECT_EQ(shown(condition), all);
    // Ticking then unticking 预留 adds its hiding fragment to the fresh condition: seven listings
    // less FY6 gives six.
    condition = ToggleStatus(condition, ListingStatus::Held, true);
    condition = ToggleStatus(condition, ListingStatus::Held, false);
    EXPECT_FALSE(shown(condition).contains(QStringLiteral("FY6")));
    EXPECT_EQ(shown(condition).size(), 6);
}

TEST_P(ListingListTest, TextSearchMatchesExactlyUnlessFuzzyAndQuotesWhatIsTyped)
{
    listing(QStringLiteral("FY1"), ListingStatus::ForRent, QStringLiteral("花园"));
    listing(QStringLiteral("FY2"), ListingStatus::ForSale, QStringLiteral("东方花园小区"));
    listing(QStringLiteral("FY3"), ListingStatus::ForSale, QStringLiteral("O'Brien's"));
    listing(QStringLiteral("FY4"), ListingStatus::ForRent, QStringLiteral("孤房"), QStringLiteral("1"), {},
            QStringLiteral("LP-gone"));   // its building row is missing

    // Field indices as the search reads them; index 11 is the entry-time column searched below.
    const int name = 4, building = 5, status = 3;
    // Fuzzy 花园 finds FY1 and FY2, exact only FY1; the quote-laden text finds nothing, being
    // matched as a value; 阳光 misses FY4 because its building row is missing; panels with field 0
    // or -1 are skipped, so the third panel alone picks FY4.
    const QList<std::tuple<std::array<ListingTextPanel, 3>, QStringList>> cases{
        {{{{name, QStringLiteral("花园"), true}}}, {"FY2", "FY1"}},
        {{{{name, QStringLiteral("花园"), false}}}, {"FY1"}},
        {{{{name, QStringLiteral("O'Brien's"), false}}}, {"FY3"}},
        {{{{name, QStringLiteral("' or '1'='1"), true}}}, {}},
        {{{{building, QStringLiteral("阳光"), true}}}, {"FY3", "FY2", "FY1"}},
        {{{{name, QStringLiteral("花园"), true}, {status, QStringLiteral("待售"), false}}}, {"FY2"}},
        {{{{0, {}, false}, {-1, {}, false}, {name, QStringLiteral("房"), true}}}, {"FY4"}},
        {{}, {"FY4", "FY3", "FY2", "FY1"}},
        // A date-time column (录入时间) searched by a part of its text.
        {{{{11, QString::number(QDate::currentDate().year()), true}}}, {"FY4", "FY3", "FY2", "FY1"}},
    };
    for (const auto& [panels, expected] : cases)
        EXPECT_EQ(searchText(panels), expected) << panels[0].text.toStdString();

    // A panel with a field but no text stops the search with its own message.
    const QList<std::tuple<std::array<ListingTextPanel, 3>, const char*>> refusals{
        {{{{name, {}, true}}}, "请输入第一查询内容！"},
        {{{{name, QStringLiteral("花园"), true}, {status, {}, false}}}, "请输入第二查询内容！"},
        {{{{0, {}, false}, {0, {}, false}, {building, {}, false}}}, "请输入第三查询内容！"},
    };
    // Each refusal names the first panel that has a field but no text, and leaves no condition to
    // show.
    for (const auto& [panels, message] : refusals) {
        const ListingSearchPlan plan = BuildListingTextSearch(panels);
        EXPECT_TRUE(plan.Refused());
        EXPECT_EQ(plan.message, QString::fromUtf8(message));
        EXPECT_TRUE(plan.condition.isEmpty());
    }
}

TEST_P(ListingListTest, RangeSearchComparesNumbersAlikeOnBothKindsAndRefusesNonNumbers)
{
    listing(QStringLiteral("FY1"), ListingStatus::ForSale, QStringLiteral("a"), QStringLiteral("6"), QStringLiteral("80"));
    listing(QStringLiteral("FY2"), ListingStatus::ForSale, QStringLiteral("b"), QStringLiteral("6"), QStringLiteral("120"));
    listing(QStringLiteral("FY3"), ListingStatus::ForSale, QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("50"));
    listing(QStringLiteral("FY4"), ListingStatus::ForSale, QStringLiteral("d"), QStringLiteral("12"), QStringLiteral("99.5"));
    listing(QStringLiteral("FY5"), ListingStatus::ForSale, QStringLiteral("e"), QStringLiteral("10"), QStringLiteral("100.5"));
    // A rental has no asking price: its empty text reads as 0 on both kinds.
    listing(QStringLiteral("FY6"), ListingStatus::ForRent, QStringLiteral("f"), QStringLiteral("8"), QString());

    // floor and total are the field indices of floor and asking price; 0, 1 and 2 pick equal, less
    // and greater.
    const int floor = 1, total = 6;
    const int equal = 0, less = 1, greater = 2;
    // Floor above 5 and price below 100 keeps FY1 (6, 80), FY4 (12, 99.5) and FY6 (8, empty as 0);
    // full-width digits give the same; 99.50 equals 99.5 numerically; floor below 10 keeps 8,
    // which would sort after 10 as text.
    const QList<std::tuple<std::array<ListingRangeCondition, 2>, QStringList>> cases{
        {{{{floor, greater, QStringLiteral("5")}, {total, less, QStringLiteral("100")}}}, {"FY6", "FY4", "FY1"}},
        {{{{floor, greater, QStringLiteral("５")}, {total, less, QStringLiteral("１００")}}}, {"FY6", "FY4", "FY1"}},
        {{{{total, greater, QStringLiteral("99.5")}}}, {"FY5", "FY2"}},
        {{{{total, equal, QStringLiteral("99.50")}}}, {"FY4"}},
        {{{{floor, less, QStringLiteral("10")}}}, {"FY6", "FY3", "FY2", "FY1"}},   // as numbers, not texts: floor 8 is below 10
        {{{{0, equal, {}}, {floor, equal, QStringLiteral("12")}}}, {"FY4"}},
        {{}, {"FY6", "FY5", "FY4", "FY3", "FY2", "FY1"}},
    };
    for (const auto& [conditions, expected] : cases) {
        const ListingSearchPlan plan = BuildListingRangeSearch(conditions);
        // A refused plan has no condition, so the case stops instead of showing everything.
        ASSERT_FALSE(plan.Refused()) << plan.message.toStdString();
        EXPECT_EQ(shown(plan.condition), expected) << plan.condition.toStdString();
    }

    // A missing entry is said under the default title; a typed value that cannot be searched
    // is a check ("提示").
    const QList<std::tuple<std::array<ListingRangeCondition, 2>, const char*, bool>> refusals{
        {{{{floor, greater, {}}}}, "请输入第一查询条件！", false},
        {{{{floor, greater, QStringLiteral("5")}, {total, less, QStringLiteral(" ")}}}, "请输入第二查询条件！", false},
        {{{{floor, greater, QStringLiteral("5 or 1=1")}}}, "第一查询条件必须是数字！", true},
        {{{{floor, greater, QStringLiteral("5")}, {total, less, QStringLiteral("1e3")}}}, "第二查询条件必须是数字！", true},
        {{{{floor, greater, QStringLiteral("5);delete from fyxx;--")}}}, "第一查询条件必须是数字！", true},
        {{{{floor, -1, QStringLiteral("5")}}}, "请选择第一比较方式！", true},
    };
    // Empty or blank text is a missing entry with check false; non-numbers, including SQL-shaped
    // text and the exponent form 1e3, and a comparison of -1 are refused with check true.
    for (const auto& [conditions, message, check] : refusals) {
        const ListingSearchPlan plan = BuildListingRangeSearch(conditions);
        EXPECT_EQ(plan.message, QString::fromUtf8(message));
        EXPECT_EQ(plan.check, check) << message;
        EXPECT_TRUE(plan.condition.isEmpty());
    }
    // The six listings are all still there, so none of the refused texts reached the table.
    EXPECT_EQ(countRows(QStringLiteral("fyxx")), 6);
}

TEST_P(ListingListTest, RowsTakeTheColourOfTheirStatus)
{
    // Only the sold colour is set, to 255; every other status expects the colour Read gives when
    // its key is absent.
    IniFile ini;
    ini.setValue(QStringLiteral("颜色配置"), QStringLiteral("房源列表已售颜色"), QStringLiteral("255"));
    const AppConfig settings = AppConfig::Read(ini);
    const QList<std::tuple<const char*, std::optional<quint32>>> cases{
        {"待售", 16744576u}, {"待租", 57472u},  {"待租待售", 55512u}, {"已售", 255u},
        {"已租", 33023u},    {"预留", 16746496u}, {"预售", 8429696u},  {"停售", std::nullopt},
    };
    // A row is passed as listing number, type and status; 停售 has no colour, so nullopt is
    // expected.
    for (const auto& [status, colour] : cases)
        EXPECT_EQ(ListingRowColour({QStringLiteral("FY1"), QStringLiteral("出租"), QString::fromUtf8(status)}, settings),
                  colour)
            << status;
}

TEST_P(ListingListTest, DeleteRefusedWhileADealHoldOrViewingNamesTheListing)
{
    listing(QStringLiteral("FY1"), ListingStatus::ForRent, QStringLiteral("花园"));
    const QList<std::pair<const char*, const char*>> users{
        {"zsxx", "INSERT INTO zsxx (zs_id, fy_id, kh_id) VALUES ('HT1', 'FY1', 'KH1')"},
        {"ldxx", "INSERT INTO ldxx (ld_id, fy_id, kh_id) VALUES ('LD1', 'FY1', 'KH1')"},
        {"kfxx", "INSERT INTO kfxx (kf_id, fy_id, kh_id) VALUES ('KF1', 'FY1', 'KH1')"},
    };
    // An active follow-up on FY1, which must survive every refused delete.
    exec(QStringLiteral("INSERT INTO fygjxx (gj_id, fy_id, gj_gjzt) VALUES ('G1', 'FY1', '执行中')"));
    // A deal, a hold or a viewing naming FY1 each blocks the delete alone; its row is removed
    // before the next case so the cases do not overlap.
    for (const auto& [table, insert] : users) {
        exec(QString::fromUtf8(insert));
        const RecordOutcome used = DeleteListing(QStringLiteral("FY1"));
        EXPECT_EQ(used.status, RecordOutcome::Status::Refused) << table;
        EXPECT_EQ(used.message, QStringLiteral("房源已被使用无法删除")) << table;
        exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
    }
    EXPECT_EQ(countRows(QStringLiteral("fyxx")), 1);
    EXPECT_EQ(countRows(QStringLiteral("fygjxx")), 1);
    // A refused delete writes no log row.
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_P(ListingListTest, DeleteTakesFollowUpsPicturesAndLogsItsNameInOneGo)
{
    listing(QStringLiteral("FY1"), ListingStatus::ForRent, QStringLiteral("花园"));
    listing(QStringLiteral("FY2"), ListingStatus::ForRent, QStringLiteral("别家"));
    // Two follow-ups on FY1 and one on FY2, to show that only the deleted listing's rows go.
    for (const char* row : {"('G1', 'FY1')", "('G2', 'FY1')", "('G3', 'FY2')"})
        exec(QStringLiteral("INSERT INTO fygjxx (gj_id, fy_id) VALUES ") + QString::fromUtf8(row));
    DbConnection pictures;
    ASSERT_TRUE(OpenPictureDatabase(pictures)) << pictures.LastError().toStdString();
    for (const char* owner : {"FY1", "FY1", "FY2"})
        ASSERT_TRUE(AddListingPicture(pictures, QString::fromUtf8(owner), QByteArray("GIF89a")).Done());
    const auto pictureCount = [&](const char* id) { return CountListingPictures(pictures, QString::fromUtf8(id)); };

    // Without its picture database nothing is deleted, and the failure is told.
    const QString picturePath = SharedDb().pictureDatabasePath;
    // The shared picture path is pointed at a missing folder so a delete that opens it itself must
    // fail; the real path is put back before any check.
    SharedDb().pictureDatabasePath = dir_.filePath(QStringLiteral("缺少/图片.") + (isMdb() ? "mdb" : "fdb"));
    const RecordOutcome failed = DeleteListing(QStringLiteral("FY1"));
    SharedDb().pictureDatabasePath = picturePath;
    EXPECT_EQ(failed.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("删除失败："))) << failed.message.toStdString();
    // The failed delete changed nothing: listings, follow-ups, pictures and the log are as before.
    EXPECT_EQ(countRows(QStringLiteral("fyxx")), 2);
    EXPECT_EQ(countRows(QStringLiteral("fygjxx")), 3);
    EXPECT_EQ(pictureCount("FY1"), 2);
    EXPECT_TRUE(logRows().isEmpty());

    // Given the open picture connection, the delete removes FY1, its two follow-ups and its two
    // pictures, leaves FY2 and the building, and logs the listing's name.
    const RecordOutcome done = DeleteListing(QStringLiteral("FY1"), pictures);
    EXPECT_TRUE(done.Done()) << done.message.toStdString();
    EXPECT_EQ(done.message, QStringLiteral("删除成功！"));
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT fy_id FROM fyxx")), QStringList{QStringLiteral("FY2")});
    EXPECT_EQ(firstColumn(QStringLiteral("SELECT gj_id FROM fygjxx")), QStringList{QStringLiteral("G3")});
    EXPECT_EQ(pictureCount("FY1"), 0);
    EXPECT_EQ(pictureCount("FY2"), 1);
    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 1);
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("删除|1001 [删除房源] 花园")});

    // Deleted meanwhile elsewhere: a failure, no second log row.
    const RecordOutcome gone = DeleteListing(QStringLiteral("FY1"), pictures);
    EXPECT_EQ(gone.status, RecordOutcome::Status::Failed);
    EXPECT_EQ(logRows().size(), 1);
}

// Runs every test above on both database kinds.
QM58_BOTH_KINDS(ListingListTest);
