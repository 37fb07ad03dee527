// Adding, changing, deleting and searching buildings on both kinds.
#include "BlockedWrites.h"
#include "DbTestFixture.h"

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "records/buildings/BuildingList.h"
#include "records/buildings/BuildingStore.h"

class BuildingStoreTest : public StoreTest {
protected:
    // The ratios agree with the areas: 150, 400 and 175 over 500 give 30.00, 0.80 and 35.00.
    static BuildingRecord sample(const QString& name = QStringLiteral("阳光花园"),
                                 const QString& address = QStringLiteral("人民路1号"))
    {
        BuildingRecord r;
        r.name = name;
        r.address = address;
        r.date = QDateTime(QDate(2020, 3, 4), QTime(10, 20, 30));
        r.district = QStringLiteral("市中心");
        r.landArea = QStringLiteral("500");
        r.coverArea = QStringLiteral("150");
        r.floorArea = QStringLiteral("400");
        r.greenArea = QStringLiteral("175");
        r.density = QStringLiteral("30.00");
        r.plotRatio = QStringLiteral("0.80");
        r.greenRatio = QStringLiteral("35.00");
        r.garages = QStringLiteral("2");
        r.parkingSpaces = QStringLiteral("40");
        r.surroundings = QStringLiteral("学校、医院");
        return r;
    }
    // Adds and expects success, returning the number the store gave the building.
    QString add(const BuildingRecord& r, bool self = false)
    {
        const RecordOutcome o = AddBuilding(r, self);
        EXPECT_TRUE(o.Done()) << o.message.toStdString();
        return o.id;
    }
    QStringList logInfos() { return logRows(); }
    // Building numbers a list query gives, in order.
    QStringList ids(const QString& query) { return firstColumn(query + QStringLiteral(" order by lp_id DESC")); }
};

TEST_P(BuildingStoreTest, AddStoresTheRowWithNumberPinyinOperatorAndLog)
{
    const BuildingRecord r = sample();
    const QString id = add(r);
    // Not self-numbered, so the store makes the number itself.
    EXPECT_EQ(id, QStringLiteral("LP20240506140302"));

    const std::optional<BuildingRecord> back = LoadBuilding(id);
    ASSERT_TRUE(back);
    // The expected row is the input plus its number, the stored record time read back from the
    // row, and operator 1001 as the recorder.
    BuildingRecord expected = r;
    expected.id = id;
    expected.recordedAt = back->recordedAt;
    expected.recordedBy = QStringLiteral("1001");
    EXPECT_EQ(*back, expected);
    EXPECT_FALSE(back->recordedAt.isEmpty());
    // lp_py holds the name's pinyin initials: 阳光花园 gives yghy.
    EXPECT_EQ(scalar(QStringLiteral("SELECT lp_py FROM lpxx")), QStringLiteral("yghy"));
    // A log row reads action|operator [what] name.
    EXPECT_EQ(logInfos(), QStringList{QStringLiteral("添加|1001 [添加新楼盘] 阳光花园")});

    // A typed number is used as typed; a second add in the same second gets a new number.
    EXPECT_EQ(add(sample(QStringLiteral("二号楼"), QStringLiteral("二路")), false), QStringLiteral("LP20240506140302-2"));
    BuildingRecord own = sample(QStringLiteral("自编楼"), QStringLiteral("三路"));
    own.id = QStringLiteral("ZB-001");
    // With self set to true, the typed number ZB-001 is stored as it is.
    EXPECT_EQ(add(own, true), QStringLiteral("ZB-001"));
    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 3);
}

TEST_P(BuildingStoreTest, DuplicateNameAddressOrNumberIsRefusedAndNothingWritten)
{
    BuildingRecord first = sample();
    first.id = QStringLiteral("LP-1");
    add(first, true);
    // Each case shares one field with the first building (its address, its name or its number);
    // any of these is enough for a refusal.
    struct Case { const char* why; QString name, address, id; } cases[] = {
        {"address", QStringLiteral("新名"), QStringLiteral("人民路1号"), QStringLiteral("LP-9")},
        {"name", QStringLiteral("阳光花园"), QStringLiteral("新地址"), QStringLiteral("LP-9")},
        {"number", QStringLiteral("新名"), QStringLiteral("新地址"), QStringLiteral("LP-1")},
    };
    for (const Case& c : cases) {
        BuildingRecord r = sample(c.name, c.address);
        r.id = c.id;
        const RecordOutcome o = AddBuilding(r, true);
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << c.why;
        EXPECT_EQ(o.message, BuildingText::Duplicate) << c.why;
    }
    // A refused add writes neither a building nor a log row.
    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 1);
    EXPECT_EQ(countRows(QStringLiteral("log")), 1);
}

