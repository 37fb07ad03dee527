// Adding, loading and changing listings on both kinds: one transaction for the listing with
// its new building, landlord and log rows; the duplicate tests; the write rule on stored rows.
#include "BlockedWrites.h"
#include "DbTestFixture.h"

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "records/NameSuggestions.h"
#include "records/buildings/BuildingStore.h"
#include "records/landlords/LandlordStore.h"
#include "records/RecordWrite.h"
#include "records/listings/ListingChecks.h"
#include "records/listings/ListingOffer.h"
#include "records/listings/ListingRules.h"
#include "records/listings/ListingStore.h"

namespace {

// Reads a UTF-8 literal into a QString, as in the rules test.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

ListingRecord Listing(const QString& type, const char* name = "阳光花园3-2-501")
{
    ListingRecord r;
    r.dealType = type;
    r.name = u(name);
    r.buildingName = u("阳光花园");
    r.buildingAddress = u("解放路1号");
    // The date carries a time so the test can see that the store keeps only the day for the
    // building.
    r.buildingDate = QDateTime(QDate(2001, 3, 4), QTime(15, 16, 17));
    r.district = u("市中心");
    r.surroundings = u("学校、医院");
    r.landlordName = u("张三");
    r.landlordPhone = u("13800000000");
    r.block = u("3");
    r.unit = u("2");
    r.door = u("501");
    r.floor = u("5");
    r.floors = u("18");
    r.blockType = u("高层");
    r.entrustment = u("独家");
    r.facilities = u("空调、冰箱");
    if (type != DealTypeText::Sale) {
        r.rentArea = u("90");
        r.rent = u("2500");
        r.rentFloor = u("2300");
        r.minimumTerm = u("12");
        r.rentStyle = u("整租");
        r.moveIn = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
    }
    if (type != DealTypeText::Rent) {
        r.floorArea = u("90");
        r.innerArea = u("72");
        r.sharedArea = u("18");
        // 72 / 90 is 80.00 percent and 90 − 72 = 18. 68.4000 and 7600 are the asking prices less 5
        // percent, so the sale group is internally consistent.
        r.innerRatio = u("80.00");
        r.askUnit = u("8000");
        r.askTotal = u("72.0000");
        r.discountMethod = u("百分比");
        r.discount = u("5");
        r.actualUnit = u("7600");
        r.actualTotal = u("68.4000");
    }
    return r;
}

}  // namespace

