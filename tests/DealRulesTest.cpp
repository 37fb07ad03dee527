// What the deal window computes and checks, without a database (the column lengths come from
// the schema).
#include <gtest/gtest.h>

#include "records/customers/CustomerRecord.h"
#include "records/deals/DealRules.h"
#include "records/listings/ListingRules.h"

namespace {

// Converts UTF-8 literals so the Chinese texts in these tests compare correctly as QStrings.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The single moment that every rule call here receives as "now"; a move-in date before it counts
// as already past.
const QDateTime kNow(QDate(2024, 5, 6), QTime(14, 3, 2));

// A rental listing whose floor rent has a fraction (2500.9) and whose move-in date lies before
// kNow. Filling a deal from it therefore exercises both the truncation and the past-date rule.
DealListing RentListing()
{
    DealListing l;
    l.id = u("FY1");
    l.name = u("阳光花园3-2-501");
    l.status = ListingStatus::ForRent;
    l.dealType = DealTypeText::Rent;
    l.area = u("80");
    l.rent = u("2800");
    l.rentFloor = u("2500.9");
    l.rentStyle = u("押一付三");
    l.minimumTerm = u("6");
    l.rentFree = u("无");
    l.moveIn = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    return l;
}

// A sale listing that is already discounted by 5 percent: 101.5 × 0.95 = 96.425, kept as
// "96.4250". Dividing 964250 by the area of 80 gives 12053.125, kept as "12053".
DealListing SaleListing()
{
    DealListing l;
    l.id = u("FY2");
    l.name = u("绿城1-1-101");
    l.status = ListingStatus::ForSale;
    l.dealType = DealTypeText::Sale;
    l.area = u("80");
    l.askUnit = u("12687.5");
    l.askTotal = u("101.5");
    l.discountMethod = DiscountMethodText::Percent;
    l.discount = u("5");
    l.actualUnit = u("12053");
    l.actualTotal = u("96.4250");
    return l;
}

// A deal ready to be saved, as the window holds it after choosing both parties.
DealRecord Deal(const DealListing& listing)
{
    DealRecord d;
    FillDealFromListing(d, listing, kNow);
    d.customerId = u("KH1");
    d.customerName = u("李四");
    // A sale gets a payment method and a rental gets a 12-month term, which is above its minimum
    // of 6, so CheckDeal accepts both as complete.
    if (d.dealType == DealTypeText::Sale)
        d.salePayment = DealChoices::PayAtOnce;
    else
        d.term = u("12");
    return d;
}

}  // namespace

TEST(DealRules, FillingFromTheListingFollowsItsDealType)
{
    const DealRecord rent = Deal(RentListing());
    EXPECT_EQ(rent.dealType, u("出租"));
    EXPECT_EQ(rent.area, u("80"));
    EXPECT_EQ(rent.rent, u("2800"));
    EXPECT_EQ(rent.floorRent, u("2500"));   // 2500.9 lets the deal go down to 2500
    EXPECT_EQ(rent.rentPayment, u("押一付三"));
    EXPECT_EQ(rent.minimumTerm, u("6"));
    EXPECT_EQ(rent.handover, kNow);         // a move-in date in the past hands over now
    EXPECT_TRUE(rent.askTotal.isEmpty());
    EXPECT_EQ(rent.discountMethod, u("不打折"));

    // A move-in date ten days after kNow is kept as the handover date instead of being replaced by
    // now.
    DealListing later = RentListing();
    later.moveIn = kNow.addDays(10);
    DealRecord d;
    FillDealFromListing(d, later, kNow);
    EXPECT_EQ(d.handover, kNow.addDays(10));

    // A sale copies the area into floorArea and leaves area and rent empty, the reverse of a
    // rental.
    const DealRecord sale = Deal(SaleListing());
    EXPECT_EQ(sale.dealType, u("出售"));
    EXPECT_EQ(sale.floorArea, u("80"));
    EXPECT_EQ(sale.askTotal, u("101.5"));
    EXPECT_EQ(sale.discountUnit, u("%"));
    EXPECT_EQ(sale.discount, u("5"));
    EXPECT_EQ(sale.actualTotal, u("96.4250"));
    EXPECT_TRUE(sale.rent.isEmpty());
    EXPECT_TRUE(sale.area.isEmpty());

    // A listing offered both for rent and for sale fills a rental deal, but the asking total is
    // still carried over.
    DealListing both = SaleListing();
    both.dealType = DealTypeText::RentAndSale;
    both.rent = u("3000");
    const DealRecord rentAndSale = Deal(both);
    EXPECT_EQ(rentAndSale.dealType, u("出租"));
    EXPECT_EQ(rentAndSale.rent, u("3000"));
    EXPECT_EQ(rentAndSale.askTotal, u("101.5"));

    // Truncation toward zero, whatever the fraction.
    const QList<std::pair<const char*, const char*>> floors{
        {"2500.9", "2500"}, {"2500", "2500"}, {"", "0"}, {"0.99", "0"}, {"-3.5", "-3"}, {"１２００.５", "1200"}};
    // "-3.5" becomes "-3", not "-4". Empty text reads as 0, and full-width digits are read like
    // ASCII digits.
    for (const auto& [text, whole] : floors)
        EXPECT_EQ(WholeFloorRent(u(text)), u(whole)) << text;
}

