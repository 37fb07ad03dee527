/*
 * Runs the listing checks in a fixed order and returns the message of the first one that fails,
 * empty when all pass. CheckListing itself tests the required boxes, the two price lengths, the
 * signs and the deal-type rules. It then hands over to lengths, which checks each text against the
 * column sizes of fyxx, lpxx and fdxx, in that order. Numbers are read with Decimal::Leading, so a
 * box is judged by the number its text begins with.
 */
#include "records/listings/ListingChecks.h"

#include <QList>
#include <utility>

#include "core/Decimal.h"
#include "core/GbkText.h"
#include "db/ColumnSizes.h"
#include "records/listings/ListingRecord.h"
#include "records/listings/ListingRules.h"

namespace {

// GBK bytes a price text may have.
constexpr int kPriceBytes = 12;

using Box = std::pair<const QString*, const char*>;

// The tolerance is parsed once from text, giving an exact decimal. Both the sign test and the
// rent-against-floor test allow this much below zero. For example, -0.00000005 passes, while
// -0.000001 is reported as negative.
const Decimal& tolerance()
{
    static const Decimal t = Decimal::Parse(QStringLiteral("0.0000001"));
    return t;
}

bool negative(const QString& text)
{
    return Decimal::Leading(text) < -tolerance();
}

QString lengths(const ListingRecord& r, ListingWindowKind window, bool selfNumbered)
{
    // The order of this list decides which over-long box is reported first.
    QList<ColumnText> listing{
        {QStringLiteral("fy_name"), QStringLiteral("房源名称"), r.name},
        {QStringLiteral("fy_szld"), QStringLiteral("楼栋"), r.block},
        {QStringLiteral("fy_szdy"), QStringLiteral("单元"), r.unit},
        {QStringLiteral("fy_mphm"), QStringLiteral("门牌号码"), r.door},
        {QStringLiteral("fy_lc"), QStringLiteral("所在楼层"), r.floor},
        {QStringLiteral("fy_zc"), QStringLiteral("总层"), r.floors},
        {QStringLiteral("fy_ldlx"), QStringLiteral("楼栋类型"), r.blockType},
        {QStringLiteral("fy_fwyt"), QStringLiteral("房屋用途"), r.use},
        {QStringLiteral("fy_xxly"), QStringLiteral("信息来源"), r.source},
        {QStringLiteral("fy_hxjg"), QStringLiteral("户型结构"), r.layout},
        {QStringLiteral("fy_fwcx"), QStringLiteral("房屋朝向"), r.orientation},
        {QStringLiteral("fy_zjlx"), QStringLiteral("证件类型"), r.documentType},
        {QStringLiteral("fy_zjhm"), QStringLiteral("证件号码"), r.documentNumber},
        {QStringLiteral("fy_fjxx"), QStringLiteral("房间信息"), r.rooms},
        {QStringLiteral("fy_ckxx"), QStringLiteral("车库信息"), r.garage},
        {QStringLiteral("fy_ysxx"), QStringLiteral("钥匙信息"), r.keys},
        {QStringLiteral("fy_fwzt"), QStringLiteral("房屋现状"), r.condition},
        {QStringLiteral("fy_snss"), QStringLiteral("室内设施"), r.facilities},
        {QStringLiteral("fy_zhdj"), QStringLiteral("装潢等级"), r.decoration},
        {QStringLiteral("fy_bzxx"), QStringLiteral("备注"), r.remarks},
        {QStringLiteral("fy_fjmj"), QStringLiteral("租赁面积"), r.rentArea},
        {QStringLiteral("fy_zljg"), QStringLiteral("租赁价格"), r.rent},
        {QStringLiteral("fy_zldj"), QStringLiteral("租赁底价"), r.rentFloor},
        {QStringLiteral("fy_zlfg"), QStringLiteral("租赁风格"), r.rentStyle},
        {QStringLiteral("fy_zlqzsj"), QStringLiteral("起租时间"), r.minimumTerm},
        {QStringLiteral("fy_zlmzq"), QStringLiteral("免租期"), r.rentFree},
        {QStringLiteral("fy_fjmj"), QStringLiteral("建筑面积"), r.floorArea},
        {QStringLiteral("fy_tnmj"), QStringLiteral("套内面积"), r.innerArea},
        {QStringLiteral("fy_gtmj"), QStringLiteral("公摊面积"), r.sharedArea},
        {QStringLiteral("fy_dfbl"), QStringLiteral("得房比率"), r.innerRatio},
        {QStringLiteral("fy_symj"), QStringLiteral("使用面积"), r.usableArea},
        {QStringLiteral("fy_ytmj"), QStringLiteral("阳台面积"), r.balconyArea},
        {QStringLiteral("fy_gpdj"), QStringLiteral("挂牌单价"), r.askUnit},
        {QStringLiteral("fy_gpzj"), QStringLiteral("挂牌总价"), r.askTotal},
        {QStringLiteral("fy_zkff"), QStringLiteral("折扣方法"), r.discountMethod},
        {QStringLiteral("fy_zknr"), QStringLiteral("折扣"), r.discount},
        {QStringLiteral("fy_sjdj"), QStringLiteral("实际单价"), r.actualUnit},
        {QStringLiteral("fy_sjzj"), QStringLiteral("实际总价"), r.actualTotal},
    };
    // The typed number is checked only when the entry window takes it from the operator. It is
    // prepended, so it is checked before any other fyxx text.
    if (window == ListingWindowKind::Entry && selfNumbered)
        listing.prepend({QStringLiteral("fy_id"), QStringLiteral("房源编号"), r.id});
    if (QString m = CheckColumnTexts(QStringLiteral("fyxx"), listing); !m.isEmpty())
        return m;
    // Building boxes are measured against lpxx and the landlord boxes against fdxx. These run only
    // after every fyxx text has passed.
    if (QString m = CheckColumnTexts(QStringLiteral("lpxx"),
                                     {{QStringLiteral("lp_name"), QStringLiteral("所在楼盘"), r.buildingName},
                                      {QStringLiteral("lp_address"), QStringLiteral("楼盘地址"), r.buildingAddress},
                                      {QStringLiteral("lp_ssdd"), QStringLiteral("所在地段"), r.district},
                                      {QStringLiteral("lp_zbhj"), QStringLiteral("周边环境"), r.surroundings}});
        !m.isEmpty())
        return m;
    return CheckColumnTexts(QStringLiteral("fdxx"),
                            {{QStringLiteral("fd_name"), QStringLiteral("房东姓名"), r.landlordName},
                             {QStringLiteral("fd_xldh"), QStringLiteral("房东电话"), r.landlordPhone}});
}

}  // namespace