TEST_P(BuildingStoreTest, ApostrophesAreStoredAndFoundAsTyped)
{
    const BuildingRecord r = sample(QStringLiteral("O'Neil's 花园"), QStringLiteral("King's Road"));
    const QString id = add(r);
    ASSERT_TRUE(LoadBuilding(id));
    // The apostrophes in the name come back exactly as typed.
    EXPECT_EQ(LoadBuilding(id)->name, r.name);
    // The duplicate test reads the quoted name too.
    EXPECT_EQ(AddBuilding(sample(QStringLiteral("O'Neil's 花园"), QStringLiteral("x")), false).message,
              BuildingText::Duplicate);

    BuildingSearch s;
    // Field value 1 searches by name; fuzzy wraps the text in wildcards, so Neil's matches.
    s.fieldValue = 1;
    s.fuzzy = true;
    s.text = QStringLiteral("Neil's");
    s.start = QDate(2020, 3, 4);
    // The end day is excluded, so the range runs to the 5th to include the sample's date, the 4th.
    s.end = QDate(2020, 3, 5);
    const ListSearchPlan plan = BuildBuildingSearch(s);
    ASSERT_FALSE(plan.Refused());
    EXPECT_EQ(ids(plan.query), QStringList{id});
}

TEST_P(BuildingStoreTest, ChangesAreSavedByNumberWithStampAndLog)
{
    const QString id = add(sample());
    const QString other = add(sample(QStringLiteral("翠苑"), QStringLiteral("解放路")));
    const BuildingRecord loaded = *LoadBuilding(id);
    // A different operator saves the change, so changedBy can be told apart from recordedBy.
    Session().OperatorId = QStringLiteral("1002");

    // A name or address of another building is refused; an unchanged name is not tested.
    BuildingRecord changed = loaded;
    changed.name = QStringLiteral("翠苑");
    // Each refused save below leaves the row and the log as they were.
    EXPECT_EQ(SaveBuildingChanges(loaded, changed).message, BuildingText::NameTaken);
    changed = loaded;
    changed.address = QStringLiteral("解放路");
    EXPECT_EQ(SaveBuildingChanges(loaded, changed).message, BuildingText::AddressTaken);
    changed = loaded;
    changed.floorArea = QStringLiteral("1250");
    EXPECT_EQ(SaveBuildingChanges(loaded, changed).message, BuildingText::FloorAreaTooLarge);
    // Two log rows, both from the adds; the three refused saves logged nothing.
    EXPECT_EQ(countRows(QStringLiteral("log")), 2);

    changed = loaded;
    changed.name = QStringLiteral("阳光新城");
    changed.surroundings = QStringLiteral("公园");
    // The number in the changed record is ignored; the save goes by the loaded record's number.
    changed.id = QStringLiteral("ignored");
    // Two seconds earlier than now, to allow for a stamp stored at one-second resolution.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const RecordOutcome o = SaveBuildingChanges(loaded, changed);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    EXPECT_EQ(o.message, RecordText::Changed);

    const BuildingRecord back = *LoadBuilding(id);
    EXPECT_EQ(back.name, QStringLiteral("阳光新城"));
    EXPECT_EQ(back.surroundings, QStringLiteral("公园"));
    // The original recorder and record time are kept; only the change stamp is new.
    EXPECT_EQ(back.recordedBy, QStringLiteral("1001"));
    EXPECT_EQ(back.recordedAt, loaded.recordedAt);
    EXPECT_EQ(back.changedBy, QStringLiteral("1002"));
    EXPECT_GE(QDateTime::fromString(back.changedAt, QString::fromLatin1(kDateTimeFormat)), before);
    // The pinyin initials follow the new name: 阳光新城 gives ygxch, with 城 giving ch.
    EXPECT_EQ(scalar(QStringLiteral("SELECT lp_py FROM lpxx WHERE lp_id=") + SqlQuoted(id)), QStringLiteral("ygxch"));
    EXPECT_EQ(LoadBuilding(other)->name, QStringLiteral("翠苑"));   // the other row untouched
    EXPECT_EQ(logInfos().last(), QStringLiteral("修改|1002 [修改楼盘] 阳光新城"));
}

