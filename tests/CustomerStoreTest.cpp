// Adding, changing, viewing, deleting, searching and colouring customers on both kinds.
#include "BlockedWrites.h"
#include "DbTestFixture.h"

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "admin/ViewLimits.h"
#include "core/IniFile.h"
#include "grid/RecordGridModel.h"
#include "records/customers/CustomerList.h"
#include "records/customers/CustomerStore.h"

namespace {

// Builds a minimal customer with only a name, a telephone and a purpose (buying by default). Every
// other field keeps the record's default.
CustomerRecord Customer(const QString& name, const QString& telephone, const QString& purpose = CustomerPurpose::Buy)
{
    CustomerRecord r;
    r.name = name;
    r.telephone = telephone;
    r.purpose = purpose;
    return r;
}

// A customer with the four ranges given as "from-to" texts ("5-" is 5 to empty).
CustomerRecord WithRanges(CustomerRecord r, const char* floor, const char* area, const char* price, const char* total)
{
    // Splits at '-'. value() yields an empty text for a missing part, so "" gives two empties,
    // "5-" gives 5 to empty and "-150" gives empty to 150. A negative bound cannot be written this
    // way.
    const auto split = [](const char* range) {
        const QStringList parts = QString::fromUtf8(range).split(QLatin1Char('-'));
        return std::pair{parts.value(0), parts.value(1)};
    };
    std::tie(r.floorFrom, r.floorTo) = split(floor);
    std::tie(r.areaFrom, r.areaTo) = split(area);
    std::tie(r.priceFrom, r.priceTo) = split(price);
    std::tie(r.totalFrom, r.totalTo) = split(total);
    return r;
}

}  // namespace

// ---- Checks (no database) ---------------------------------------------------------------

TEST(CustomerChecks, FirstFailedCheckInOrder)
{
    // ok passes every check. renter shows that a one-digit telephone is accepted.
    const CustomerRecord ok = Customer(QStringLiteral("张三"), QStringLiteral("13800000000"));
    const CustomerRecord renter = Customer(QStringLiteral("张三"), QStringLiteral("1"), CustomerPurpose::Rent);
    // This record has an empty name and telephone and two broken ranges. It is given a number so
    // that the self-numbered check passes, which shows that the name is reported ahead of
    // everything after it.
    CustomerRecord nameless = WithRanges(Customer({}, {}), "5-", "9-1", "", "");
    nameless.id = QStringLiteral("KH1");
    // An empty expected message means the check passes. None of the range cases expects a message
    // from the edit check, so only adding is shown to reject ranges.
    struct Case {
        const char* what;
        CustomerRecord record;
        bool self;
        QString add;    // message of adding
        QString edit;   // message of the edit window
    };
    // For ranges, a given from with an empty to is refused, while an empty from is accepted.
    // "１２-９" reads as 12 to 9 and "6层-5" as 6 to 5, so both are refused. "5.00000001-5" counts as
    // equal and passes. A renter's reversed totals are never checked.
    const QList<Case> cases{
        {"self-numbered without a number", ok, true, QStringLiteral("自编客户编号为空！"), {}},
        {"name before telephone and ranges", nameless, true, QStringLiteral("请填写客户名称！"),
         QStringLiteral("请填写客户名称！")},
        {"telephone before ranges", WithRanges(Customer(QStringLiteral("张三"), {}), "5-", "", "", ""), false,
         QStringLiteral("请填写联系电话！"), QStringLiteral("请填写联系电话！")},
        {"floor 5 to empty", WithRanges(ok, "5-", "", "", ""), false, QStringLiteral("楼层 填写有误！"), {}},
        {"floor before area", WithRanges(ok, "5-3", "120-80", "", ""), false, QStringLiteral("楼层 填写有误！"), {}},
        {"area", WithRanges(ok, "3-5", "120-80", "", ""), false, QStringLiteral("面积 填写有误！"), {}},
        {"price before total", WithRanges(ok, "", "", "9000-8000", "200-100"), false, QStringLiteral("单价 填写有误！"), {}},
        {"rent is checked as 单价", WithRanges(renter, "", "", "3000-2000", ""), false, QStringLiteral("单价 填写有误！"), {}},
        {"total", WithRanges(ok, "1-30", "60-90", "8000-9000", "200-100"), false, QStringLiteral("总价 填写有误！"), {}},
        {"a renter's totals are not used", WithRanges(renter, "", "", "", "200-100"), false, {}, {}},
        {"full-width digits read as digits", WithRanges(ok, "１２-９", "", "", ""), false, QStringLiteral("楼层 填写有误！"), {}},
        {"a text reads as its leading number", WithRanges(ok, "6层-5", "", "", ""), false, QStringLiteral("楼层 填写有误！"), {}},
        {"equal within 10^-7", WithRanges(ok, "5.00000001-5", "89.5-89.50", "", ""), false, {}, {}},
        {"empty ranges and from below to", WithRanges(ok, "-", "-120", "0-0", "100-200.5"), false, {}, {}},
        {"name too long", Customer(QString(101, QChar(0x5F20)), QStringLiteral("1")), false,
         QStringLiteral("客户姓名不能超过100个字！"), QStringLiteral("客户姓名不能超过100个字！")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckNewCustomer(c.record, c.self), c.add) << c.what;
        EXPECT_EQ(CheckCustomerChanges(c.record), c.edit) << c.what;
    }
    // The floor is limited to 30 characters and a typed number to 50. When self is false, the
    // typed number is ignored, so its length is not checked.
    CustomerRecord longFloor = ok;
    longFloor.floorTo = QString(31, QLatin1Char('9'));
    EXPECT_EQ(CheckNewCustomer(longFloor, false), QStringLiteral("楼层不能超过30个字！"));
    CustomerRecord longNumber = ok;
    longNumber.id = QString(51, QLatin1Char('K'));
    EXPECT_EQ(CheckNewCustomer(longNumber, true), QStringLiteral("客户编号不能超过50个字！"));
    EXPECT_EQ(CheckNewCustomer(longNumber, false), QString());   // a generated number is used instead
}

