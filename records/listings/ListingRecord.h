#pragma once
// One listing (table fyxx) as the listing form shows it: every box as its text, the move-in
// date as a date-time, and the boxes of the listing's building (lpxx) and landlord (fdxx) that
// the form shows beside the listing's own fields.
#include <QDateTime>
#include <QString>

struct ListingRecord
{
    QString id;               // fy_id 房源编号
    QString buildingId;       // lp_id
    QString landlordId;       // fd_id
    QString dealType;         // fy_lx 出租 / 出售 / 租售
    QString status;           // fy_zt (read only: the write rule sets it from the deal type)

    // 房源信息
    QString name;             // fy_name 房源名称
    QString block;            // fy_szld 楼栋
    QString unit;             // fy_szdy 单元
    QString door;             // fy_mphm 门牌号码
    QString floor;            // fy_lc 所在楼层
    QString floors;           // fy_zc 总层
    QString blockType;        // fy_ldlx 楼栋类型

    // 其他参数
    QString use;              // fy_fwyt 房屋用途
    QString source;           // fy_xxly 信息来源
    QString layout;           // fy_hxjg 户型结构
    QString orientation;      // fy_fwcx 房屋朝向
    QString documentType;     // fy_zjlx 证件类型
    QString documentNumber;   // fy_zjhm 证件号码
    QString rooms;            // fy_fjxx 房间信息
    QString garage;           // fy_ckxx 车库信息
    QString keys;             // fy_ysxx 钥匙信息
    QString entrustment;      // fy_wtfs 委托方式 独家 / 多家 / 资料
    QString condition;        // fy_fwzt 房屋现状
    QString facilities;       // fy_snss 室内设施, items joined by "、"
    QString decoration;       // fy_zhdj 装潢等级
    QString remarks;          // fy_bzxx 备注

    // 出租信息
    QString rentArea;         // 租赁面积 (fy_fjmj for 出租)
    QString rent;             // fy_zljg 租赁价格
    QString rentFloor;        // fy_zldj 租赁底价
    QString rentStyle;        // fy_zlfg 租赁风格
    QString minimumTerm;      // fy_zlqzsj 起租时间 (months)
    QString rentFree;         // fy_zlmzq 免租期
    QDateTime moveIn;         // fy_zlrzsj 入住时间

    // 出售信息
    QString floorArea;        // 建筑面积 (fy_fjmj for 出售 and 租售)
    QString innerArea;        // fy_tnmj 套内面积
    QString sharedArea;       // fy_gtmj 公摊面积
    QString innerRatio;       // fy_dfbl 得房比率 (%)
    QString usableArea;       // fy_symj 使用面积
    QString balconyArea;      // fy_ytmj 阳台面积
    QString askUnit;          // fy_gpdj 挂牌单价 (元/㎡)
    QString askTotal;         // fy_gpzj 挂牌总价 (万元)
    QString discountMethod;   // fy_zkff 折扣方法 不打折 / 百分比 / 金额 (empty: none chosen)
    QString discount;         // fy_zknr the discount box
    QString actualUnit;       // fy_sjdj 实际单价
    QString actualTotal;      // fy_sjzj 实际总价

    // The building's boxes (lpxx), written only when the new-listing window creates it.
    QString buildingName;     // lp_name 所在楼盘
    QString buildingAddress;  // lp_address 楼盘地址
    QString district;         // lp_ssdd 所在地段
    QDateTime buildingDate;   // lp_data 建造日期
    QString surroundings;     // lp_zbhj 周边环境

    // The landlord's boxes (fdxx), written only when the new-listing window creates him.
    QString landlordName;     // fd_name 房东姓名
    QString landlordPhone;    // fd_xldh 房东电话

    // Bookkeeping, read only (filled when loaded).
    QString recordedAt;       // fy_djrq
    QString recordedBy;       // fy_czy
    QString changedAt;        // fy_xgrq
    QString changedBy;        // fy_xgczy

    bool operator==(const ListingRecord&) const = default;
};
