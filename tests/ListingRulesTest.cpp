// The listing form's rules without a database: deal types and groups, the computations while
// typing, the checks in their order and the write rule per deal type.
#include <gtest/gtest.h>

#include <QSet>

#include "records/LookupChoice.h"
#include "records/NameSuggestions.h"
#include "records/listings/ListingChecks.h"
#include "records/listings/ListingComputations.h"
#include "records/listings/ListingRules.h"
#include "records/listings/ListingStore.h"

namespace {

// Reads the literal as UTF-8, so the Chinese texts in this source compare equal to the QString
// values that the rules produce.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The sale boxes of a 出售 listing of 建筑面积 `area` with a discount method.
ListingRecord Sale(const char* area, const char* method = "不打折", const char* discount = "")
{
    ListingRecord r;
    // Only the deal type and the boxes the price computations read are set; every other box stays
    // empty, which is how the empty-area cases below get no floor area.
    r.dealType = DealTypeText::Sale;
    r.floorArea = u(area);
    r.discountMethod = u(method);
    r.discount = u(discount);
    return r;
}

// A listing of each type that passes every check.
ListingRecord Valid(const QString& type)
{
    // Name, building, address, landlord and phone fill the boxes every deal type requires; the
    // rent boxes go to 出租 and 租售, the sale boxes to 出售 and 租售, so 租售 gets both groups.
    ListingRecord r;
    r.dealType = type;
    r.name = u("阳光花园3-2-501");
    r.buildingName = u("阳光花园");
    r.buildingAddress = u("解放路1号");
    r.landlordName = u("张三");
    r.landlordPhone = u("13800000000");
    if (type != DealTypeText::Sale) {
        r.rentArea = u("90");
        r.rent = u("2500");
        // 2300 lies below the rent of 2500, so the rent-above-floor check passes; "rent equal to
        // its floor" and "rent below its floor" move the rent onto and just under it.
        r.rentFloor = u("2300");
        r.minimumTerm = u("12");
    }
    if (type != DealTypeText::Rent) {
        r.floorArea = u("90");
        r.askUnit = u("8000");
        // 72.0000 is 8000 × 90 / 10000 in the four-decimal form the computations write, and it
        // keeps within the twelve-digit length check.
        r.askTotal = u("72.0000");
    }
    return r;
}

}  // namespace

// ---- Computations ---------------------------------------------------------------------------