TEST(CustomerChecks, PurposeSwitchesThePriceLabelAndTheTotals)
{
    // Only buying uses totals. An empty range bound is stored as "0".
    EXPECT_EQ(CustomerPriceLabel(CustomerPurpose::Buy), QStringLiteral("单价"));
    EXPECT_EQ(CustomerPriceLabel(CustomerPurpose::Rent), QStringLiteral("租金"));
    EXPECT_TRUE(CustomerTotalsApply(CustomerPurpose::Buy));
    EXPECT_FALSE(CustomerTotalsApply(CustomerPurpose::Rent));
    EXPECT_EQ(StoredRangeText({}), QStringLiteral("0"));
    EXPECT_EQ(StoredRangeText(QStringLiteral("12")), QStringLiteral("12"));
}

TEST(CustomerListRules, RowColourByPurposeAndCompletion)
{
    // Sets the four colour keys of the 颜色配置 section to 1 through 4, so that custom reads them back
    // while defaults keeps the built-in colours.
    IniFile ini;
    const QList<std::pair<const char*, int>> colours{
        {"客户列表求购颜色", 1}, {"客户列表求租颜色", 2}, {"客户列表已购颜色", 3}, {"客户列表已租颜色", 4}};
    for (const auto& [key, value] : colours)
        ini.setValue(QStringLiteral("颜色配置"), QString::fromUtf8(key), QString::number(value));
    const AppConfig custom = AppConfig::Read(ini);
    const AppConfig defaults;
    struct Case {
        const char* purpose;
        const char* completion;
        ColourNumber custom;
        ColourNumber standard;
    };
    // Anything but "未" counts as completed, so an empty completion takes the 已购 colour. An empty
    // purpose is coloured as 求租.
    const QList<Case> cases{
        {"求购", "未", 1, 16744576}, {"求购", "已", 3, 16754943}, {"求购", "", 3, 16754943},
        {"求租", "未", 2, 57472},    {"求租", "已", 4, 33023},    {"", "未", 2, 57472},
    };
    for (const Case& c : cases) {
        // The texts follow the list query's first columns: number, name, purpose (kh_md) and
        // completion (kh_wcjd).
        const QStringList row{QStringLiteral("KH1"), QStringLiteral("张三"), QString::fromUtf8(c.purpose),
                              QString::fromUtf8(c.completion)};
        EXPECT_EQ(CustomerRowColour(row, custom), c.custom) << c.purpose << c.completion;
        EXPECT_EQ(CustomerRowColour(row, defaults), c.standard) << c.purpose << c.completion;
    }
}

