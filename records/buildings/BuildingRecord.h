#pragma once
// One building (table lpxx) as the windows show it: every column as the text of its box,
// the building date as a date-time.
#include <QDateTime>
#include <QString>

struct BuildingRecord
{
    QString id;              // lp_id 楼盘编号
    QString name;            // lp_name 楼盘名称
    QDateTime date;          // lp_data 建造日期
    QString address;         // lp_address 楼盘地址
    QString district;        // lp_ssdd 所属地段 (text of the drop-down)
    QString landArea;        // lp_zongdimj 宗地面积
    QString coverArea;       // lp_zhandimj 占地面积
    QString floorArea;       // lp_jzmj 建筑面积
    QString greenArea;       // lp_ldmj 绿地面积
    QString density;         // lp_jzmd 建筑密度 (%)
    QString plotRatio;       // lp_rjl 容积率
    QString greenRatio;      // lp_lhbl 绿化比率 (%)
    QString garages;         // lp_ckgs 车库个数
    QString parkingSpaces;   // lp_cwgs 车位个数
    QString surroundings;    // lp_zbhj 周边环境, values joined by "、"

    // Bookkeeping, read only (filled when loaded).
    QString recordedAt;      // lp_djrq
    QString recordedBy;      // lp_czy
    QString changedAt;       // lp_xgrq
    QString changedBy;       // lp_xgczy

    bool operator==(const BuildingRecord&) const = default;
};
