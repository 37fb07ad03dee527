#pragma once
// One landlord (table fdxx) as the windows show it: every column as the text of its box.
#include <QString>

struct LandlordRecord
{
    QString id;          // fd_id 房东编号
    QString name;        // fd_name 房东姓名
    QString telephone;   // fd_xldh 联系电话
    QString remarks;     // fd_xxbz 信息备注

    // Bookkeeping, read only (filled when loaded).
    QString recordedAt;  // fd_djrq
    QString recordedBy;  // fd_czy
    QString changedAt;   // fd_xgrq
    QString changedBy;   // fd_xgczy

    bool operator==(const LandlordRecord&) const = default;
};