TEST(ListingComputations, PricesFollowTheAskingPriceAndTheDiscountMethod)
{
    // Each case starts from a prepared record and runs one typing handler through the function
    // pointer. It then compares all four price boxes, because one handler fills the opposite
    // asking price as well as both actual prices.
    struct Case {
        const char* what;
        ListingRecord record;
        void (*typed)(ListingRecord&);
        const char* askUnit;
        const char* askTotal;
        const char* actualUnit;
        const char* actualTotal;
    };
    // Takes the record by value and returns the changed copy, so the aggregate initialiser below
    // can build each case's record in a single expression.
    auto typedUnit = [](ListingRecord r, const char* unit) {
        r.askUnit = u(unit);
        return r;
    };
    auto typedTotal = [](ListingRecord r, const char* total) {
        r.askTotal = u(total);
        return r;
    };
    // Worked values: 8000 at 100 gives 8000 × 100 / 10000 = 80.0000; 5 percent off makes 76.0000
    // and 7600; an amount of 20000 is 2 in the total's unit, so 78.0000 and 7800; 9876.54 × 125 /
    // 10000 = 123.45675 shows as 123.4568; a total of 0.8 at area 3 gives 8000 / 3 to fifteen
    // significant digits. A typed total keeps its text, "80", unpadded. Area 0 gives no unit
    // price, but the actual total still follows.
    const Case cases[] = {
        {"no discount: 8000 at 100", typedUnit(Sale("100"), "8000"), AskUnitTyped, "8000", "80.0000", "8000", "80.0000"},
        {"no method chosen counts as none", typedUnit(Sale("100", ""), "8000"), AskUnitTyped, "8000", "80.0000", "8000",
         "80.0000"},
        {"decimal, not binary", typedUnit(Sale("125"), "9876.54"), AskUnitTyped, "9876.54", "123.4568", "9876.54",
         "123.4568"},
        {"percentage after the unit price", typedUnit(Sale("100", "百分比", "5"), "8000"), AskUnitTyped, "8000",
         "80.0000", "7600", "76.0000"},
        {"amount after the unit price", typedUnit(Sale("100", "金额", "20000"), "8000"), AskUnitTyped, "8000",
         "80.0000", "7800", "78.0000"},
        {"total typed: unit price plain", typedTotal(Sale("100"), "80"), AskTotalTyped, "8000", "80", "8000", "80"},
        {"total typed with a percentage", typedTotal(Sale("100", "百分比", "5"), "80"), AskTotalTyped, "8000", "80",
         "7600", "76.0000"},
        {"total typed: unit price without artefacts", typedTotal(Sale("3"), "0.8"), AskTotalTyped, "2666.66666666667",
         "0.8", "2666.66666666667", "0.8"},
        {"no floor area: nothing follows", typedUnit(Sale(""), "8000"), AskUnitTyped, "8000", "", "", ""},
        {"no floor area: nothing follows the total", typedTotal(Sale(""), "80"), AskTotalTyped, "", "80", "", ""},
        {"floor area 0: no unit price from the total", typedTotal(Sale("0"), "80"), AskTotalTyped, "", "80", "", "80"},
    };
    for (const Case& c : cases) {
        ListingRecord r = c.record;
        // The handler changes the copy, so the const case stays intact for the failure messages
        // below.
        c.typed(r);
        EXPECT_EQ(r.askUnit, u(c.askUnit)) << c.what;
        EXPECT_EQ(r.askTotal, u(c.askTotal)) << c.what;
        EXPECT_EQ(r.actualUnit, u(c.actualUnit)) << c.what;
        EXPECT_EQ(r.actualTotal, u(c.actualTotal)) << c.what;
    }
}

TEST(ListingComputations, DiscountBoxMethodChoiceAndLeavingTheTotal)
{
    // 挂牌总价 80.0000 at 建筑面积 100: a discount changes the actual prices.
    ListingRecord r = Sale("100", "百分比");
    r.askUnit = u("8000");
    r.askTotal = u("80.0000");
    r.discount = u("5");
    // 80.0000 less 5 percent gives 76.0000, and 76 × 10000 / 100 gives the unit price 7600.
    DiscountChanged(r);
    EXPECT_EQ(r.actualTotal, u("76.0000"));
    EXPECT_EQ(r.actualUnit, u("7600"));

    r.discountMethod = DiscountMethodText::Amount;
    DiscountMethodChosen(r);   // empties the discount, the actual prices are the asking ones
    EXPECT_TRUE(r.discount.isEmpty());
    EXPECT_EQ(r.actualTotal, u("80.0000"));
    EXPECT_EQ(r.actualUnit, u("8000"));
    // 20000 off a total counted in ten-thousands is 2, so 80.0000 becomes 78.0000 and the unit
    // price becomes 7800.
    r.discount = u("20000");
    DiscountChanged(r);
    EXPECT_EQ(r.actualTotal, u("78.0000"));
    EXPECT_EQ(r.actualUnit, u("7800"));
    // A later unit price is discounted too.
    r.askUnit = u("9000");
    // Typing the unit price first recomputes the asking total, 9000 × 100 / 10000 = 90.0000. It
    // then applies the kept amount of 20000, giving 88.0000 and 8800.
    AskUnitTyped(r);
    EXPECT_EQ(r.askTotal, u("90.0000"));
    EXPECT_EQ(r.actualTotal, u("88.0000"));
    EXPECT_EQ(r.actualUnit, u("8800"));

    // Without a method the discount box changes nothing.
    ListingRecord none = Sale("100");
    none.askTotal = u("80.0000");
    none.actualTotal = u("80.0000");
    none.discount = u("5");
    // With 不打折 the handler leaves the actual total untouched, even though the discount box holds
    // 5.
    DiscountChanged(none);
    EXPECT_EQ(none.actualTotal, u("80.0000"));

    // Leaving 挂牌总价: four decimals, copied into 实际总价 whatever the method.
    ListingRecord left = Sale("100", "金额", "20000");
    left.askTotal = u("80");
    left.actualTotal = u("78.0000");
    // The stored 78.0000 from the amount discount is overwritten by the formatted asking total.
    // Only leaving the box pads "80" to four decimals; typing does not.
    AskTotalLeft(left);
    EXPECT_EQ(left.askTotal, u("80.0000"));
    EXPECT_EQ(left.actualTotal, u("80.0000"));
    ListingRecord empty = Sale("100");
    // An empty total stays empty rather than becoming 0.0000.
    AskTotalLeft(empty);
    EXPECT_TRUE(empty.askTotal.isEmpty());
}