TEST(DealRules, TheOpenHoldBringsItsCustomerAndDepositAndAListingWithoutOneLetsTheCustomerGo)
{
    DealListing held = SaleListing();
    held.status = ListingStatus::PreSold;
    held.holdId = u("1001-20240506140302");
    held.holdCustomer = u("KH7");
    held.holdDeposit = u("800");
    held.holdOperator = u("1002");

    DealRecord d;
    d.customerId = u("KH1");
    d.customerName = u("李四");
    // The open hold overrides the customer chosen earlier, so KH1 becomes KH7.
    FillDealFromListing(d, held, kNow);
    EXPECT_EQ(d.customerId, u("KH7"));
    EXPECT_TRUE(d.customerName.isEmpty());   // the picker fills the hold's customer
    EXPECT_EQ(d.deposit, u("800"));
    EXPECT_EQ(d.holdOperator, u("1002"));
    EXPECT_EQ(d.holdId, u("1001-20240506140302"));

    // The same record is filled again from a listing without a hold. The hold's customer, deposit,
    // number and operator are all cleared, so nothing taken from a hold survives a change of
    // listing.
    FillDealFromListing(d, RentListing(), kNow);
    EXPECT_TRUE(d.customerId.isEmpty());
    EXPECT_TRUE(d.deposit.isEmpty());
    EXPECT_TRUE(d.holdId.isEmpty());
    EXPECT_TRUE(d.holdOperator.isEmpty());
}

TEST(DealRules, ACustomerChosenAfterTheListingSetsTheDealType)
{
    DealRecord d = Deal(SaleListing());
    d.rateA = u("1.5%");
    d.amountA = u("14464");
    ASSERT_EQ(d.dealType, u("出售"));
    const QList<std::pair<QString, QString>> purposes{
        {CustomerPurpose::Rent, u("出租")}, {CustomerPurpose::Buy, u("出售")}, {u("其他"), u("出售")}};
    // The rows build on each other. DealTypeForPurpose gives nothing for "其他", so that row keeps
    // the type the previous row set, which is 出售.
    for (const auto& [purpose, type] : purposes) {
        if (const auto chosen = DealTypeForPurpose(purpose))
            d.dealType = *chosen;
        EXPECT_EQ(d.dealType, type) << purpose.toStdString();
    }
    // The amounts stay until a rate or the type's radio button is chosen.
    EXPECT_EQ(d.amountA, u("14464"));
}