QString ListingText::Negative(const QString& label)
{
    return label + QStringLiteral("必须大于零！");
}

QString ListingText::Required(const QString& label)
{
    return QStringLiteral("请填写") + label + QStringLiteral("！");
}

QString CheckListing(const ListingRecord& r, ListingWindowKind window, bool selfNumbered)
{
    if (window == ListingWindowKind::Entry && selfNumbered && r.id.isEmpty())
        return ListingText::SelfNumberEmpty;
    if (r.name.isEmpty())
        return ListingText::NameMissing;
    if (r.buildingName.isEmpty())
        return ListingText::BuildingMissing;
    if (r.buildingAddress.isEmpty())
        return ListingText::AddressMissing;
    if (r.landlordName.isEmpty())
        return ListingText::LandlordMissing;
    if (r.landlordPhone.isEmpty())
        return ListingText::PhoneMissing;
    // GbkLength counts GBK bytes. The limit of 12 therefore allows 12 ASCII digits but only 6
    // Chinese characters, which take 2 bytes each in GBK.
    if (GbkLength(r.askTotal) > kPriceBytes)
        return ListingText::AskTotalTooLong;
    if (GbkLength(r.actualTotal) > kPriceBytes)
        return ListingText::ActualTotalTooLong;

    // The labels are UTF-8 literals, turned into QString only when a message is built. The table
    // order decides which negative box is reported first.
    const Box signs[] = {{&r.rentArea, "租赁面积"},  {&r.rent, "租赁价格"},        {&r.rentFloor, "租赁底价"},
                         {&r.minimumTerm, "起租时间"}, {&r.floorArea, "建筑面积"},   {&r.innerArea, "套内面积"},
                         {&r.sharedArea, "公摊面积"},  {&r.usableArea, "使用面积"},  {&r.balconyArea, "阳台面积"},
                         {&r.askUnit, "挂牌单价"},     {&r.askTotal, "挂牌总价"},    {&r.discount, "折扣"}};
    for (const auto& [text, label] : signs)
        if (negative(*text))
            return ListingText::Negative(QString::fromUtf8(label));

    // An unknown or empty deal type is treated as rent, so the rent boxes become required.
    const DealType type = DealTypeOf(r.dealType).value_or(DealType::Rent);
    if (CoversRent(type)) {
        if (r.rentArea.isEmpty())
            return ListingText::Required(QStringLiteral("租赁面积"));
        if (r.rent.isEmpty())
            return ListingText::Required(QStringLiteral("租赁价格"));
        if (r.rentFloor.isEmpty())
            return ListingText::Required(QStringLiteral("租赁底价"));
        // The same tolerance applies to the difference: a rent of 3000 against a floor of 3000
        // passes, while 2999 against 3000 gives -1 and is refused.
        if (Decimal::Leading(r.rent) - Decimal::Leading(r.rentFloor) < -tolerance())
            return ListingText::RentBelowFloor;
        if (r.minimumTerm.isEmpty())
            return ListingText::Required(QStringLiteral("起租时间"));
    }
    if (CoversSale(type)) {
        if (r.floorArea.isEmpty())
            return ListingText::Required(QStringLiteral("建筑面积"));
        if (r.askUnit.isEmpty())
            return ListingText::Required(QStringLiteral("挂牌单价"));
        if (r.askTotal.isEmpty())
            return ListingText::Required(QStringLiteral("挂牌总价"));
    }

    // Column lengths are checked only after every content rule has passed.
    return lengths(r, window, selfNumbered);
}