TEST(ListingComputations, BlockTypeAreaSplitAndOneAreaForRentAndSale)
{
    // The cases pin the boundaries: 14 and 13.5 give 高层, 8 and 13 give 小高层, and 7 gives 多层. Empty
    // text and the unreadable "abc" also fall to 多层.
    const std::pair<const char*, const char*> floors[] = {
        {"14", "高层"}, {"8", "小高层"}, {"13", "小高层"}, {"7", "多层"}, {"", "多层"}, {"13.5", "高层"}, {"abc", "多层"}};
    for (const auto& [n, type] : floors)
        EXPECT_EQ(BlockTypeForFloors(u(n)), u(type)) << n;

    ListingRecord r = Sale("100");
    r.innerArea = u("80");
    // The shared area is floor minus inner, 100 − 80 = 20. The ratio is 80 / 100 as a percentage
    // with two decimals.
    InnerAreaChanged(r);
    EXPECT_EQ(r.sharedArea, u("20"));
    EXPECT_EQ(r.innerRatio, u("80.00"));
    r.floorArea = u("89.3");
    r.innerArea = u("71.1");
    // 89.3 − 71.1 = 18.2 with no binary residue. 71.1 / 89.3 = 0.79619… shows as 79.62.
    InnerAreaChanged(r);
    EXPECT_EQ(r.sharedArea, u("18.2"));
    EXPECT_EQ(r.innerRatio, u("79.62"));
    // No floor area: the share is the negative inner area, the ratio has no value and stays.
    r.floorArea.clear();
    r.innerArea = u("30");
    InnerAreaChanged(r);
    EXPECT_EQ(r.sharedArea, u("-30"));
    EXPECT_EQ(r.innerRatio, u("79.62"));

    // Only 租售 mirrors the two areas, both ways. For 出售 and 出租 each box changes only itself, so
    // rentArea stays empty and floorArea keeps 95.
    for (const QString& type : {DealTypeText::RentAndSale, DealTypeText::Sale, DealTypeText::Rent}) {
        ListingRecord m;
        m.dealType = type;
        m.floorArea = u("95");
        FloorAreaTyped(m);
        EXPECT_EQ(m.rentArea, type == DealTypeText::RentAndSale ? u("95") : QString()) << type.toStdString();
        m.rentArea = u("60");
        RentAreaTyped(m);
        EXPECT_EQ(m.floorArea, type == DealTypeText::RentAndSale ? u("60") : u("95")) << type.toStdString();
    }
}