TEST(DealRules, CommissionsRoundToWholeYuan)
{
    struct Case {
        const char* what;
        QString type;
        const char* rent;
        const char* total;
        const char* rate;
        std::optional<QString> amount;
    };
    // A nullopt amount means CommissionAmount gives no value, and the caller keeps the amount it
    // already had. A sale multiplies the actual total by 10000, so 95 × 10000 × 1.5% = 14250. A
    // rental uses the rent, so 2800 × 1.5% = 42. 2500 × 0.5% = 12.5, which rounds to 13.
    const QList<Case> cases{
        {"sale 95 万元 at 1.5%", DealTypeText::Sale, "", "95", "1.5%", u("14250")},
        {"rent 2800 at 1.5%", DealTypeText::Rent, "2800", "95", "1.5%", u("42")},
        {"0% is 0 whatever the type", QString(), "2800", "95", "0%", u("0")},
        {"no type checked: unchanged", QString(), "2800", "95", "5%", std::nullopt},
        {"no rate chosen: unchanged", DealTypeText::Rent, "2800", "", "", std::nullopt},
        {"a tie rounds away from zero", DealTypeText::Rent, "2500", "", "0.5%", u("13")},
        {"107.4 万元 at 20% without binary artefacts", DealTypeText::Sale, "", "107.4", "20%", u("214800")},
        {"decimal total", DealTypeText::Sale, "", "96.4250", "2.0%", u("19285")},
        {"empty rent reads as 0", DealTypeText::Rent, "", "", "25%", u("0")},
    };
    for (const Case& c : cases) {
        DealRecord d;
        d.dealType = c.type;
        d.rent = u(c.rent);
        d.actualTotal = u(c.total);
        EXPECT_EQ(CommissionAmount(u(c.rate), d), c.amount) << c.what;
    }
    // Switching the type recomputes both amounts from their rates.
    DealRecord d;
    d.dealType = DealTypeText::Rent;
    d.rent = u("2800");
    d.actualTotal = u("95");
    d.rateA = u("1.5%");
    d.rateB = u("10%");
    // With rates of 1.5% and 10%, a rent of 2800 gives 42 and 280. The same rates on a sale total
    // of 95 give 950000 × 1.5% = 14250 and 950000 × 10% = 95000.
    RecomputeCommissions(d);
    EXPECT_EQ(d.amountA, u("42"));
    EXPECT_EQ(d.amountB, u("280"));
    d.dealType = DealTypeText::Sale;
    RecomputeCommissions(d);
    EXPECT_EQ(d.amountA, u("14250"));
    EXPECT_EQ(d.amountB, u("95000"));
    // Each of the 11 entries in the rate list must yield a non-empty rate.
    EXPECT_EQ(DealChoices::CommissionRates.size(), 11);
    for (const QString& entry : DealChoices::CommissionRates)
        EXPECT_FALSE(RateOfEntry(entry).isEmpty()) << entry.toStdString();
}

TEST(DealRules, DiscountAndDownPayment)
{
    DealRecord d = Deal(SaleListing());
    d.discountMethod = DiscountMethodText::Amount;
    // Choosing the amount method clears the discount and restores the asking prices until a
    // discount is typed.
    DealDiscountMethodChosen(d);
    EXPECT_EQ(d.discountUnit, u("元"));
    EXPECT_TRUE(d.discount.isEmpty());
    EXPECT_EQ(d.actualTotal, u("101.5"));
    EXPECT_EQ(d.actualUnit, u("12687.5"));
    d.discount = u("5000");
    // Taking 5000 off 1015000 leaves 1010000, shown as "101.0000". Dividing 1010000 by the area of
    // 80 gives 12625.
    DealDiscountChanged(d);
    EXPECT_EQ(d.actualTotal, u("101.0000"));
    EXPECT_EQ(d.actualUnit, u("12625"));

    d.discountMethod = DiscountMethodText::Percent;
    DealDiscountMethodChosen(d);
    EXPECT_EQ(d.discountUnit, u("%"));
    d.discount = u("5");
    // 5 percent off 101.5 gives 96.4250 again, with a unit price of 12053.
    DealDiscountChanged(d);
    EXPECT_EQ(d.actualTotal, u("96.4250"));
    EXPECT_EQ(d.actualUnit, u("12053"));

    d.discountMethod = DiscountMethodText::None;
    // With no discount, the unit is empty and the actual total goes back to the asking total.
    DealDiscountMethodChosen(d);
    EXPECT_EQ(d.discountUnit, QString());
    EXPECT_EQ(d.actualTotal, u("101.5"));

    struct Case {
        const char* payment;
        const char* rate;
        bool rateOpen;
        const char* down;
    };
    // SalePaymentChosen returns whether the rate may still be changed. Paying at once fixes the
    // rate at 100%. The other methods start at 20%, or 50% for 公积金按揭. The down payment follows
    // from the rate: 107.4 × 20% = 21.48.
    const QList<Case> cases{
        {"一次性付款", "100%", false, "107.4"},
        {"分期付款", "20%", true, "21.48"},   // never 21.480000000000004
        {"商用按揭", "20%", true, "21.48"},
        {"混合按揭", "20%", true, "21.48"},
        {"公积金按揭", "50%", true, "53.7"},
    };
    for (const Case& c : cases) {
        DealRecord sale;
        sale.actualTotal = u("107.4");
        sale.salePayment = u(c.payment);
        EXPECT_EQ(SalePaymentChosen(sale), c.rateOpen) << c.payment;
        EXPECT_EQ(sale.downRate, u(c.rate)) << c.payment;
        EXPECT_EQ(sale.downPayment, u(c.down)) << c.payment;
    }
    DealRecord sale;
    sale.actualTotal = u("96.4250");
    sale.downRate = u("30%");
    // 30% of 96.4250 is 28.9275, and 100% gives back the total's own text, "96.4250".
    DownRateChosen(sale);
    EXPECT_EQ(sale.downPayment, u("28.9275"));
    sale.downRate = u("100%");
    DownRateChosen(sale);
    EXPECT_EQ(sale.downPayment, u("96.4250"));
}