TEST(CustomerListRules, SearchTypesFuzzyAndExact)
{
    // Desktop files join the range texts with '+', and the Firebird kind joins them with '||'.
    const SqlDialect mdb(DbKind::Mdb);
    const QString base = CustomerListQuery(mdb);
    EXPECT_EQ(base, QStringLiteral("Select kh_id,kh_name,kh_md,kh_wcjd,kh_hxyq,kh_zgyt,(kh_lc+'-'+kh_zlc),"
                                   "(kh_mj+'-'+kh_zmj),(kh_dj+'-'+kh_zdj),(kh_zj+'-'+kh_zzj),kh_xxbz,kh_djrq from khxx "));
    EXPECT_EQ(CustomerListQuery(SqlDialect(DbKind::Fdb)),
              QStringLiteral("Select kh_id,kh_name,kh_md,kh_wcjd,kh_hxyq,kh_zgyt,(kh_lc||'-'||kh_zlc),"
                             "(kh_mj||'-'||kh_zmj),(kh_dj||'-'||kh_zdj),(kh_zj||'-'||kh_zzj),kh_xxbz,kh_djrq from khxx "));
    // Field -1 and field 0 give the whole list whatever the text. As the cases show, field 1
    // searches kh_name, 2 kh_md, 4 kh_lc, 7 kh_zj and 8 kh_xxbz. Fuzzy wraps the text in %…%,
    // exact matching uses like with no wildcards, and an apostrophe is doubled.
    const QList<std::tuple<CustomerSearch, QString>> cases{
        {{-1, QStringLiteral("x"), false}, base},
        {{0, {}, true}, base},
        {{1, QStringLiteral("张"), true}, base + QStringLiteral("where kh_name like'%张%'")},
        {{2, QStringLiteral("求租"), false}, base + QStringLiteral("where kh_md like'求租'")},
        {{4, QStringLiteral("5"), false}, base + QStringLiteral("where kh_lc like'5'")},
        {{7, QStringLiteral("1"), true}, base + QStringLiteral("where kh_zj like'%1%'")},
        {{8, QStringLiteral("it's"), false}, base + QStringLiteral("where kh_xxbz like'it''s'")},
    };
    for (const auto& [search, query] : cases)
        EXPECT_EQ(BuildCustomerSearch(search, mdb).query, query) << search.fieldValue;
    // An empty text on a real field is refused with a message instead of running the query
    // unfiltered.
    const ListSearchPlan empty = BuildCustomerSearch({3, {}, false}, mdb);
    EXPECT_TRUE(empty.Refused());
    EXPECT_EQ(empty.message, QStringLiteral("请输入查询内容！"));
}

// ---- On both kinds --------------------------------------------------------------------------

class CustomerStoreTest : public StoreTest {
protected:
    // Restores the default settings, because a test here installs custom list colours through
    // SetSettings.
    void TearDown() override
    {
        SetSettings(AppConfig());
        StoreTest::TearDown();
    }
    // Expects the add to succeed and returns the number it reports. On failure the test goes on
    // with whatever id the outcome holds.
    QString add(const CustomerRecord& r, bool self = false)
    {
        const RecordOutcome o = AddCustomer(r, self);
        EXPECT_TRUE(o.Done()) << o.message.toStdString();
        return o.id;
    }
    // The stored columns of one customer, joined by "|".
    QString stored(const QString& id, const QString& columns)
    {
        Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM khxx WHERE kh_id=")
                                + SqlQuoted(id),
                            conn()))
            << rs.LastError().toStdString();
        if (rs.IsEOF())
            return QStringLiteral("<none>");
        rs.MoveFirst();
        QStringList out;
        for (int i = 0; i < rs.FieldCount(); ++i)
            out << rs.GetText(i);
        return out.join(QLatin1Char('|'));
    }
    // Customer numbers a search lists, newest first.
    QStringList search(int field, const QString& text, bool fuzzy)
    {
        // Every search here must be accepted. Descending kh_id puts the later add first in the
        // cases below.
        const ListSearchPlan plan = BuildCustomerSearch({field, text, fuzzy}, Dialect());
        EXPECT_FALSE(plan.Refused());
        return firstColumn(plan.query + QStringLiteral(" order by kh_id DESC"));
    }
};