TEST(ListingRules, DealTypesClearTheGroupsTheyDoNotCover)
{
    // Valid sets no move-in time, so the later moveIn comparison shows that switching to 出售 writes
    // this time.
    const QDateTime now(QDate(2024, 5, 6), QTime(9, 0));
    ListingRecord full = Valid(DealTypeText::RentAndSale);
    full.innerArea = u("80");
    full.discountMethod = DiscountMethodText::Percent;
    full.discount = u("5");
    // 68.4000 is 72.0000 less 5 percent, consistent with the discount set above, so its clearing
    // is visible.
    full.actualTotal = u("68.4000");
    full.rentStyle = u("整租");
    full.rentFree = u("一个月");

    ListingRecord toRent = full;
    SwitchDealType(toRent, DealType::Rent, now);
    EXPECT_EQ(toRent.dealType, DealTypeText::Rent);
    // Switching to 出租 empties every sale box and returns the method to None, while the rent boxes
    // keep their values.
    for (const QString& box : {toRent.floorArea, toRent.innerArea, toRent.askUnit, toRent.askTotal, toRent.discount,
                               toRent.actualTotal})
        EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(toRent.discountMethod, DiscountMethodText::None);
    EXPECT_EQ(toRent.rent, full.rent);
    // Back to 租售: nothing comes back.
    SwitchDealType(toRent, DealType::RentAndSale, now);
    EXPECT_TRUE(toRent.floorArea.isEmpty());
    EXPECT_EQ(toRent.rent, full.rent);

    ListingRecord toSale = full;
    SwitchDealType(toSale, DealType::Sale, now);
    for (const QString& box : {toSale.rentArea, toSale.rent, toSale.rentFloor, toSale.minimumTerm, toSale.rentStyle,
                               toSale.rentFree})
        EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(toSale.moveIn, now);
    EXPECT_EQ(toSale.askTotal, full.askTotal);

    // OnOfferStatus is called both with a DealType value and with stored texts. A text that is no
    // deal type yields an empty status.
    EXPECT_EQ(OnOfferStatus(DealType::Rent), u("待租"));
    EXPECT_EQ(OnOfferStatus(u("出售")), u("待售"));
    EXPECT_EQ(OnOfferStatus(u("租售")), u("待租待售"));
    EXPECT_TRUE(OnOfferStatus(u("其他")).isEmpty());

    // These are each method's label, unit and whether the discount box can be typed in. No method
    // and 不打折 share the same disabled look.
    const std::tuple<const char*, const char*, const char*, bool> looks[] = {
        {"", "折扣待定", "", false}, {"不打折", "折扣待定", "", false}, {"百分比", "折扣比列", "%", true},
        {"金额", "折扣金额", "元", true}};
    for (const auto& [method, label, unit, enabled] : looks) {
        const DiscountBoxLook look = DiscountBoxLookOf(DiscountMethodOf(u(method)));
        EXPECT_EQ(look.label, u(label)) << method;
        EXPECT_EQ(look.unit, u(unit)) << method;
        EXPECT_EQ(look.enabled, enabled) << method;
    }
}