TEST(DealRules, ALeaseEndsAfterTheWholeMonthsOfItsTerm)
{
    const QDateTime handover(QDate(2024, 1, 31), QTime(15, 20));
    // Only whole months count, so "12.5" adds 12 months. One month after 2024-01-31 is clamped to
    // 2024-02-29, the last day of a leap February. "0" and the empty string give the handover day
    // itself, "６" is read as 6, and the time of day is dropped.
    const QList<std::pair<const char*, QDate>> cases{
        {"12.5", QDate(2025, 1, 31)}, {"12", QDate(2025, 1, 31)}, {"1", QDate(2024, 2, 29)},
        {"0", QDate(2024, 1, 31)},    {"", QDate(2024, 1, 31)},   {"６", QDate(2024, 7, 31)},
    };
    for (const auto& [term, end] : cases)
        EXPECT_EQ(LeaseEnd(handover, u(term)), end) << term;
}

TEST(DealRules, ChecksStopAtTheFirstFailureInOrder)
{
    const DealRecord rent = Deal(RentListing());
    const DealRecord sale = Deal(SaleListing());
    DealRecord presale = sale;
    presale.listingStatus = ListingStatus::PreSold;
    presale.holdCustomer = u("KH7");
    struct Case {
        const char* what;
        DealRecord deal;
        std::function<void(DealRecord&)> change;
        QString message;
    };
    // An empty expected message means the deal passes. Cases that change two fields show which
    // failure is reported: a missing listing before a missing customer, party A's amount before
    // party B's, negative rent before negative term, a missing type even with negative rent, and a
    // negative discount before a missing sale payment. The floor is 2500, truncated from 2500.9,
    // so a rent of 2500 passes and 2499 fails. A term of 5 is below the minimum of 6. A
    // self-number of a single space counts as empty, and a typed number is ignored unless
    // selfNumbered is set.
    const QList<Case> cases{
        {"a complete rental", rent, [](DealRecord&) {}, {}},
        {"a complete sale", sale, [](DealRecord&) {}, {}},
        {"no listing before anything", rent,
         [](DealRecord& d) { d.listingId.clear(); d.customerId.clear(); }, DealText::ListingMissing},
        {"no customer", rent, [](DealRecord& d) { d.customerId.clear(); }, DealText::CustomerMissing},
        {"party A amount of ten characters", rent,
         [](DealRecord& d) { d.amountA = u("1234567890"); d.amountB = u("1234567890"); }, DealText::AmountATooLong},
        {"party B amount of ten characters", rent, [](DealRecord& d) { d.amountB = u("1234567890"); },
         DealText::AmountBTooLong},
        {"party A amount that is no number", rent, [](DealRecord& d) { d.amountA = u("四十二"); },
         u("甲方佣金金额必须是数字！")},
        {"party B amount that is no number", rent, [](DealRecord& d) { d.amountB = u("42元"); },
         u("乙方佣金金额必须是数字！")},
        {"pre-sold listing and another customer", presale, [](DealRecord&) {}, DealText::NotThePresaleCustomer},
        {"pre-sold listing and its customer", presale, [](DealRecord& d) { d.customerId = u("KH7"); }, {}},
        {"negative rent", rent, [](DealRecord& d) { d.rent = u("-1"); d.term = u("-1"); }, DealText::RentNegative},
        {"negative term", rent, [](DealRecord& d) { d.term = u("-1"); }, DealText::TermNegative},
        {"rent equal to the floor passes", rent, [](DealRecord& d) { d.rent = u("2500"); }, {}},
        {"rent a yuan below the floor", rent, [](DealRecord& d) { d.rent = u("2499"); }, DealText::RentBelowFloor},
        {"term below the minimum", rent, [](DealRecord& d) { d.term = u("5"); }, DealText::TermBelowMinimum},
        {"no rent payment", rent, [](DealRecord& d) { d.rentPayment.clear(); },
         DealText::RentPaymentMissing},
        {"term 0 with minimum 0 passes", rent,
         [](DealRecord& d) { d.term = u("0"); d.minimumTerm = u("0"); }, {}},
        {"negative discount", sale, [](DealRecord& d) { d.discount = u("-5"); d.salePayment.clear(); },
         DealText::DiscountNegative},
        {"no sale payment", sale, [](DealRecord& d) { d.salePayment.clear(); }, DealText::SalePaymentMissing},
        {"down payment of 13 characters", sale, [](DealRecord& d) { d.downPayment = u("1234567890.12"); },
         DealText::DownPaymentTooLong},
        {"actual total of 13 characters", sale, [](DealRecord& d) { d.actualTotal = u("1234567890.12"); },
         DealText::ActualTotalTooLong},
        {"no type chosen is refused", rent, [](DealRecord& d) { d.dealType.clear(); d.rent = u("-1"); },
         DealText::TypeMissing},
        {"a type that is neither 出租 nor 出售", sale, [](DealRecord& d) { d.dealType = u("租售"); },
         DealText::TypeMissing},
        {"rent that is no number", rent, [](DealRecord& d) { d.rent = u("2800元"); }, DealText::RentNotANumber},
        {"term that is no number", rent, [](DealRecord& d) { d.term = u("一年"); }, DealText::TermNotANumber},
        {"term in full-width digits passes", rent, [](DealRecord& d) { d.term = u("１２"); }, {}},
        {"discount that is no number", sale, [](DealRecord& d) { d.discount = u("五"); },
         DealText::DiscountNotANumber},
        {"self-numbered without a number", rent,
         [](DealRecord& d) { d.selfNumbered = true; d.number = u(" "); }, DealText::SelfNumberEmpty},
        {"self-numbered number too long", rent,
         [](DealRecord& d) { d.selfNumbered = true; d.number = QString(51, QLatin1Char('H')); },
         u("合同编号不能超过50个字！")},
        {"typed number without 自编 is not used", rent,
         [](DealRecord& d) { d.number = QString(51, QLatin1Char('H')); }, {}},
    };
    // Each case starts from a copy of its base deal, so one case's change never leaks into the
    // next.
    for (const Case& c : cases) {
        DealRecord d = c.deal;
        c.change(d);
        EXPECT_EQ(CheckDeal(d), c.message) << c.what;
    }
}

TEST(DealRules, TheQuestionNamesBothPartiesAndBothCommissions)
{
    DealRecord d = Deal(RentListing());
    // An amount of 0 still appears in the question, followed by its unit.
    d.amountA = u("42");
    d.amountB = u("0");
    EXPECT_EQ(DealQuestion(d), u("你确认将 阳光花园3-2-501 出租给 李四 吗？\n甲方佣金  42元 乙方佣金  0元"));
}