// Checks the stored record's columns after an add. The name 张三 gets the pinyin "zhs", and the
// operator is 1001. Empty area and total bounds are stored as "0", so "-150" becomes 0 and 150.
TEST_P(CustomerStoreTest, AddStoresWishesNumberPinyinCompletionOperatorAndLog)
{
    CustomerRecord r = WithRanges(Customer(QStringLiteral("张三"), QStringLiteral("13800000000")), "3-", "", "8000-12000",
                                  "-150");
    r.floorTo = QStringLiteral("8");
    r.sex = CustomerSex::Female;
    r.layout = QStringLiteral("三室两厅");
    r.use = QStringLiteral("住宅");
    r.remarks = QStringLiteral("希望靠近地铁\n要求有车位");
    const QString id = add(r);
    EXPECT_EQ(id, QStringLiteral("KH20240506140302"));
    EXPECT_EQ(stored(id, QStringLiteral("kh_name,kh_py,kh_xldh,kh_md,kh_wcjd,kh_xb,kh_hxyq,kh_zgyt,kh_czy")),
              QStringLiteral("张三|zhs|13800000000|求购|未|女|三室两厅|住宅|1001"));
    EXPECT_EQ(stored(id, QStringLiteral("kh_lc,kh_zlc,kh_mj,kh_zmj,kh_dj,kh_zdj,kh_zj,kh_zzj")),
              QStringLiteral("3|8|0|0|8000|12000|0|150"));
    const auto back = LoadCustomer(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->remarks, r.remarks);
    EXPECT_EQ(back->completion, QStringLiteral("未"));
    EXPECT_FALSE(back->recordedAt.isEmpty());
    EXPECT_TRUE(back->changedAt.isEmpty());
    // One add writes exactly one log row, with the operator and the customer's name.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("添加|1001 [添加新客户] 张三")});

    // A second customer within the same second gets a number of its own; a typed one is used.
    const QString second = add(Customer(QStringLiteral("李四"), QStringLiteral("2")));
    EXPECT_NE(second, id);
    EXPECT_TRUE(second.startsWith(id));
    CustomerRecord typed = Customer(QStringLiteral("王五"), QStringLiteral("3"));
    typed.id = QStringLiteral("MY-7");
    // With self set, the typed number is stored as it is.
    EXPECT_EQ(add(typed, true), QStringLiteral("MY-7"));
    EXPECT_EQ(countRows(QStringLiteral("khxx")), 3);
}

// The renter's typed totals 100-200 reach the store and are still saved as 0 and 0. An empty floor
// range "-" is also stored as 0 and 0.
TEST_P(CustomerStoreTest, RenterStoresTotalsZeroAndEmptyRangesZero)
{
    // The totals a renter cannot type (the window empties them) are "0" whatever reaches the store.
    const QString id = add(WithRanges(Customer(QStringLiteral("李四"), QStringLiteral("1"), CustomerPurpose::Rent), "-",
                                      "50-90", "1500-2500", "100-200"));
    EXPECT_EQ(stored(id, QStringLiteral("kh_md,kh_lc,kh_zlc,kh_mj,kh_zmj,kh_dj,kh_zdj,kh_zj,kh_zzj")),
              QStringLiteral("求租|0|0|50|90|1500|2500|0|0"));

    // Changing a buyer into a renter drops the totals too.
    const QString buyer = add(WithRanges(Customer(QStringLiteral("王五"), QStringLiteral("2")), "", "", "", "100-200"));
    // SaveCustomerChanges takes the record as loaded and the changed one. Loading twice gives two
    // equal starting records.
    CustomerRecord changed = *LoadCustomer(buyer);
    changed.purpose = CustomerPurpose::Rent;
    ASSERT_TRUE(SaveCustomerChanges(*LoadCustomer(buyer), changed).Done());
    EXPECT_EQ(stored(buyer, QStringLiteral("kh_md,kh_zj,kh_zzj")), QStringLiteral("求租|0|0"));
}

// A name already present is refused even under a new typed number. A number already taken is
// refused with the same message. Nothing is written and the log keeps its single row.
TEST_P(CustomerStoreTest, DuplicateNameOrNumberRefusedEvenWithANewNumber)
{
    const QString id = add(Customer(QStringLiteral("张三"), QStringLiteral("111")));
    CustomerRecord typed = Customer(QStringLiteral("张三"), QStringLiteral("222"));
    typed.id = QStringLiteral("KH-NEW");
    CustomerRecord taken = Customer(QStringLiteral("李四"), QStringLiteral("333"));
    taken.id = id;
    const QList<std::tuple<const char*, CustomerRecord, bool>> cases{
        {"same name, generated number", Customer(QStringLiteral("张三"), QStringLiteral("222")), false},
        {"same name, typed number", typed, true},
        {"number taken", taken, true},
    };
    for (const auto& [what, record, self] : cases) {
        const RecordOutcome o = AddCustomer(record, self);
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << what;
        EXPECT_EQ(o.message, QStringLiteral("客户信息重复(名称,编号)！")) << what;
    }
    EXPECT_EQ(countRows(QStringLiteral("khxx")), 1);
    EXPECT_EQ(logRows().size(), 1);
}