TEST(LookupChoice, StoredTextsChooseTheirItem)
{
    // The items mix Chinese and Latin text, so that both the prefix rule and case-blind matching
    // are exercised. Each case's current is the selection before the lookup.
    const QStringList items{u("多层"), u("小高层"), u("高层"), u("Villa")};
    struct Case {
        const char* text;
        int current;
        int expected;
    };
    const Case cases[] = {
        {"高层", -1, 2},     // the equal item, not the first that merely begins with it
        {"小", -1, 1},       // the first item beginning with the text
        {"villa", 0, 3},     // letters without case
        {"别墅", 1, 1},      // no item: the selection stays
        {"", 2, -1},         // an empty text chooses nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemIndexForText(items, u(c.text), c.current), c.expected) << c.text;
}

TEST(NameSuggestions, FromTwoGbkBytesWithTheTextQuotedAndThePinyinKeyInLowerCase)
{
    // Two ASCII characters are enough, and so is one character that takes two bytes in GBK,
    // Chinese or full-width. One ASCII letter or digit is not enough.
    const std::pair<const char*, bool> lengths[] = {{"", false}, {"a", false}, {"7", false}, {"ab", true},
                                                    {"阳", true}, {"ａ", true}};
    for (const auto& [typed, enough] : lengths)
        EXPECT_EQ(SuggestionTextLongEnough(u(typed)), enough) << typed;

    // The quote in YG's is doubled in both LIKE patterns, and the pinyin pattern is lower-cased.
    // An extra condition brackets the two LIKEs before it. Without a pinyin column only the name
    // column is searched, and the text keeps its case.
    EXPECT_EQ(SuggestionSql({u("lpxx"), u("lp_name"), u("lp_py"), {}}, u("YG's")),
              u("select lp_name from lpxx where lp_name like'%YG''s%' or lp_py like'%yg''s%'"));
    EXPECT_EQ(SuggestionSql({u("fyxx"), u("fy_name"), u("fy_py"), u(" and fy_zt <>'已租'")}, u("阳光")),
              u("select fy_name from fyxx where (fy_name like'%阳光%' or fy_py like'%阳光%') and fy_zt <>'已租'"));
    EXPECT_EQ(SuggestionSql({u("khxx"), u("kh_id"), {}, {}}, u("KH1")), u("select kh_id from khxx where kh_id like'%KH1%'"));
}

// ---- Checks -------------------------------------------------------------------------------------

TEST(ListingChecks, FirstFailedCheckInOrder)
{
    // self selects the path where the operator types the listing number. window Edit drops the
    // number check, so an empty name reports the name instead.
    struct Case {
        const char* what;
        QString type;
        std::function<void(ListingRecord&)> change;
        const char* message;   // empty: passes
        bool self = false;
        ListingWindowKind window = ListingWindowKind::Entry;
    };
    const QString rent = DealTypeText::Rent, sale = DealTypeText::Sale, both = DealTypeText::RentAndSale;
    // Each case changes a valid listing, and the expected message is the first check that fails.
    // Cases that change two boxes pin the order: a missing name before a missing phone, a 13-digit
    // total before a negative rent, the rent floor's sign before the floor area's, signs before
    // required boxes, and rent against its floor before the term. Texts with units or words are
    // read from their leading number.
    const Case cases[] = {
        {"valid rent", rent, [](ListingRecord&) {}, ""},
        {"valid sale", sale, [](ListingRecord&) {}, ""},
        {"valid rent and sale", both, [](ListingRecord&) {}, ""},
        {"自编 without a number comes first", rent, [](ListingRecord& r) { r.name.clear(); }, "自编房源编号为空！", true},
        {"no 自编 in the edit window", rent, [](ListingRecord& r) { r.name.clear(); }, "请填写房源名称！", true,
         ListingWindowKind::Edit},
        {"name", rent, [](ListingRecord& r) { r.name.clear(); r.landlordPhone.clear(); }, "请填写房源名称！"},
        {"building", rent, [](ListingRecord& r) { r.buildingName.clear(); r.buildingAddress.clear(); }, "请填写所在楼盘！"},
        {"address", rent, [](ListingRecord& r) { r.buildingAddress.clear(); }, "请填写楼盘地址！"},
        {"landlord", rent, [](ListingRecord& r) { r.landlordName.clear(); }, "请填写房东名称！"},
        {"phone", rent, [](ListingRecord& r) { r.landlordPhone.clear(); }, "请填写房东电话！"},
        {"a 13-digit total before any other price check", both,
         [](ListingRecord& r) { r.askTotal = u("1234567890123"); r.rent = u("-1"); r.actualTotal = u("1234567890123"); },
         "挂牌总价大于12位！"},
        {"12 digits pass the length", sale, [](ListingRecord& r) { r.askTotal = u("123456789012"); }, ""},
        {"actual total length", sale, [](ListingRecord& r) { r.actualTotal = u("1234567890.123"); }, "实际总价大于12位！"},
        {"rent area 0 passes", rent, [](ListingRecord& r) { r.rentArea = u("0"); }, ""},
        {"rent area -1", rent, [](ListingRecord& r) { r.rentArea = u("-1"); }, "租赁面积必须大于零！"},
        {"tolerance on the sign", rent, [](ListingRecord& r) { r.rentArea = u("-0.00000001"); }, ""},
        {"sign order: rent floor before floor area", both,
         [](ListingRecord& r) { r.rentFloor = u("-5"); r.floorArea = u("-5"); }, "租赁底价必须大于零！"},
        {"minimum term", rent, [](ListingRecord& r) { r.minimumTerm = u("-3"); }, "起租时间必须大于零！"},
        {"balcony", sale, [](ListingRecord& r) { r.balconyArea = u("-2"); }, "阳台面积必须大于零！"},
        {"discount", sale, [](ListingRecord& r) { r.discount = u("-5"); }, "折扣必须大于零！"},
        {"signs before required boxes", rent, [](ListingRecord& r) { r.rent.clear(); r.askUnit = u("-1"); },
         "挂牌单价必须大于零！"},
        {"rent area required", rent, [](ListingRecord& r) { r.rentArea.clear(); }, "请填写租赁面积！"},
        {"rent required", both, [](ListingRecord& r) { r.rent.clear(); }, "请填写租赁价格！"},
        {"rent floor required", rent, [](ListingRecord& r) { r.rentFloor.clear(); }, "请填写租赁底价！"},
        {"rent equal to its floor passes", rent, [](ListingRecord& r) { r.rent = u("2300"); }, ""},
        {"rent below its floor", rent, [](ListingRecord& r) { r.rent = u("2299.99"); }, "租赁价格必须大于租赁底价！"},
        {"floor compared before the term", rent, [](ListingRecord& r) { r.rent = u("1"); r.minimumTerm.clear(); },
         "租赁价格必须大于租赁底价！"},
        {"term required", rent, [](ListingRecord& r) { r.minimumTerm.clear(); }, "请填写起租时间！"},
        {"rent boxes not required for a sale", sale, [](ListingRecord& r) { r.rent.clear(); }, ""},
        {"floor area required", sale, [](ListingRecord& r) { r.floorArea.clear(); }, "请填写建筑面积！"},
        {"unit price required", both, [](ListingRecord& r) { r.askUnit.clear(); }, "请填写挂牌单价！"},
        {"total required", sale, [](ListingRecord& r) { r.askTotal.clear(); }, "请填写挂牌总价！"},
        {"sale boxes not required for a rent", rent, [](ListingRecord& r) { r.askUnit.clear(); }, ""},
        // Text boxes take any text; a number is read from its beginning.
        {"a floor in words is taken", rent, [](ListingRecord& r) { r.floor = u("五"); }, ""},
        {"full-width digits are digits", rent, [](ListingRecord& r) { r.floors = u("１８"); }, ""},
        {"a rent with its unit is taken", rent, [](ListingRecord& r) { r.rent = u("2500元"); }, ""},
        {"a rent with its unit is read as its number", rent, [](ListingRecord& r) { r.rent = u("2200元"); },
         "租赁价格必须大于租赁底价！"},
        {"a unit price with words after it is taken", sale, [](ListingRecord& r) { r.askUnit = u("8000左右"); }, ""},
        {"areas and totals with units are taken", both,
         [](ListingRecord& r) { r.rentArea = u("90平"); r.floorArea = u("90平"); r.askTotal = u("200万"); r.rentFloor = u("abc"); }, ""},
        {"over-long text in Chinese", rent, [](ListingRecord& r) { r.door = QString(51, QLatin1Char('9')); },
         "门牌号码不能超过50个字！"},
        {"over-long building name", rent, [](ListingRecord& r) { r.buildingName = QString(101, QChar(0x697C)); },
         "所在楼盘不能超过100个字！"},
    };
    for (const Case& c : cases) {
        // Every case starts from Valid of its type, so the only failure is the one its change
        // makes.
        ListingRecord r = Valid(c.type);
        c.change(r);
        EXPECT_EQ(CheckListing(r, c.window, c.self), u(c.message)) << c.what;
    }
}

// ---- Write rule ----------------------------------------------------------------------------------

TEST(ListingWriteRule, ColumnsPerDealType)
{
    // These columns are written for every deal type. They include the number columns fy_zljg,
    // fy_zldj, fy_gpdj and fy_gpzj, which hold 0 when the type does not cover them.
    const QStringList always{u("fy_name"), u("fy_py"), u("fy_zt"), u("fy_lx"), u("fy_szld"), u("fy_szdy"),
                             u("fy_mphm"), u("fy_lc"), u("fy_zc"), u("fy_ldlx"), u("fy_fwyt"), u("fy_xxly"),
                             u("fy_hxjg"), u("fy_fwcx"), u("fy_zjlx"), u("fy_zjhm"), u("fy_fjxx"), u("fy_ckxx"),
                             u("fy_ysxx"), u("fy_wtfs"), u("fy_fwzt"), u("fy_snss"), u("fy_zhdj"), u("fy_bzxx"),
                             u("fy_fjmj"), u("fy_zljg"), u("fy_zldj"), u("fy_gpdj"), u("fy_gpzj")};
    // Written only for 出租 and 租售.
    const QStringList rentOnly{u("fy_zlfg"), u("fy_zlqzsj"), u("fy_zlmzq"), u("fy_zlrzsj")};
    // Written only for 出售 and 租售.
    const QStringList saleOnly{u("fy_tnmj"), u("fy_gtmj"), u("fy_dfbl"), u("fy_symj"), u("fy_ytmj"),
                               u("fy_zkff"), u("fy_zknr"), u("fy_sjdj"), u("fy_sjzj")};
    struct Case {
        QString type;
        bool rent;
        bool sale;
        const char* status;
        const char* area;
    };
    const Case cases[] = {{DealTypeText::Rent, true, false, "待租", "60"},
                          {DealTypeText::Sale, false, true, "待售", "95"},
                          {DealTypeText::RentAndSale, true, true, "待租待售", "95"}};
    for (const Case& c : cases) {
        ListingRecord r = Valid(c.type);
        r.rentArea = u("60");
        r.floorArea = u("95");
        r.moveIn = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
        r.status = ListingStatus::Let;   // never written as loaded: the type decides
        const auto values = ListingColumnValues(r);
        QHash<QString, QVariant> byColumn;
        QStringList columns;
        for (const auto& [column, value] : values) {
            columns << column;
            byColumn.insert(column, value);
        }
        // The expected columns are the common ones plus the groups the type covers. Comparing sets
        // ignores order, and the size check below catches a column written twice.
        QStringList expected = always;
        if (c.rent)
            expected += rentOnly;
        if (c.sale)
            expected += saleOnly;
        EXPECT_EQ(QSet<QString>(columns.begin(), columns.end()), QSet<QString>(expected.begin(), expected.end()))
            << c.type.toStdString();
        EXPECT_EQ(columns.size(), expected.size()) << c.type.toStdString();
        EXPECT_EQ(byColumn.value(u("fy_zt")).toString(), u(c.status));
        EXPECT_EQ(byColumn.value(u("fy_lx")).toString(), c.type);
        // fy_fjmj takes the rent area, 60, for 出租, and the floor area, 95, whenever the listing is
        // for sale, 租售 included.
        EXPECT_EQ(byColumn.value(u("fy_fjmj")).toString(), u(c.area));
        EXPECT_EQ(byColumn.value(u("fy_py")).toString(), u("yghy"));
        // Number columns are never empty; empty texts are empty texts, never NULL.
        for (const char* number : {"fy_lc", "fy_zc", "fy_zljg", "fy_zldj", "fy_gpdj", "fy_gpzj"}) {
            EXPECT_FALSE(byColumn.value(u(number)).toString().isEmpty()) << number;
        }
        EXPECT_EQ(byColumn.value(u("fy_lc")).toString(), u("0"));
        // A price the type does not cover is written as 0, never as an empty text.
        EXPECT_EQ(byColumn.value(u("fy_gpzj")).toString(), c.sale ? u("72.0000") : u("0"));
        EXPECT_EQ(byColumn.value(u("fy_zljg")).toString(), c.rent ? u("2500") : u("0"));
        // The unset 楼栋 is written as an empty string, not NULL; isNull tells the two apart where
        // isEmpty would not.
        EXPECT_FALSE(byColumn.value(u("fy_szld")).toString().isNull());
    }
}
