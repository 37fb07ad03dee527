#pragma once
// Viewings (table kfxx): a customer shown a listing on a day, who received the customer in the
// office and who went along, and the fee charged. A viewing changes nothing else.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "records/RecordOutcome.h"

namespace ViewingText {
inline const QString ChooseListing = QStringLiteral("请选择房源！");
inline const QString ChooseCustomer = QStringLiteral("请选择客户！");
inline const QString FeeMissing = QStringLiteral("请填写看房费！");
inline const QString FeeNotNumber = QStringLiteral("看房费须为数字！");
inline const QString OfficeStaffMissing = QStringLiteral("请选择店接人员！");
inline const QString EscortMissing = QStringLiteral("请选择外接人员！");
inline const QString Saved = QStringLiteral("操作成功！");
inline const QString SelectFirst = QStringLiteral("请选择被操作看房信息");
}  // namespace ViewingText

struct ViewingRequest
{
    QString listingId;
    QString listingName;
    QString customerId;
    QString fee;           // 看房费用, as typed (full-width digits read as digits)
    QString officeStaff;   // 店接人员
    QString escort;        // 外接人员
    QDate date;            // 看房日期
    QString notes;         // 备注信息
};

// The checks of 确认 in order; empty when they pass. The fee must be a number: the statistics
// add the fees up.
QString CheckViewing(const ViewingRequest& request);

// Stores the viewing numbered OperatorId + "-" + stamp (the next suffix when that number is
// taken, so two viewings of one second are both kept) with its log row " [看房登记] " +
// listing name, in one transaction. Success carries the number.
RecordOutcome AddViewing(const ViewingRequest& request);

// The operators' names (czy_name of every operator, in table order), read once per run and
// kept; ResetStaffNames forgets them (tests, a new database).
QStringList StaffNames();
void ResetStaffNames();

// The fee the entry window starts with: 默认看房费 of the settings ("50" when empty).
QString DefaultViewingFee();

struct ViewingDetails
{
    QString id;
    QString listingId;
    QString customerId;
    QString fee;
    QString officeStaff;
    QString escort;
    QString date;   // yyyy-MM-dd
    QString notes;
};
std::optional<ViewingDetails> LoadViewing(const QString& id);