TEST_P(BuildingStoreTest, TwoBuildingsOfOneNameAreChangedAndDeletedByNumber)
{
    // Older data may hold two buildings of one name; only the one chosen changes.
    exec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_address) VALUES ('A1','同名','甲路')"));
    // Two rows share a name but not a number or an address; they are inserted directly, around the
    // store's duplicate check.
    exec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_address) VALUES ('A2','同名','乙路')"));
    const BuildingRecord loaded = *LoadBuilding(QStringLiteral("A2"));
    BuildingRecord changed = loaded;
    changed.garages = QStringLiteral("9");
    ASSERT_TRUE(SaveBuildingChanges(loaded, changed).Done());
    // A1 still has no garages, so the save touched only A2.
    EXPECT_EQ(LoadBuilding(QStringLiteral("A1"))->garages, QString());
    EXPECT_EQ(LoadBuilding(QStringLiteral("A2"))->garages, QStringLiteral("9"));

    ASSERT_TRUE(DeleteBuilding(QStringLiteral("A2"), QStringLiteral("同名")).Done());
    EXPECT_TRUE(LoadBuilding(QStringLiteral("A1")));
    EXPECT_FALSE(LoadBuilding(QStringLiteral("A2")));
}

TEST_P(BuildingStoreTest, DeleteIsRefusedWhileAListingRefersToTheBuilding)
{
    const QString id = add(sample());
    // A listing row in fyxx points at the building's number.
    exec(QStringLiteral("INSERT INTO fyxx (fy_id,lp_id,fy_name) VALUES ('FY1',") + SqlQuoted(id) + QStringLiteral(",'一套')"));
    RecordOutcome o = DeleteBuilding(id, QStringLiteral("阳光花园"));
    EXPECT_EQ(o.status, RecordOutcome::Status::Refused);
    EXPECT_EQ(o.message, BuildingText::InUse);
    EXPECT_TRUE(LoadBuilding(id));
    // Still only the add's log row; the refused delete logged nothing.
    EXPECT_EQ(countRows(QStringLiteral("log")), 1);

    exec(QStringLiteral("DELETE FROM fyxx"));
    o = DeleteBuilding(id, QStringLiteral("阳光花园"));
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    EXPECT_EQ(o.message, RecordText::Deleted);
    EXPECT_FALSE(LoadBuilding(id));
    EXPECT_EQ(logInfos().last(), QStringLiteral("删除|1001 [删除楼盘] 阳光花园"));

    // Gone already: reported, not "删除成功！".
    o = DeleteBuilding(id, QStringLiteral("阳光花园"));
    // Deleting a number that no longer exists is reported as Failed, not as a success.
    EXPECT_EQ(o.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(o.message.startsWith(RecordText::DeleteFailed));
}

TEST_P(BuildingStoreTest, ARefusedLogRowUndoesTheWholeActionAndIsReported)
{
    const QString id = add(sample());
    // From here every insert or update of the log table is refused by a trigger.
    BlockWrites(conn(), kind(), QStringLiteral("log"));

    RecordOutcome o = AddBuilding(sample(QStringLiteral("新楼"), QStringLiteral("新路")), false);
    EXPECT_EQ(o.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("保存失败："))) << o.message.toStdString();
    // The message carries the database's own error text after the 保存失败： prefix.
    EXPECT_TRUE(o.message.contains(QStringLiteral("write refused"))) << o.message.toStdString();
    // The building insert was undone along with the refused log row.
    EXPECT_EQ(countRows(QStringLiteral("lpxx")), 1);

    const BuildingRecord loaded = *LoadBuilding(id);
    BuildingRecord changed = loaded;
    changed.name = QStringLiteral("改名");
    o = SaveBuildingChanges(loaded, changed);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("保存失败："))) << o.message.toStdString();
    EXPECT_EQ(LoadBuilding(id)->name, QStringLiteral("阳光花园"));
    // No change stamp remains, so the partial update was undone as well.
    EXPECT_EQ(LoadBuilding(id)->changedBy, QString());

    o = DeleteBuilding(id, loaded.name);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("删除失败："))) << o.message.toStdString();
    EXPECT_TRUE(LoadBuilding(id));
    // Still only the first add's log row.
    EXPECT_EQ(countRows(QStringLiteral("log")), 1);
}