class ListingStoreTest : public StoreTest {
protected:
    // Fails the test with the store's message when the add is not done, and returns the listing
    // number the store produced.
    QString add(const ListingRecord& r, bool self = false)
    {
        const RecordOutcome o = AddListing(r, self);
        EXPECT_TRUE(o.Done()) << o.message.toStdString();
        return o.id;
    }
    QStringList sortedLogRows()
    {
        // Sorted, because the tests compare the set of log rows and not the order the add wrote
        // them in.
        QStringList rows = logRows();
        rows.sort();
        return rows;
    }
    // Rows of the four tables an add writes.
    QList<qint64> rowCounts()
    {
        // The order is building, landlord, listing, log. A refused or failed add must leave all
        // four counts unchanged.
        return {countRows(u("lpxx")), countRows(u("fdxx")), countRows(u("fyxx")), countRows(u("log"))};
    }
    QString column(const QString& id, const QString& name)
    {
        return scalar(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM fyxx WHERE fy_id='") + id + u("'"));
    }
};

TEST_P(ListingStoreTest, AddWithANewBuildingAndLandlordWritesAllRowsAndLogs)
{
    // With no building or landlord id set, the add creates both. The three numbers below share
    // their digits behind the LP, FD and FY prefixes.
    const QString id = add(Listing(DealTypeText::RentAndSale));
    EXPECT_EQ(id, u("FY20240506140302"));
    EXPECT_EQ(scalar(u("SELECT lp_id FROM lpxx")), u("LP20240506140302"));
    EXPECT_EQ(scalar(u("SELECT lp_py FROM lpxx")), u("yghy"));
    EXPECT_EQ(scalar(u("SELECT lp_address FROM lpxx")), u("解放路1号"));
    EXPECT_EQ(scalar(u("SELECT lp_ssdd FROM lpxx")), u("市中心"));
    EXPECT_EQ(scalar(u("SELECT lp_zbhj FROM lpxx")), u("学校、医院"));
    // The building date is the day, without the time the date box held.
    EXPECT_EQ(LoadBuilding(u("LP20240506140302"))->date, QDateTime(QDate(2001, 3, 4), QTime(0, 0)));
    EXPECT_EQ(scalar(u("SELECT fd_id FROM fdxx")), u("FD20240506140302"));
    EXPECT_EQ(scalar(u("SELECT fd_xldh FROM fdxx")), u("13800000000"));
    EXPECT_EQ(scalar(u("SELECT fd_py FROM fdxx")), u("zhs"));

    EXPECT_EQ(column(id, u("lp_id")), u("LP20240506140302"));
    EXPECT_EQ(column(id, u("fd_id")), u("FD20240506140302"));
    EXPECT_EQ(column(id, u("fy_zt")), u("待租待售"));
    // fy_czy records the operator of the add. A later test switches the session to 1002 to tell
    // the adding and the changing operator apart.
    EXPECT_EQ(column(id, u("fy_czy")), u("1001"));
    EXPECT_EQ(column(id, u("fy_sjzj")), u("68.4000"));
    EXPECT_FALSE(column(id, u("fy_djrq")).isEmpty());
    // One log row each for the new landlord, listing and building, each with the operator number
    // before the bracketed action.
    EXPECT_EQ(sortedLogRows(), (QStringList{u("添加|1001 [添加新房东] 张三"), u("添加|1001 [添加新房源] 阳光花园3-2-501"),
                                      u("添加|1001 [添加新楼盘] 阳光花园")}));

    const auto loaded = LoadListing(id);
    ASSERT_TRUE(loaded.has_value());
    ListingRecord expected = Listing(DealTypeText::RentAndSale);
    expected.id = id;
    expected.buildingId = u("LP20240506140302");
    expected.landlordId = u("FD20240506140302");
    expected.status = u("待租待售");
    expected.buildingDate = QDateTime(QDate(2001, 3, 4), QTime(0, 0));
    expected.landlordPhone.clear();   // shown only through a counted view
    // recordedAt is copied from the load because it depends on when the add ran; fy_djrq above is
    // only checked for being set.
    expected.recordedAt = loaded->recordedAt;
    expected.recordedBy = u("1001");
    EXPECT_EQ(*loaded, expected);
}

TEST_P(ListingStoreTest, ARefusedOrFailedAddLeavesNoRowBehind)
{
    // 旧房源 and its building and landlord give each duplicate case something to collide with, and
    // its counts are the baseline.
    add(Listing(DealTypeText::Rent, "旧房源"));
    const QList<qint64> before = rowCounts();

    struct Case {
        const char* what;
        std::function<void(ListingRecord&)> change;
        const char* message;
    };
    // The first three cases each make the add create a new building, a new landlord or both before
    // it refuses. The unchanged counts then show that those rows were not kept.
    const Case cases[] = {
        // A listing of the same name: the new building and landlord are not kept either.
        {"listing name", [](ListingRecord& r) { r.name = u("旧房源"); r.buildingName = u("新楼盘");
                                                r.buildingAddress = u("新地址"); r.landlordPhone = u("139"); },
         "房源信息重复！"},
        {"building address", [](ListingRecord& r) { r.name = u("新房源"); r.buildingName = u("新楼盘"); },
         "楼盘信息重复！"},
        {"landlord telephone after a new building", [](ListingRecord& r) { r.name = u("新房源");
                                                      r.buildingName = u("新楼盘"); r.buildingAddress = u("新地址"); },
         "房东信息重复！"},
        {"a check", [](ListingRecord& r) { r.rent = u("-1"); }, "租赁价格必须大于零！"},
    };
    for (const Case& c : cases) {
        ListingRecord r = Listing(DealTypeText::Rent);
        c.change(r);
        const RecordOutcome o = AddListing(r, false);
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << c.what;
        EXPECT_EQ(o.message, u(c.message)) << c.what;
        // All four counts, log included, equal the baseline, so nothing of the refused add was
        // committed.
        EXPECT_EQ(rowCounts(), before) << c.what;
    }

    // The engine refuses the listing row: the building and landlord made for it go too.
    BlockWrites(conn(), kind(), u("fyxx"));
    ListingRecord r = Listing(DealTypeText::Rent, "新房源");
    r.buildingName = u("新楼盘");
    r.buildingAddress = u("新地址");
    r.landlordPhone = u("139");
    // Building and landlord are new here, so the unchanged counts show that the failing listing
    // insert took them back with it.
    const RecordOutcome failed = AddListing(r, false);
    EXPECT_TRUE(failed.Failed());
    EXPECT_TRUE(failed.message.startsWith(u("保存失败："))) << failed.message.toStdString();
    EXPECT_EQ(rowCounts(), before);
}

TEST_P(ListingStoreTest, DuplicateListingsByNumberNameOrPlaceInTheBuilding)
{
    // The first listing creates the one building and landlord that the later listings reuse
    // through their ids.
    add(Listing(DealTypeText::Rent, "一号"), false);
    const QString building = scalar(u("SELECT lp_id FROM lpxx"));
    const QString landlord = scalar(u("SELECT fd_id FROM fdxx"));
    auto taken = [&](const char* name) {
        ListingRecord r = Listing(DealTypeText::Rent, name);
        r.buildingId = building;
        r.landlordId = landlord;
        return r;
    };
    // Same building, 楼栋, 单元 and 门牌号码.
    EXPECT_EQ(AddListing(taken("二号"), false).message, ListingText::Duplicate);
    // Another door in the same building: a new listing, no new building or landlord.
    ListingRecord other = taken("二号");
    other.door = u("502");
    // With the ids set, the add reuses them, so both counts stay at 1.
    add(other);
    EXPECT_EQ(countRows(u("lpxx")), 1);
    EXPECT_EQ(countRows(u("fdxx")), 1);
    // A typed number in use.
    ListingRecord self = taken("三号");
    self.door = u("503");
    self.id = u("FY20240506140302");
    // A typed number equal to the first listing's generated one is a duplicate. A free typed
    // number is used as the listing number unchanged.
    EXPECT_EQ(AddListing(self, true).message, ListingText::Duplicate);
    self.id = u("自编-1");
    EXPECT_EQ(add(self, true), u("自编-1"));
    // Two listings in the same second get different generated numbers.
    EXPECT_EQ(countRows(u("fyxx"), u("fy_id LIKE 'FY20240506140302%'")), 2);

    // Empty 楼栋, 单元 and 门牌号码 are stored as empty texts on both kinds, so they compare alike.
    ListingRecord bare = taken("四号");
    bare.block.clear();
    bare.unit.clear();
    bare.door.clear();
    add(bare);
    // No row holds NULL in fy_szld, so an empty 楼栋 equals another empty one, and 五号 in the same
    // empty place is a duplicate.
    EXPECT_EQ(countRows(u("fyxx"), u("fy_szld IS NULL")), 0);
    bare.name = u("五号");
    EXPECT_EQ(AddListing(bare, false).message, ListingText::Duplicate);
}

TEST_P(ListingStoreTest, ChangesKeepUncoveredColumnsStampTheOperatorAndPutTheListingOnOffer)
{
    const QString id = add(Listing(DealTypeText::Sale, "甲"));
    ListingRecord second = Listing(DealTypeText::Rent, "乙");
    second.buildingId = scalar(u("SELECT lp_id FROM lpxx"));
    second.landlordId = scalar(u("SELECT fd_id FROM fdxx"));
    second.door = u("502");
    add(second);
    // The status is set to 已售 directly, so that the save below is seen to put the listing back on
    // offer as 待租.
    exec(u("UPDATE fyxx SET fy_zt='已售' WHERE fy_id='") + id + u("'"));
    Session().OperatorId = u("1002");

    ListingRecord changed = *LoadListing(id);
    // The loaded record has an empty phone, and the checks require one, so it is refilled before
    // saving.
    changed.landlordPhone = u("13800000000");
    // Unchanged name: no name test. Changing the name to another listing's is refused.
    changed.name = u("乙");
    // The first argument is the name the listing had. Only a change away from it runs the name
    // test, which here meets 乙.
    EXPECT_EQ(SaveListingChanges(u("甲"), changed).message, ListingText::NameTaken);
    changed.name = u("甲");
    // From 出售 to 出租: the rent columns are written, fy_fjmj from 租赁面积; the sale-only
    // columns keep their stored values.
    SwitchDealType(changed, DealType::Rent, QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    changed.rentArea = u("88");
    changed.rent = u("3000");
    // A rent equal to its floor passes the rent-against-floor check.
    changed.rentFloor = u("3000");
    changed.minimumTerm = u("6");
    const RecordOutcome o = SaveListingChanges(u("甲"), changed);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();
    EXPECT_EQ(o.message, u("修改成功！"));
    EXPECT_EQ(column(id, u("fy_lx")), u("出租"));
    EXPECT_EQ(column(id, u("fy_zt")), u("待租"));
    EXPECT_EQ(column(id, u("fy_fjmj")), u("88"));
    EXPECT_EQ(column(id, u("fy_zljg")), u("3000"));
    EXPECT_EQ(column(id, u("fy_gpdj")), u("0"));
    EXPECT_EQ(column(id, u("fy_tnmj")), u("72"));
    EXPECT_EQ(column(id, u("fy_zkff")), u("百分比"));
    EXPECT_EQ(column(id, u("fy_sjzj")), u("68.4000"));
    EXPECT_EQ(column(id, u("fy_xgczy")), u("1002"));
    EXPECT_EQ(column(id, u("fy_czy")), u("1001"));
    EXPECT_FALSE(column(id, u("fy_xgrq")).isEmpty());
    EXPECT_EQ(countRows(u("log"), u("log_info='1002 [修改房源] 甲'")), 1);

    // A listing deleted meanwhile: reported, nothing logged.
    exec(u("DELETE FROM fyxx WHERE fy_id='") + id + u("'"));
    // The update finds no row, so the outcome is a failure naming the listing number, and the log
    // count stays at 1.
    const RecordOutcome gone = SaveListingChanges(u("甲"), changed);
    EXPECT_TRUE(gone.Failed());
    EXPECT_EQ(gone.message, u("保存失败：房源") + id + u("已不存在"));
    EXPECT_EQ(countRows(u("log"), u("log_info='1002 [修改房源] 甲'")), 1);
}

TEST_P(ListingStoreTest, ViewingCountsOneLandlordContactViewPerOpening)
{
    const QString id = add(Listing(DealTypeText::Rent));
    // A pz_ckcs of 2 allows two contact views. The third opening shows 查看超次 instead of the phone,
    // and ck_cs stays at 2.
    exec(u("INSERT INTO config (pz_ckcs) VALUES (2)"));
    for (const char* phone : {"13800000000", "13800000000", "查看超次"}) {
        const ListingView view = ViewListing(id);
        ASSERT_TRUE(view.record.has_value());
        EXPECT_EQ(view.record->landlordPhone, u(phone));
        EXPECT_EQ(view.record->landlordName, u("张三"));
    }
    EXPECT_EQ(scalar(u("SELECT ck_cs FROM ckfdtj")), u("2"));
    // A listing that is not there counts nothing.
    EXPECT_FALSE(ViewListing(u("FY-none")).record.has_value());
    EXPECT_FALSE(LoadListing(u("FY-none")).has_value());
}

TEST_P(ListingStoreTest, PickersFindBuildingsAndLandlordsByNameOrPinyinKey)
{
    add(Listing(DealTypeText::Rent));
    ListingRecord second = Listing(DealTypeText::Rent, "月光小区1-1-101");
    second.buildingName = u("月光小区");
    second.buildingAddress = u("人民路8号");
    second.landlordName = u("李四");
    second.landlordPhone = u("13900000000");
    add(second);

    const SuggestionSource buildings{u("lpxx"), u("lp_name"), u("lp_py"), {}};
    // One letter yields no value at all, unlike a search without a match, which yields an empty
    // list.
    EXPECT_FALSE(Suggestions(buildings, u("y")).has_value());                      // one letter: nothing
    EXPECT_EQ(*Suggestions(buildings, u("yg")), (QStringList{u("阳光花园"), u("月光小区")}));
    EXPECT_EQ(*Suggestions(buildings, u("YGHY")), QStringList{u("阳光花园")});       // key typed in capitals
    EXPECT_EQ(*Suggestions(buildings, u("光")), (QStringList{u("阳光花园"), u("月光小区")}));
    EXPECT_TRUE(Suggestions(buildings, u("无此")).value().isEmpty());
    EXPECT_EQ(*Suggestions({u("fdxx"), u("fd_name"), u("fd_py"), {}}, u("ls")), QStringList{u("李四")});

    EXPECT_EQ(LoadBuildingNamed(u("月光小区"))->address, u("人民路8号"));
    // Only the exact name loads a building; a prefix does not.
    EXPECT_FALSE(LoadBuildingNamed(u("月光")).has_value());

    // Taking a landlord by name counts a view; no such landlord counts nothing.
    EXPECT_FALSE(ViewLandlordNamed(u("王五")).has_value());
    EXPECT_EQ(countRows(u("ckfdtj")), 0);
    const auto view = ViewLandlordNamed(u("李四"));
    ASSERT_TRUE(view.has_value());
    EXPECT_TRUE(view->Shown());
    EXPECT_EQ(view->record.telephone, u("13900000000"));
    EXPECT_EQ(scalar(u("SELECT ck_cs FROM ckfdtj")), u("1"));
}

TEST_P(ListingStoreTest, PuttingBackOnOfferFollowsTheDealTypeAndTouchesOnlyThatListing)
{
    // One listing per deal type. The door is set to the name, so the three share a building
    // without colliding.
    struct Case { QString type; const char* name; QString expected; };
    const Case cases[] = {
        {DealTypeText::Rent, "甲1", ListingStatus::ForRent},
        {DealTypeText::Sale, "甲2", ListingStatus::ForSale},
        {DealTypeText::RentAndSale, "甲3", ListingStatus::ForRentAndSale},
    };
    QStringList ids;
    for (const Case& c : cases) {
        ListingRecord r = Listing(c.type, c.name);
        r.door = QString::fromUtf8(c.name);
        if (!ids.isEmpty()) {
            // From the second listing on, the first add's building and landlord are reused, so no
            // new ones are made.
            r.buildingId = scalar(u("SELECT lp_id FROM lpxx"));
            r.landlordId = scalar(u("SELECT fd_id FROM fdxx"));
        }
        ids << add(r);
    }
    // Every listing is set to 预留 first, so any changed status can only come from
    // PutListingBackOnOffer.
    ASSERT_TRUE(ExecuteSql(u("UPDATE fyxx SET fy_zt = '预留'")));
    // A stored type that is no deal type leaves the status alone.
    ASSERT_TRUE(ExecuteSql(u("UPDATE fyxx SET fy_lx = '其他' WHERE fy_id = '") + ids[2] + u("'")));
    // Each call runs inside a begun RecordWrite and takes effect on commit. The new status follows
    // the stored fy_lx.
    for (int i = 0; i < 2; ++i) {
        RecordWrite w(RecordText::SaveFailed);
        ASSERT_TRUE(w.Begin());
        ASSERT_TRUE(PutListingBackOnOffer(w, ids[i]));
        ASSERT_TRUE(w.Commit(RecordText::Changed).Done());
        EXPECT_EQ(scalar(u("SELECT fy_zt FROM fyxx WHERE fy_id = '") + ids[i] + u("'")), cases[i].expected);
    }
    RecordWrite w(RecordText::SaveFailed);
    ASSERT_TRUE(w.Begin());
    ASSERT_TRUE(PutListingBackOnOffer(w, ids[2]));
    // An id holding quotes must match no row. The held status of listing three afterwards shows
    // that nothing beyond the given ids changed, and both calls still report success.
    ASSERT_TRUE(PutListingBackOnOffer(w, u("x' OR '1'='1")));
    ASSERT_TRUE(w.Commit(RecordText::Changed).Done());
    EXPECT_EQ(scalar(u("SELECT fy_zt FROM fyxx WHERE fy_id = '") + ids[2] + u("'")), ListingStatus::Held);
    // The third listing with its original type, to be sure nothing else moved.
    ASSERT_TRUE(ExecuteSql(u("UPDATE fyxx SET fy_lx = '租售' WHERE fy_id = '") + ids[2] + u("'")));
    RecordWrite again(RecordText::SaveFailed);
    ASSERT_TRUE(again.Begin());
    ASSERT_TRUE(PutListingBackOnOffer(again, ids[2]));
    ASSERT_TRUE(again.Commit(RecordText::Changed).Done());
    EXPECT_EQ(scalar(u("SELECT fy_zt FROM fyxx WHERE fy_id = '") + ids[2] + u("'")), ListingStatus::ForRentAndSale);
}

// The TEST_P cases above run only through this instantiation.
QM58_BOTH_KINDS(ListingStoreTest);