// These rows are inserted with plain SQL so that two customers can share a telephone. The save
// tests the telephone only when it differs from the loaded record.
TEST_P(CustomerStoreTest, EditTestsAChangedTelephoneAndNotAnUnchangedOne)
{
    // Two customers sharing a telephone (stored by another road): an unchanged telephone is
    // saved without a test; changing to a telephone another customer has is refused.
    exec(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_xldh,kh_md) VALUES ('KH1','张三','111','求购')"));
    exec(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_xldh,kh_md) VALUES ('KH2','李四','111','求购')"));
    exec(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_xldh,kh_md) VALUES ('KH3','王五','333','求购')"));
    const CustomerRecord loaded = *LoadCustomer(QStringLiteral("KH2"));
    struct Case {
        const char* what;
        QString telephone;
        QString remarks;
        bool saved;
    };
    const QList<Case> cases{
        {"unchanged, shared with KH1", QStringLiteral("111"), QStringLiteral("新备注"), true},
        {"changed to KH3's", QStringLiteral("333"), QStringLiteral("不应保存"), false},
        {"changed to a free one", QStringLiteral("222"), QStringLiteral("新号码"), true},
    };
    // current is reloaded after each save that succeeds. The refused case leaves it at "111", so
    // the last case is still compared with the stored state.
    CustomerRecord current = loaded;
    for (const Case& c : cases) {
        CustomerRecord changed = current;
        changed.telephone = c.telephone;
        changed.remarks = c.remarks;
        const RecordOutcome o = SaveCustomerChanges(current, changed);
        if (c.saved) {
            EXPECT_TRUE(o.Done()) << c.what << ": " << o.message.toStdString();
            EXPECT_EQ(o.message, QStringLiteral("修改成功！"));
            current = *LoadCustomer(QStringLiteral("KH2"));
        } else {
            EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << c.what;
            EXPECT_EQ(o.message, QStringLiteral("联系电话重复！")) << c.what;
        }
    }
    // "222|新号码" shows that the refused change to 333 wrote nothing, and KH1 keeps the shared
    // telephone.
    EXPECT_EQ(stored(QStringLiteral("KH2"), QStringLiteral("kh_xldh,kh_xxbz")), QStringLiteral("222|新号码"));
    EXPECT_EQ(stored(QStringLiteral("KH1"), QStringLiteral("kh_xldh")), QStringLiteral("111"));
}

// Two rows share the name 张三, so the update must be keyed on the number. KH1 must keep its name,
// floors, remarks and empty change fields.
TEST_P(CustomerStoreTest, EditingOneOfTwoNamesakesLeavesTheOtherUnchanged)
{
    exec(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_py,kh_xldh,kh_md,kh_wcjd,kh_lc,kh_zlc,kh_xxbz) "
                        "VALUES ('KH1','张三','zs','111','求购','未','1','5','旧')"));
    exec(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_py,kh_xldh,kh_md,kh_wcjd,kh_lc,kh_zlc,kh_xxbz) "
                        "VALUES ('KH2','张三','zs','222','求购','已','1','5','旧')"));
    // The operator is switched so that the change fields and the log row show 1002 instead of the
    // adding operator.
    Session().OperatorId = QStringLiteral("1002");
    const CustomerRecord loaded = *LoadCustomer(QStringLiteral("KH2"));
    CustomerRecord changed = loaded;
    changed.name = QStringLiteral("张三丰");
    changed.floorTo = QStringLiteral("9");
    changed.remarks = QStringLiteral("新");
    const RecordOutcome o = SaveCustomerChanges(loaded, changed);
    ASSERT_TRUE(o.Done()) << o.message.toStdString();

    const CustomerRecord two = *LoadCustomer(QStringLiteral("KH2"));
    EXPECT_EQ(two.name, QStringLiteral("张三丰"));
    EXPECT_EQ(two.floorTo, QStringLiteral("9"));
    EXPECT_EQ(two.completion, QStringLiteral("已"));   // completion is not the edit's business
    EXPECT_EQ(two.changedBy, QStringLiteral("1002"));
    EXPECT_FALSE(two.changedAt.isEmpty());
    // The pinyin is rebuilt from the new name: 张三丰 becomes "zhsf".
    EXPECT_EQ(stored(QStringLiteral("KH2"), QStringLiteral("kh_py")), QStringLiteral("zhsf"));
    EXPECT_EQ(stored(QStringLiteral("KH1"), QStringLiteral("kh_name,kh_zlc,kh_xxbz,kh_xgczy,kh_xgrq")),
              QStringLiteral("张三|5|旧||"));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("修改|1002 [修改客户] 张三丰")});
}