TEST_P(BuildingStoreTest, SearchSqlWithAndWithoutFuzzyMatch)
{
    // Three rows: 05-06 09:00, 05-06 23:59:59 and 05-07 00:00.
    exec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_data) VALUES ('B1','阳光', ") + DateLiteral(QDateTime(QDate(2024, 5, 6), QTime(9, 0))) + QStringLiteral(")"));
    exec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_data) VALUES ('B2','阳光花园', ") + DateLiteral(QDateTime(QDate(2024, 5, 6), QTime(23, 59, 59))) + QStringLiteral(")"));
    exec(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name,lp_data) VALUES ('B3','阳光', ") + DateLiteral(QDateTime(QDate(2024, 5, 7), QTime(0, 0))) + QStringLiteral(")"));

    BuildingSearch s;
    s.start = QDate(2024, 5, 6);
    s.end = QDate(2024, 5, 7);
    // The range runs from the start day's midnight up to, but not including, the end day's
    // midnight, so B3 at exactly 05-07 00:00 falls outside.
    const QString range = QStringLiteral("where lp_data >= ") + DateLiteral(QDateTime(s.start, QTime(0, 0)))
        + QStringLiteral(" and lp_data < ") + DateLiteral(QDateTime(s.end, QTime(0, 0)));

    // No type chosen, or "查询全部": the date range alone, the end day excluded.
    ListSearchPlan plan = BuildBuildingSearch(s);
    EXPECT_EQ(plan.query, kBuildingListQuery + range);
    // Descending number order gives B2 then B1; B3 is excluded by the range.
    EXPECT_EQ(ids(plan.query), (QStringList{QStringLiteral("B2"), QStringLiteral("B1")}));
    s.fieldValue = 0;
    // Field value 0 gives the same date-only query as no field.
    EXPECT_EQ(BuildBuildingSearch(s).query, kBuildingListQuery + range);

    s.fieldValue = 1;
    s.text = QStringLiteral("阳光");
    s.fuzzy = true;
    plan = BuildBuildingSearch(s);
    // The query text is compared exactly, including the two spaces before and and the missing
    // space before the quote.
    EXPECT_EQ(plan.query, kBuildingListQuery + range + QStringLiteral("  and lp_name like'%阳光%'"));
    EXPECT_EQ(ids(plan.query), (QStringList{QStringLiteral("B2"), QStringLiteral("B1")}));
    s.fuzzy = false;
    plan = BuildBuildingSearch(s);
    // Without fuzzy, like has no wildcards and matches only the exact name 阳光: B1, since B3 lies
    // outside the range.
    EXPECT_EQ(plan.query, kBuildingListQuery + range + QStringLiteral("  and lp_name like'阳光'"));
    EXPECT_EQ(ids(plan.query), QStringList{QStringLiteral("B1")});

    s.text.clear();
    plan = BuildBuildingSearch(s);
    // A name search with empty text is refused and gets no query.
    EXPECT_EQ(plan.refusal, ListSearchPlan::Refusal::EmptyText);
    EXPECT_EQ(plan.message, QStringLiteral("请输入查询内容！"));

    // The range is tested first, also with an empty text.
    s.end = s.start;
    // Start equal to end is refused for the range, which is checked before the empty text.
    plan = BuildBuildingSearch(s);
    EXPECT_EQ(plan.refusal, ListSearchPlan::Refusal::Range);
    EXPECT_EQ(plan.message, QStringLiteral("开始时间不能大于等于截止日期"));
}

// Runs each case on both kinds and on the server.
QM58_KINDS_AND_SERVER(BuildingStoreTest);
