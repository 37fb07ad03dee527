#pragma once
// One customer (table khxx) as the windows show it: every column as the text of its box, the
// wishes as from–to ranges.
#include <QString>

namespace CustomerPurpose {
inline const QString Buy = QStringLiteral("求购");
inline const QString Rent = QStringLiteral("求租");
}  // namespace CustomerPurpose

namespace CustomerSex {
inline const QString Male = QStringLiteral("男");     // radio button "先生"
inline const QString Female = QStringLiteral("女");   // radio button "女士"
}  // namespace CustomerSex

// kh_wcjd: open, or a deal was recorded for the customer.
namespace CustomerCompletion {
inline const QString Open = QStringLiteral("未");
inline const QString Served = QStringLiteral("已");
}  // namespace CustomerCompletion

struct CustomerRecord
{
    QString id;          // kh_id 客户编号
    QString name;        // kh_name 客户姓名
    QString telephone;   // kh_xldh 联系电话
    QString purpose = CustomerPurpose::Buy;   // kh_md 目的
    QString sex = CustomerSex::Male;          // kh_xb 性别
    QString layout;      // kh_hxyq 户型要求 (h_hxjg)
    QString use;         // kh_zgyt 租购用途 (h_gwyt)
    QString floorFrom, floorTo;   // kh_lc, kh_zlc 楼层
    QString areaFrom, areaTo;     // kh_mj, kh_zmj 面积 (㎡)
    QString priceFrom, priceTo;   // kh_dj, kh_zdj 单价 (求购) or 租金 (求租), 元
    QString totalFrom, totalTo;   // kh_zj, kh_zzj 总价 (万元), 求购 only
    QString remarks;     // kh_xxbz 其他

    // Read only (filled when loaded).
    QString completion;  // kh_wcjd 完成进度
    QString recordedAt;  // kh_djrq
    QString recordedBy;  // kh_czy
    QString changedAt;   // kh_xgrq
    QString changedBy;   // kh_xgczy

    bool Buys() const { return purpose == CustomerPurpose::Buy; }

    bool operator==(const CustomerRecord&) const = default;
};
