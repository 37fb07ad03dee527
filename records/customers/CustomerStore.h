#pragma once
// Checks, loading, adding, changing, viewing and deleting one customer (table khxx) on the
// shared connection. Rows are found by their number kh_id (two customers may share a name);
// every typed text reaches the SQL quoted or bound. Each write runs in one transaction with
// its log row (or inside the caller's transaction when one is open), so a refused write leaves
// neither the row nor the log entry behind.
#include <QList>
#include <QString>
#include <optional>

#include "records/RecordOutcome.h"
#include "records/customers/CustomerRecord.h"

namespace CustomerText {
inline const QString SelfNumberEmpty = QStringLiteral("自编客户编号为空！");
inline const QString NameMissing = QStringLiteral("请填写客户名称！");   // adding and changing
inline const QString TelephoneMissing = QStringLiteral("请填写联系电话！");
inline const QString Duplicate = QStringLiteral("客户信息重复(名称,编号)！");
inline const QString TelephoneTaken = QStringLiteral("联系电话重复！");
inline const QString InUse = QStringLiteral("客户已被使用无法删除");
inline const QString SelectFirst = QStringLiteral("请选择被操作客户");
// "<label> 填写有误！" for a range whose from value exceeds its to value.
QString RangeWrong(const QString& label);
}  // namespace CustomerText

// The label of the price range: "单价" for 求购, "租金" for 求租.
QString CustomerPriceLabel(const QString& purpose);
// Whether the total-price range applies (求购 only).
bool CustomerTotalsApply(const QString& purpose);

// One wished range as the checks see it: its label in the messages ("楼层", "面积", "单价",
// "总价") and its two texts.
struct CustomerRange
{
    QString label;
    QString from;
    QString to;
};
// Floor, area, price and, for 求购, total, in the order they are checked.
QList<CustomerRange> CustomerRanges(const CustomerRecord& record);
// "<label> 填写有误！" for the first range whose from value exceeds its to value by more than
// 10⁻⁷; each text is the number it reads as, an empty one 0 (so a from value without a to value
// is refused). Empty when all ranges are in order.
QString CheckCustomerRanges(const CustomerRecord& record);

// What a range box is stored as: its text, "0" when empty.
QString StoredRangeText(const QString& text);

// The checks of adding, in order: a ticked "自编" needs a number, then the name, the
// telephone, the ranges, then every text within its column's length. The message of the first
// failed check, empty when all pass.
QString CheckNewCustomer(const CustomerRecord& record, bool selfNumbered);
// The checks of the edit window: the name, the telephone, the lengths. The ranges are stored
// as typed.
QString CheckCustomerChanges(const CustomerRecord& record);

// Adds the customer: checks, the number (typed when self-numbered, else a new "KH…" number
// from the numbering, never one already in use), the duplicate test on name or number (a
// customer of the same name is refused whatever the number), the row with its pinyin key,
// completion "未", empty ranges as "0" (a 求租 customer's totals always "0") and the recording
// operator, and the log entry " [添加新客户] " + name.
RecordOutcome AddCustomer(const CustomerRecord& record, bool selfNumbered);

// The customer with this number; nullopt when there is none (or it cannot be read).
// nullopt when there is no such customer, or when he cannot be read: then *error says
// "查询失败：" and why (empty otherwise).
std::optional<CustomerRecord> LoadCustomer(const QString& id, QString* error = nullptr);

// Saves the edit window. The name is not tested for duplicates; a telephone that differs from
// the loaded one must not belong to another customer ("联系电话重复！"); an unchanged telephone
// is saved without any duplicate test. The row with kh_id = loaded.id gets every editable
// column (completion untouched), the changing operator and the change time, and the log entry
// " [修改客户] " + name.
RecordOutcome SaveCustomerChanges(const CustomerRecord& loaded, const CustomerRecord& changed);

// Deletes the customer with this number unless a deal, a reservation or a viewing names it
// ("客户已被使用无法删除"), with the log entry " [删除客户] " + the customer's name.
RecordOutcome DeleteCustomer(const QString& id);

// Opening the view window: one contact view of a customer is counted first; a view over the
// operator's daily limit shows nothing.
using CustomerView = ContactView<CustomerRecord>;
CustomerView ViewCustomer(const QString& id);