// A deal (zsxx), a reservation (ldxx) or a viewing (kfxx) naming the customer each blocks the
// delete. Each table is emptied again before the next one, so only one table blocks at a time. A
// refused delete writes no log row.
TEST_P(CustomerStoreTest, DeleteRefusedWhileADealReservationOrViewingNamesTheCustomer)
{
    const QString id = add(Customer(QStringLiteral("张三"), QStringLiteral("111")));
    const QList<std::pair<const char*, const char*>> users{
        {"zsxx", "INSERT INTO zsxx (zs_id, fy_id, kh_id) VALUES ('HT1', 'FY1', '%1')"},
        {"ldxx", "INSERT INTO ldxx (ld_id, fy_id, kh_id) VALUES ('LD1', 'FY1', '%1')"},
        {"kfxx", "INSERT INTO kfxx (kf_id, fy_id, kh_id) VALUES ('KF1', 'FY1', '%1')"},
    };
    for (const auto& [table, insert] : users) {
        exec(QString::fromUtf8(insert).arg(id));
        const RecordOutcome used = DeleteCustomer(id);
        EXPECT_EQ(used.status, RecordOutcome::Status::Refused) << table;
        EXPECT_EQ(used.message, QStringLiteral("客户已被使用无法删除")) << table;
        EXPECT_EQ(countRows(QStringLiteral("khxx")), 1) << table;
        exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
    }
    EXPECT_EQ(logRows().size(), 1);

    const RecordOutcome done = DeleteCustomer(id);
    EXPECT_TRUE(done.Done()) << done.message.toStdString();
    EXPECT_EQ(done.message, QStringLiteral("删除成功！"));
    EXPECT_EQ(countRows(QStringLiteral("khxx")), 0);
    EXPECT_EQ(logRows().last(), QStringLiteral("删除|1001 [删除客户] 张三"));

    // Deleting a number that no longer exists fails rather than being refused, and it adds no log
    // row.
    const RecordOutcome gone = DeleteCustomer(id);
    EXPECT_EQ(gone.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(gone.message.startsWith(QStringLiteral("删除失败：")));
    EXPECT_EQ(logRows().size(), 2);
}

// Only the 已购 colour is customised, to 255. The other three keep their defaults.
TEST_P(CustomerStoreTest, ListShowsRangesAndTakesTheServedColourAfterADeal)
{
    IniFile ini;
    ini.setValue(QStringLiteral("颜色配置"), QStringLiteral("客户列表已购颜色"), QStringLiteral("255"));
    SetSettings(AppConfig::Read(ini));
    const QString buyer = add(WithRanges(Customer(QStringLiteral("张三"), QStringLiteral("1")), "3-8", "", "", "-100"));
    const QString renter = add(Customer(QStringLiteral("李四"), QStringLiteral("2"), CustomerPurpose::Rent));

    RecordGridModel model;
    model.SetMode(RecordGridModel::Mode::VisibleRows);
    QStringList headers;
    for (const ListColumn& c : CustomerListColumns())
        headers << c.header;
    model.SetColumns(headers);
    // Each row's colour comes from its cell texts and the current settings, through
    // CustomerRowColour.
    model.SetRowColourRule([](const QStringList& texts) -> std::optional<quint32> {
        return CustomerRowColour(texts, Settings());
    });
    // Rows and columns are counted from 1. With newest first, the renter is row 1 and the buyer
    // row 2. Column 4 is the completion and columns 7 to 10 are the floor, area, price and total
    // ranges.
    const auto fill = [&] { return model.Fill(CustomerListQuery(Dialect()), RecordGridModel::OrderByKeyDesc(kCustomerListKey)); };
    EXPECT_EQ(fill(), QStringLiteral("共 2 条记录"));
    EXPECT_EQ(model.CellText(1, 1), renter);
    EXPECT_EQ(model.CellText(2, 7), QStringLiteral("3-8"));
    // The empty area was stored as 0 and 0, so it shows "0-0". The total "-100" shows "0-100".
    EXPECT_EQ(model.CellText(2, 8), QStringLiteral("0-0"));
    EXPECT_EQ(model.CellText(2, 10), QStringLiteral("0-100"));
    EXPECT_EQ(model.CellText(2, 4), QStringLiteral("未"));
    EXPECT_EQ(model.CellColour(1, 1), 57472u);      // 求租, open
    EXPECT_EQ(model.CellColour(2, 1), 16744576u);   // 求购, open

    // A deal for each (as the deal window records it): the rows take the served colours.
    for (const QString& id : {buyer, renter}) {
        // Records each deal as the deal window does, by inserting the deal row and setting the
        // completion to 已.
        exec(QStringLiteral("INSERT INTO zsxx (zs_id, fy_id, kh_id) VALUES ('HT%1', 'FY1', '%1')").arg(id));
        exec(QStringLiteral("UPDATE khxx SET kh_wcjd='已' WHERE kh_id='%1'").arg(id));
    }
    fill();
    EXPECT_EQ(model.CellText(2, 4), QStringLiteral("已"));
    EXPECT_EQ(model.CellColour(2, 1), 255u);     // 已购, from the settings
    // The colour covers the whole row, so column 12 shows it too. The renter takes the default 已租
    // colour, because only 已购 was customised.
    EXPECT_EQ(model.CellColour(1, 12), 33023u);  // 已租, the default
}

// An exact 张三 misses 张三丰. An exact floor 5 finds only b, but a fuzzy 5 also finds a's 15. Both
// totals are stored as "0", so an exact 0 lists both customers.
TEST_P(CustomerStoreTest, SearchMatchesExactlyUnlessFuzzy)
{
    const QString a = add(WithRanges(Customer(QStringLiteral("张三丰"), QStringLiteral("1")), "15-20", "", "", ""));
    CustomerRecord rb = Customer(QStringLiteral("李四"), QStringLiteral("2"), CustomerPurpose::Rent);
    rb.remarks = QStringLiteral("要求有车位");
    const QString b = add(WithRanges(rb, "5-6", "", "", ""));
    const QList<std::tuple<int, const char*, bool, QStringList>> cases{
        {0, "", false, {b, a}},
        {1, "张三", false, {}},
        {1, "张三", true, {a}},
        {1, "张三丰", false, {a}},
        {2, "求租", false, {b}},
        {4, "5", false, {b}},
        {4, "5", true, {b, a}},
        {8, "车位", true, {b}},
        {7, "0", false, {b, a}},
    };
    for (const auto& [field, text, fuzzy, expected] : cases)
        EXPECT_EQ(search(field, QString::fromUtf8(text), fuzzy), expected) << field << text << fuzzy;
}

// Apostrophes go into the number, the name, the telephone and the layout. A fuzzy "'s" on field 3
// finds the layout "it's". The duplicate-name test still matches a name that contains an
// apostrophe.
TEST_P(CustomerStoreTest, ApostrophesAreSavedSearchedChangedAndDeleted)
{
    const QString name = QStringLiteral("O'Neil 王");
    CustomerRecord r = Customer(name, QStringLiteral("1'2"));
    r.id = QStringLiteral("KH'1");
    r.layout = QStringLiteral("it's");
    EXPECT_EQ(add(r, true), QStringLiteral("KH'1"));
    EXPECT_EQ(LoadCustomer(r.id)->name, name);
    EXPECT_EQ(search(1, name, false), QStringList{r.id});
    EXPECT_EQ(search(3, QStringLiteral("'s"), true), QStringList{r.id});
    EXPECT_EQ(AddCustomer(Customer(name, QStringLiteral("3")), false).message, CustomerText::Duplicate);

    CustomerRecord changed = *LoadCustomer(r.id);
    changed.telephone = QStringLiteral("'9'");
    EXPECT_TRUE(SaveCustomerChanges(*LoadCustomer(r.id), changed).Done());
    EXPECT_EQ(LoadCustomer(r.id)->telephone, QStringLiteral("'9'"));
    EXPECT_TRUE(DeleteCustomer(r.id).Done());
    EXPECT_EQ(countRows(QStringLiteral("khxx")), 0);
}

// BlockWrites makes writes to khxx fail. Both the add and the change report a failure that starts
// with 保存失败 and carries the database's text. Neither writes a row or a log entry.
TEST_P(CustomerStoreTest, RefusedWritesAreReportedAndLeaveNoRowsBehind)
{
    const QString id = add(Customer(QStringLiteral("张三"), QStringLiteral("111")));
    BlockWrites(conn(), kind(), QStringLiteral("khxx"));
    const RecordOutcome refusedAdd = AddCustomer(Customer(QStringLiteral("李四"), QStringLiteral("222")), false);
    EXPECT_EQ(refusedAdd.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(refusedAdd.message.startsWith(QStringLiteral("保存失败："))) << refusedAdd.message.toStdString();
    EXPECT_TRUE(refusedAdd.message.contains(QStringLiteral("write refused"))) << refusedAdd.message.toStdString();

    CustomerRecord changed = *LoadCustomer(id);
    changed.remarks = QStringLiteral("新");
    const RecordOutcome refusedChange = SaveCustomerChanges(*LoadCustomer(id), changed);
    EXPECT_EQ(refusedChange.status, RecordOutcome::Status::Failed);
    EXPECT_TRUE(refusedChange.message.startsWith(QStringLiteral("保存失败：")));
    EXPECT_TRUE(LoadCustomer(id)->remarks.isEmpty());
    EXPECT_EQ(countRows(QStringLiteral("khxx")), 1);
    EXPECT_EQ(countRows(QStringLiteral("log")), 1);
}

// Too-long texts are refused before anything is written. The price message says 租金 because the
// change also makes the customer a renter. The stored record compares equal to the one loaded
// before.
TEST_P(CustomerStoreTest, OverLongTextsAreRefusedInChineseAndChangeNothing)
{
    const QString id = add(Customer(QStringLiteral("张三"), QStringLiteral("111")));
    const CustomerRecord stored = *LoadCustomer(id);
    // Copies the stored record, applies the given change and saves the copy against the stored
    // record.
    const auto changedWith = [&stored](const std::function<void(CustomerRecord&)>& change) {
        CustomerRecord changed = stored;
        change(changed);
        return SaveCustomerChanges(stored, changed);
    };
    const QList<std::tuple<const char*, std::function<RecordOutcome()>, QString>> cases{
        {"layout, add",
         [] {
             CustomerRecord r = Customer(QStringLiteral("李四"), QStringLiteral("2"));
             r.layout = QString(51, QLatin1Char('x'));
             return AddCustomer(r, false);
         },
         QStringLiteral("户型要求不能超过50个字！")},
        {"remarks, change", [&] { return changedWith([](CustomerRecord& r) { r.remarks = QString(2001, QLatin1Char('x')); }); },
         QStringLiteral("其他不能超过2000个字！")},
        {"rent, change",
         [&] {
             return changedWith([](CustomerRecord& r) {
                 r.purpose = CustomerPurpose::Rent;
                 r.priceTo = QString(31, QLatin1Char('9'));
             });
         },
         QStringLiteral("租金不能超过30个字！")},
    };
    for (const auto& [what, run, message] : cases) {
        const RecordOutcome o = run();
        EXPECT_EQ(o.status, RecordOutcome::Status::Refused) << what;
        EXPECT_EQ(o.message, message) << what;
    }
    EXPECT_EQ(*LoadCustomer(id), stored);
    EXPECT_EQ(countRows(QStringLiteral("khxx")), 1);
    EXPECT_EQ(logRows().size(), 1);
}

// The daily view limit is read from config.pz_ckcs, here 2. Each view that is shown counts in
// ckkhtj under the operator. The third view is refused with an empty record and is not counted,
// and the landlord view count ckfdtj is left untouched.
TEST_P(CustomerStoreTest, ViewCountsOneCustomerContactViewAndRefusesOverTheLimit)
{
    const QString id = add(Customer(QStringLiteral("张三"), QStringLiteral("111")));
    exec(QStringLiteral("INSERT INTO config (pz_ckcs) VALUES (2)"));
    for (int i = 0; i < 2; ++i) {
        const CustomerView v = ViewCustomer(id);
        ASSERT_TRUE(v.Shown()) << v.outcome.message.toStdString();
        EXPECT_EQ(v.record.id, id);
        EXPECT_EQ(v.record.telephone, QStringLiteral("111"));
    }
    const CustomerView over = ViewCustomer(id);
    EXPECT_EQ(over.outcome.status, RecordOutcome::Status::Refused);
    EXPECT_EQ(over.outcome.message, QStringLiteral("提示：超出今日查看次数！"));
    EXPECT_TRUE(over.record.name.isEmpty());
    EXPECT_TRUE(over.record.telephone.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ck_cs FROM ckkhtj")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ck_czy FROM ckkhtj")), QStringLiteral("1001"));
    EXPECT_EQ(countRows(QStringLiteral("ckfdtj")), 0);
}

// Runs every customer store test on both database kinds.
QM58_BOTH_KINDS(CustomerStoreTest);
