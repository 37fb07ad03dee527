#pragma once
// One rent or sale deal (table zsxx) as the deal window holds it: the chosen listing with what
// the deal keeps of it and of its open hold, the chosen customer, and every box as its text.
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the deal window reads of a chosen listing (fyxx joined with its building) and of the
// listing's open hold (ldxx, ld_zt = 0).
struct DealListing
{
    QString id;             // fy_id
    QString name;           // fy_name
    QString buildingName;   // lp_name
    QString block;          // fy_szld 所在楼栋
    QString door;           // fy_mphm 门牌号码
    QString status;         // fy_zt
    QString dealType;       // fy_lx 出租 / 出售 / 租售
    QString area;           // fy_fjmj
    QString rent;           // fy_zljg 租赁价格
    QString rentFloor;      // fy_zldj 租赁底价 as stored
    QString rentStyle;      // fy_zlfg (the rent payment method of the deal)
    QString minimumTerm;    // fy_zlqzsj 起租时间 (months)
    QString rentFree;       // fy_zlmzq 免租期
    QDateTime moveIn;       // fy_zlrzsj 入住时间
    QString askUnit;        // fy_gpdj
    QString askTotal;       // fy_gpzj
    QString discountMethod; // fy_zkff
    QString discount;       // fy_zknr
    QString actualUnit;     // fy_sjdj
    QString actualTotal;    // fy_sjzj

    // The open hold of the listing (all empty without one).
    QString holdId;         // ld_id
    QString holdCustomer;   // kh_id
    QString holdDeposit;    // ld_djje
    QString holdOperator;   // ld_czy
};

struct DealRecord
{
    // 房源信息（甲方）: the chosen listing (empty id: none chosen) and what the deal keeps of it.
    QString listingId;
    QString listingName;
    QString listingStatus;     // fy_zt when chosen
    QString listingDealType;   // fy_lx
    QString floorRent;         // fy_zldj as a whole number, truncated toward zero
    QString holdId;            // the listing's open hold
    QString holdCustomer;
    QString holdOperator;

    // 客户信息（乙方）: the chosen customer (empty id: none chosen).
    QString customerId;
    QString customerName;

    QString dealType;          // the checked radio button: 出租, 出售 or empty

    // 交易信息, rent.
    QString area;              // 交易面积 (not stored)
    QString rent;              // zs_zljg 租赁价格
    QString rentPayment;       // zs_zlfkfs 付款方式 (h_zlfg)
    QString minimumTerm;       // 起租时间 (not stored)
    QString term;              // zs_zlsj 租赁时间 (months)
    QString rentFree;          // zs_zlmzq 免租期 (h_zlmzq)

    QString number;            // zs_id 合同编号 (typed when self-numbered)
    bool selfNumbered = false; // 自编

    QString rateA;             // zs_jfyjbl 甲方佣金, e.g. "1.5%"
    QString amountA;           // zs_jfyj 金额 (元)
    QDateTime handover;        // zs_data 交付日期
    QString deposit;           // zs_djje 定金 (from the open hold)
    QString rateB;             // zs_yfyjbl 乙方佣金
    QString amountB;           // zs_yfyj 金额 (元)

    // 交易信息, sale.
    QString floorArea;         // 建筑面积 (not stored)
    QString askUnit;           // 挂牌单价 (not stored)
    QString askTotal;          // 挂牌总价 (万元, not stored)
    QString discountMethod;    // zs_cszkff 折扣 不打折 / 百分比 / 金额
    QString discount;          // zs_cszknr the discount value
    QString discountUnit;      // "", "%" or "元" after the value
    QString actualUnit;        // zs_cssjdj 实际单价
    QString actualTotal;       // zs_cssjzj 实际总价 (万元)
    QString salePayment;       // zs_csfkfs 付款方式 (sale)
    QString downRate;          // zs_cssfbl 首付比率, e.g. "30%"
    QString downPayment;       // zs_cssfje 首付金额 (万元)

    bool operator==(const DealRecord&) const = default;
};

// A deal as the view window shows it: the stored row, the customer and the listing's current
// values.
struct DealView
{
    DealRecord deal;
    QDateTime leaseEnd;        // zs_zldqrq
    bool ended = false;        // zs_js
    QString depositOperator;   // zs_djczy
    QString recordedAt;        // zs_djrq
    QString recordedBy;        // zs_czy
    QString customerPhone;     // kh_xldh, shown in full
    QString customerSex;       // kh_xb
    QString customerPurpose;   // kh_md
    QString buildingName;      // lp_name
    QString block;             // fy_szld
    QString door;              // fy_mphm
};
